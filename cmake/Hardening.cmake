# The standard hardening of a distribution build, for the optimised build types
# that people run and ship. Lazy binding would leave the arguments of late-bound
# calls (passwords and key fragments among them) on the stack until exit, so
# every symbol is bound at start and the relocation tables are read-only after it.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(tessarn_optimised "$<CONFIG:Release,RelWithDebInfo>")
add_compile_options("$<${tessarn_optimised}:-fstack-protector-strong;-fstack-clash-protection;-fcf-protection>")
add_link_options("$<${tessarn_optimised}:LINKER:-z,relro,-z,now>")

# _FORTIFY_SOURCE only acts when optimising. The sanitizers check the same calls
# better through their own interceptors, which the checked variants would bypass.
if(NOT TESSARN_SANITIZE AND NOT TESSARN_SANITIZE_THREAD AND NOT TESSARN_FUZZ)
  add_compile_options("$<${tessarn_optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
unset(tessarn_optimised)
