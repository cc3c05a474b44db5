# Project-wide warnings; applied to our own targets only (see tessarn_target_defaults).
function(tessarn_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
