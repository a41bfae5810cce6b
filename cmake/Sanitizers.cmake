# VELQOR_SANITIZE applies one sanitizer set to every target of the build. The sanitizer runtime
# is linked statically into executables; shared libraries resolve its symbols from there.
if(VELQOR_SANITIZE)
  string(REPLACE ";" "," _san "${VELQOR_SANITIZE}")
  add_compile_options(-fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_san})
endif()

# A fuzz build compiles every target with the fuzzer's coverage instrumentation, so that its
# feedback covers the library code a harness calls, not only the harness. Only the fuzz programs
# link the fuzzer itself; in the other programs (the tests) the sanitizer runtime supplies the
# coverage callbacks' empty defaults, and without a sanitizer the fuzzer runtime without its main
# does. It also optimises lightly (-O1, as the sanitizers advise): unoptimised, the library's many
# small inline functions each cost a call and carry their own coverage edges, and the fuzz
# programs run several times slower.
if(VELQOR_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link -O1)
  if(NOT VELQOR_SANITIZE)
    add_link_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
