# Compiler flags of a fuzz build (TESSAMORIN_FUZZ): every library is built
# with libFuzzer's coverage instrumentation and the address and undefined
# behaviour sanitizers; the fuzz programs link libFuzzer itself
# (fuzz/CMakeLists.txt). libFuzzer comes with clang only: with another
# compiler the fuzz targets are skipped.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(WARNING "TESSAMORIN_FUZZ needs clang (for example -DCMAKE_CXX_COMPILER=clang++-14); "
                  "the fuzz targets are not built")
  set(TESSAMORIN_FUZZ_READY OFF)
  return()
endif()
set(TESSAMORIN_FUZZ_READY ON)
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
