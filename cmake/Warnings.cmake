# Warnings for the project's own targets only (third-party headers stay quiet).
function(tessamorin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()
