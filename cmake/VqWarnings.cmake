# SPDX-License-Identifier: MIT
# Warnings are errors for our own code only: our targets link vq_warnings, while third-party
# sources built here (GoogleTest for the cross build) keep their own flags. Resource scripts get
# none of them.
add_library(vq_warnings INTERFACE)
if(MSVC)
  set(vq_warning_flags /W4 /WX /utf-8 /permissive-)
else()
  set(vq_warning_flags -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports false overlaps inside libstdc++'s string code at -O2 and above (GCC bug
  # 105329), natively as in the MinGW build; the warning says nothing about our code there.
  list(APPEND vq_warning_flags -Wno-restrict)
endif()
target_compile_options(vq_warnings INTERFACE "$<$<COMPILE_LANGUAGE:C,CXX>:${vq_warning_flags}>")
