# SPDX-License-Identifier: MIT
# Platform code lives in its own files: *_win32.cpp (and *_win32_test.cpp) only on Windows,
# *_posix.cpp (and *_posix_test.cpp) only elsewhere.
function(vq_platform_filter out_var)
  set(files ${ARGN})
  if(WIN32)
    list(FILTER files EXCLUDE REGEX "_posix(_test)?\\.cpp$")
  else()
    list(FILTER files EXCLUDE REGEX "_win32(_test)?\\.cpp$")
  endif()
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# A static library from the sources of one folder (plus any given), with the project root on its
# include path. PUBLIC names what the library's headers need, PRIVATE what only its sources use.
function(vq_folder_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  vq_platform_filter(sources ${sources})
  add_library(${name} STATIC ${sources} ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} vq_warnings)
endfunction()
