# Packages of the installed tree: a .deb on Linux. The Windows branch is kept for its ZIP.
include(GNUInstallDirs)

# The documents every Debian package carries: the copyright file, the package's changelog and the
# manual pages, the last two compressed as Debian policy asks (gzip -9n: reproducible).
function(vq_debian_documents)
  set(source ${PROJECT_SOURCE_DIR}/packaging)
  set(out ${PROJECT_BINARY_DIR}/packaging)
  file(STRINGS ${source}/changelog first_line LIMIT_COUNT 1)
  set(version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
  if(NOT first_line MATCHES "^${CPACK_PACKAGE_NAME} \\(${version}\\) ")
    message(FATAL_ERROR "packaging/changelog does not start with version ${version}")
  endif()
  find_program(VQ_GZIP gzip REQUIRED)
  set(compressed)
  foreach(pair changelog:changelog.Debian vidquill-cli.1:vidquill-cli.1 vidquill.1:vidquill.1)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 from)
    list(GET pair 1 to)
    add_custom_command(OUTPUT ${out}/${to}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${source}/${from} ${out}/${to}
                       COMMAND ${VQ_GZIP} -9nf ${out}/${to}
                       DEPENDS ${source}/${from} VERBATIM)
    list(APPEND compressed ${out}/${to}.gz)
  endforeach()
  add_custom_target(vq_debian_documents ALL DEPENDS ${compressed})

  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
  install(FILES ${source}/copyright ${out}/changelog.Debian.gz DESTINATION ${doc})
  install(FILES ${out}/vidquill-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(VQ_BUILD_GUI)
    install(FILES ${out}/vidquill.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()

set(CPACK_PACKAGE_NAME vidquill)
set(CPACK_PACKAGE_VENDOR "Vidquill developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turns a short-video share-page address into the video's address")
# Debian wants the long description in lines of at most 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Vidquill downloads the share page of a short-video site and shows the address\n"
       "of the video file it refers to, in a small window or on the command line\n"
       "(vidquill-cli).")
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
  # A Debian revision of its own, so the package's history is changelog.Debian.
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vidquill developers <vidquill@localhost>")
  set(CPACK_DEBIAN_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Library dependencies (Qt, libcurl, OpenSSL) are read off the executables.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Chinese labels need a font that has the characters; any CJK font will do.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
  vq_debian_documents()
endif()

include(CPack)
