# Warnings are errors for our own code only: our targets link vq_warnings, while third-party
# sources built here (GoogleTest for the cross build) keep their own flags. Resource scripts get
# none of them.
add_library(vq_warnings INTERFACE)
if(MSVC)
  set(vq_warning_flags /W4 /WX /utf-8 /permissive-)
else()
  set(vq_warning_flags -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
endif()
if(MINGW)
  # GCC 12 reports false overlaps inside libstdc++'s string code at -O2 and above (GCC bug
  # 105329); the warning says nothing about our code here.
  list(APPEND vq_warning_flags -Wno-restrict)
endif()
target_compile_options(vq_warnings INTERFACE "$<$<COMPILE_LANGUAGE:C,CXX>:${vq_warning_flags}>")
