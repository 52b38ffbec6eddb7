# Warnings for the project's own targets only (third-party headers stay quiet).
function(tessamorin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  # g++ 12 reports -Wrestrict inside std::string's own memcpy when a short
  # literal is concatenated with a string at -O2 (a known false positive of
  # that release, fixed in 13); it points into <bits/char_traits.h>, not at us.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
