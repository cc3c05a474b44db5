if(TESSARN_SANITIZE)
  # Halt on the first report so that CI fails loudly instead of carrying on.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(TESSARN_SANITIZE_THREAD)
  if(TESSARN_SANITIZE OR TESSARN_FUZZ)
    message(FATAL_ERROR "TESSARN_SANITIZE_THREAD cannot be combined with AddressSanitizer: use a build folder of its own")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # Tests that wait for threads allow for the sanitizer's slowdown.
  add_compile_definitions(TESSARN_THREAD_SANITIZER=1)
endif()

if(TESSARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TESSARN_FUZZ needs clang and libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(NOT TESSARN_BUILD_TESTS)
    message(FATAL_ERROR "TESSARN_FUZZ builds its targets below tests/: keep TESSARN_BUILD_TESTS on")
  endif()
  # Coverage feedback and both sanitizers in every library of ours; the fuzzer's
  # own main is linked into the fuzz targets alone. A report is a finding, so
  # nothing recovers from one.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
