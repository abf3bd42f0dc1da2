# kav_test(name SOURCES ... LIBS ...): one GoogleTest binary, its cases known to CTest.
function(kav_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kav_warnings GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# kav_benchmark(name SOURCES ... LIBS ...): a Google Benchmark binary (not run by CTest).
function(kav_benchmark name)
  if(NOT KAVEDIT_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kav_warnings benchmark::benchmark benchmark::benchmark_main)
endfunction()
