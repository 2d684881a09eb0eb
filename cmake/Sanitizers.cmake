if(LIMNER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz targets that reach the whole project need every library instrumented, so
# that the fuzzer sees what the analysis and the writer do with its inputs.
# The sanitizer runtime is then one shared library, so that the command library
# (linked with every symbol defined) finds it as the programs do.
if(LIMNER_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-shared-libsan)
endif()
