# Packages of the installed tree: a .deb on Linux. The Windows branch is kept for its ZIP.
set(CPACK_PACKAGE_NAME vidquill)
set(CPACK_PACKAGE_VENDOR "Vidquill developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turns a short-video share-page address into the video's address")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Vidquill downloads the share page of a short-video site and shows the address of the "
       "video file it refers to, in a small window or on the command line (vidquill-cli).")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vidquill)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # A ZIP to unpack anywhere: both programs and the README side by side, nothing to install.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vidquill developers <vidquill@localhost>")
  set(CPACK_DEBIAN_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Library dependencies (Qt, libcurl, OpenSSL) are read off the executables.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Chinese labels need a font that has the characters; any CJK font will do.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
endif()

include(CPack)
