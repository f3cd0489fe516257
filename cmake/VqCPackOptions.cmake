# SPDX-License-Identifier: MIT
# Read by cpack for each generator. Each Debian package has a synopsis of its own, the first line
# of its description; CPack would put the project's one summary in front of both.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
endif()
