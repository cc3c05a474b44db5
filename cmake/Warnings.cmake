# Project-wide warnings; applied to our own targets only (see tessarn_target_defaults),
# so the headers of Qt, Crypto++ and GoogleTest are not held to them.
option(TESSARN_WERROR "Treat the warnings of our own targets as errors" OFF)

function(tessarn_target_defaults target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wformat=2)
  if(TESSARN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
