# The archive reader under libFuzzer, built with Debian's clang beside the
# normal build: tests/fuzz/datafile_fuzz (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and datafile_fuzz_coverage (for llvm-cov).
# `make fuzz` runs it for a minute; CTest runs it for a few seconds.
find_program(VORL_CLANGXX NAMES clang++-14 clang++)
if(VORL_CLANGXX AND NOT VORL_SANITIZE)
  set(fuzz_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
  set(fuzz_sources
    ${CMAKE_SOURCE_DIR}/src/datafile.cpp ${CMAKE_SOURCE_DIR}/src/log.cpp ${CMAKE_SOURCE_DIR}/src/list.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/datafile_fuzz.cpp)
  set(fuzz_headers
    ${CMAKE_SOURCE_DIR}/src/datafile.h ${CMAKE_SOURCE_DIR}/src/log.h ${CMAKE_SOURCE_DIR}/src/list.h)
  set(fuzz_flags -std=c++20 -g -Wall -Wextra -I${CMAKE_SOURCE_DIR}/src)

  add_custom_command(
    OUTPUT ${fuzz_dir}/datafile_fuzz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fuzz_dir}
    COMMAND ${VORL_CLANGXX} ${fuzz_flags} -O1 -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=undefined ${fuzz_sources} -o ${fuzz_dir}/datafile_fuzz
    DEPENDS ${fuzz_sources} ${fuzz_headers}
    COMMENT "Building the archive fuzzer with clang"
    VERBATIM)
  add_custom_target(datafile_fuzz ALL DEPENDS ${fuzz_dir}/datafile_fuzz)

  # Only for `make fuzz`: replays the corpus to count what the reader's lines saw.
  add_custom_command(
    OUTPUT ${fuzz_dir}/datafile_fuzz_coverage
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fuzz_dir}
    COMMAND ${VORL_CLANGXX} ${fuzz_flags} -O0 -fsanitize=fuzzer
            -fprofile-instr-generate -fcoverage-mapping ${fuzz_sources} -o ${fuzz_dir}/datafile_fuzz_coverage
    DEPENDS ${fuzz_sources} ${fuzz_headers}
    COMMENT "Building the archive fuzzer with coverage counters"
    VERBATIM)
  add_custom_target(datafile_fuzz_coverage DEPENDS ${fuzz_dir}/datafile_fuzz_coverage)

  add_test(NAME datafile_fuzz_short
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run.sh ${CMAKE_BINARY_DIR} 5 --short)
  set_tests_properties(datafile_fuzz_short PROPERTIES TIMEOUT 120)
endif()
