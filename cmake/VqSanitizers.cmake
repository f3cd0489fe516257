if(VQ_SANITIZE AND NOT MSVC)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# Coverage feedback for libFuzzer in every library; only the fuzz targets link its driver.
if(VQ_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
