# Helpers shared by every folder of the project.
include(GoogleTest)

set(KLOTSKI_WARNINGS -Wall -Wextra -Wpedantic)
if(KLOTSKI_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND KLOTSKI_WARNINGS -Werror)
endif()
# g++ 12 reports restrict overlaps falsely for chained std::string concatenation at -O3.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND KLOTSKI_WARNINGS -Wno-restrict)
endif()
# Sanitizer instrumentation makes g++ 12 report maybe-uninitialized falsely inside the standard
# library (std::regex, std::function); the normal build keeps the warning.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=address" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND KLOTSKI_WARNINGS -Wno-maybe-uninitialized)
endif()

# klotski_library(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per folder; the folder's parent of the repository root is the include root,
# so code includes "engine/core/log.hpp", "game/puzzle/klotski_puzzle.hpp" and so on.
function(klotski_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${KLOTSKI_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# klotski_executable(<target> SOURCES ... [DEPS ...])
function(klotski_executable target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${KLOTSKI_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
endfunction()

# klotski_test(<target> SOURCES ... [DEPS ...] [LABELS ...])
# A GoogleTest program; each test case becomes a ctest test (discovered when ctest runs).
# Label "noasan" keeps a test out of the sanitizer run (for example one that kills child processes);
# a test without LABELS is labelled "unit".
function(klotski_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(KLOTSKI_FUZZ)
    return()
  endif()
  klotski_executable(${target} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE KLOTSKI_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # One label per test: gtest_discover_tests cannot pass a list through its PROPERTIES.
  set(label unit)
  if(ARG_LABELS)
    list(GET ARG_LABELS 0 label)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES LABELS ${label} TIMEOUT 300)
endfunction()

# klotski_bench(<target> SOURCES ... [DEPS ...]) — a Google Benchmark program, run by scripts/bench.
function(klotski_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  klotski_executable(${target} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${target} PRIVATE KLOTSKI_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# klotski_fuzz(<name> SOURCE <file defining LLVMFuzzerTestOneInput> [DEPS ...] [SEEDS <dir>])
# With KLOTSKI_FUZZ (clang) it is a libFuzzer program in <build>/fuzz/; otherwise it is built with
# a small replay driver and ctest feeds it its seed files plus deterministic random and mutated
# inputs, so the target stays compiled and sanitizer-checked in every build.
function(klotski_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE;SEEDS" "DEPS" ${ARGN})
  set(target fuzz_${name})
  if(KLOTSKI_FUZZ)
    add_executable(${target} ${ARG_SOURCE})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    # scripts/test reads this to start libFuzzer from the same seeds.
    file(WRITE ${PROJECT_BINARY_DIR}/fuzz/${target}.seeds "${ARG_SEEDS}")
  else()
    add_executable(${target} ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/replay_driver.cpp)
    target_compile_options(${target} PRIVATE ${KLOTSKI_WARNINGS})
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY KLOTSKI_FUZZ_TARGETS ${target})
  if(NOT KLOTSKI_FUZZ)
    set(seed_args)
    if(ARG_SEEDS)
      set(seed_args ${ARG_SEEDS})
    endif()
    add_test(NAME fuzz_replay.${name} COMMAND ${target} ${seed_args})
    set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS "unit;fuzz" TIMEOUT 300)
  endif()
endfunction()
