# Warnings are errors from day one, so the build stays clean.
function(limner_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
