# SPDX-License-Identifier: MIT
# Packages of the installed tree: two .debs on Linux (vidquill-cli without Qt, vidquill with the
# window), one ZIP with everything on Windows. Install rules name their component: cli or window.
include(GNUInstallDirs)

set(vq_packaging ${PROJECT_SOURCE_DIR}/packaging)

# The component that ships a manual page or program of this name.
function(vq_component_of name out_var)
  if(name STREQUAL "vidquill")
    set(${out_var} window PARENT_SCOPE)
  else()
    set(${out_var} cli PARENT_SCOPE)
  endif()
endfunction()

# A copy of FROM under the build tree, compressed as Debian policy asks (gzip -9n: reproducible);
# its name goes into the list OUT_LIST.
function(vq_gzip_copy from to out_list)
  add_custom_command(OUTPUT ${to}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${from} ${to}
                     COMMAND ${VQ_GZIP} -9nf ${to}
                     DEPENDS ${from} VERBATIM)
  set(${out_list} ${${out_list}} ${to}.gz PARENT_SCOPE)
endfunction()

# The documents every Debian package carries: its copyright file, changelog and the news for
# users, and the manual pages of its programs in every language there is one for (packaging/LANG/manN/PAGE.N beside
# the English packaging/PAGE.N).
function(vq_debian_documents)
  set(out ${PROJECT_BINARY_DIR}/packaging)
  file(STRINGS ${vq_packaging}/changelog first_line LIMIT_COUNT 1)
  set(version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
  if(NOT first_line MATCHES "^vidquill \\(${version}\\) ")
    message(FATAL_ERROR "packaging/changelog does not start with version ${version}")
  endif()
  find_program(VQ_GZIP gzip REQUIRED)
  set(compressed)
  vq_gzip_copy(${vq_packaging}/changelog ${out}/changelog.Debian compressed)
  vq_gzip_copy(${PROJECT_SOURCE_DIR}/NEWS ${out}/NEWS compressed)
  foreach(component ${CPACK_COMPONENTS_ALL})
    set(doc ${CMAKE_INSTALL_DATADIR}/doc/${vq_package_${component}})
    install(FILES ${vq_packaging}/copyright ${out}/changelog.Debian.gz ${out}/NEWS.gz
            DESTINATION ${doc} COMPONENT ${component})
    # The suppressions of lintian's findings, each with its reason.
    install(FILES ${vq_packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME ${vq_package_${component}} COMPONENT ${component})
  endforeach()

  file(GLOB english CONFIGURE_DEPENDS ${vq_packaging}/*.[1-9])
  file(GLOB translated RELATIVE ${vq_packaging} CONFIGURE_DEPENDS ${vq_packaging}/*/man[1-9]/*.[1-9])
  foreach(page ${english} ${translated})
    get_filename_component(name ${page} NAME_WE)
    get_filename_component(file ${page} NAME)
    vq_component_of(${name} component)
    if(NOT component IN_LIST CPACK_COMPONENTS_ALL)
      continue()
    endif()
    string(REGEX REPLACE "^.*\\.([1-9])$" "man\\1" section ${file})
    if(IS_ABSOLUTE ${page})
      set(destination ${CMAKE_INSTALL_MANDIR}/${section})
      set(built ${out}/${file})
    else()
      get_filename_component(folder ${page} DIRECTORY)  # LANG/manN
      set(destination ${CMAKE_INSTALL_MANDIR}/${folder})
      set(built ${out}/${folder}/${file})
      file(MAKE_DIRECTORY ${out}/${folder})
      set(page ${vq_packaging}/${page})
    endif()
    vq_gzip_copy(${page} ${built} compressed)
    install(FILES ${built}.gz DESTINATION ${destination} COMPONENT ${component})
  endforeach()
  add_custom_target(vq_debian_documents ALL DEPENDS ${compressed})
endfunction()

# Debian keeps no .comment (compiler versions) or .note section in a shipped program; the strip
# that CPack runs leaves both. Runs on the installed copy, after the strip.
function(vq_drop_unneeded_sections component)
  foreach(program ${ARGN})
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\"
                    COMMAND_ERROR_IS_FATAL ANY)"
            COMPONENT ${component})
  endforeach()
endfunction()

# The ZIP's plain-text documents, written by scripts/windows_text.py in the form every Notepad
# shows: the user notes in both languages, the news, the licence, and the notices of what is
# compiled in from elsewhere, taken from the paragraphs of packaging/copyright for it.
function(vq_windows_documents)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(tool ${PROJECT_SOURCE_DIR}/scripts/windows_text.py)
  set(out ${PROJECT_BINARY_DIR}/packaging)
  set(documents)
  foreach(pair packaging/windows/README.txt:README.txt
               packaging/windows/README.zh_CN.txt:README.zh_CN.txt NEWS:NEWS.txt LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 from)
    list(GET pair 1 to)
    add_custom_command(OUTPUT ${out}/${to}
                       COMMAND Python3::Interpreter ${tool} copy ${PROJECT_SOURCE_DIR}/${from} ${out}/${to}
                       DEPENDS ${tool} ${PROJECT_SOURCE_DIR}/${from} VERBATIM)
    list(APPEND documents ${out}/${to})
  endforeach()
  add_custom_command(OUTPUT ${out}/THIRD-PARTY-NOTICES.txt
                     COMMAND Python3::Interpreter ${tool} notices ${vq_packaging}/copyright
                             ${out}/THIRD-PARTY-NOTICES.txt CLI nlohmann winpthreads
                     DEPENDS ${tool} ${vq_packaging}/copyright VERBATIM)
  list(APPEND documents ${out}/THIRD-PARTY-NOTICES.txt)
  add_custom_target(vq_windows_documents ALL DEPENDS ${documents})
  install(FILES ${documents} DESTINATION . COMPONENT cli)
endfunction()

set(CPACK_PACKAGE_NAME vidquill)
set(CPACK_PACKAGE_VENDOR "The Vidquill developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY vidquill)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL cli)
if(VQ_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(vq_package_cli vidquill-cli)
set(vq_package_window vidquill)

if(WIN32)
  # A ZIP to unpack anywhere: both programs and their documents side by side, nothing to
  # install.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "Turns a short-video share-page address into the video's address")
  vq_windows_documents()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # A Debian revision of its own, so the packages' history is changelog.Debian.
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  # A placeholder until the project has a domain of its own; packaging/lintian-overrides
  # suppresses lintian's complaint about it.
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Vidquill developers <vidquill@localhost>")
  set(CPACK_DEBIAN_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Both packages come from this one source, whose history is the one changelog.
  set(CPACK_DEBIAN_PACKAGE_SOURCE vidquill)
  # Library dependencies (Qt, libcurl, OpenSSL) are read off the executables.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/VqCPackOptions.cmake)

  set(CPACK_DEBIAN_CLI_PACKAGE_NAME vidquill-cli)
  # Debian wants the synopsis first and the long description in lines of at most 80 characters.
  string(CONCAT CPACK_DEBIAN_CLI_DESCRIPTION
         "command-line tool to get the videos of short-video share pages\n"
         "vidquill-cli resolves the share page of a short-video site to the address of\n"
         "its video file (resolve), downloads that video (get) and makes single web\n"
         "requests (fetch). Its messages are in Simplified Chinese or English, as the\n"
         "locale is; it needs no graphical environment.")
  set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME vidquill)
  string(CONCAT CPACK_DEBIAN_WINDOW_DESCRIPTION
         "small window that turns a share-page address into a video address\n"
         "Vidquill shows one window: paste the address of a short-video site's share\n"
         "page, press the button, and copy the address of the video file it refers to.\n"
         "The window's labels are Chinese. The command-line tool is in vidquill-cli.")
  set(CPACK_DEBIAN_WINDOW_PACKAGE_SUGGESTS vidquill-cli)
  # Chinese labels need a font that has the characters; any CJK font will do.
  set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")

  vq_debian_documents()
  vq_drop_unneeded_sections(cli vidquill-cli)
  if(VQ_BUILD_GUI)
    vq_drop_unneeded_sections(window vidquill)
  endif()
endif()

include(CPack)
