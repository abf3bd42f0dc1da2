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

# kav_layer_include(target folder): code that links `target` includes its
# headers as "<folder>/name.h", and sees no folder it does not link. Each
# folder is staged alone under the build tree (a link to the source folder),
# so an include of a layer the target does not link fails to compile.
function(kav_layer_include target folder)
  set(stage ${CMAKE_BINARY_DIR}/include/${folder})
  set(link ${stage}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${link})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${stage})
  else()
    target_include_directories(${target} PUBLIC ${stage})
  endif()
endfunction()

# kav_companion(program [SOURCES ...] [LIBS ...] [MAIN_SOURCES ...]
#               [TEST_SOURCES ...]): the companion program of
# companions/<program>/: its library kav_<program> (<program>.cc and SOURCES,
# on the terminal and records layers and LIBS), the program itself
# (<program>_main.cc and MAIN_SOURCES on the host) and its test
# (<program>_test.cc and TEST_SOURCES, which run the built program through
# <PROGRAM>_BINARY).
function(kav_companion program)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS;MAIN_SOURCES;TEST_SOURCES" ${ARGN})
  add_library(kav_${program} ${program}.cc ${arg_SOURCES})
  kav_layer_include(kav_${program} companions/${program})
  target_link_libraries(kav_${program} PUBLIC kav_terminal kav_records ${arg_LIBS}
                        PRIVATE kav_warnings)

  add_executable(${program} ${program}_main.cc ${arg_MAIN_SOURCES})
  target_link_libraries(${program} PRIVATE kav_${program} kav_host kav_warnings)

  string(TOUPPER ${program} upper)
  kav_test(${program}_test SOURCES ${program}_test.cc ${arg_TEST_SOURCES}
           LIBS kav_${program} kav_fakes kav_pty_runner)
  target_compile_definitions(${program}_test PRIVATE ${upper}_BINARY="$<TARGET_FILE:${program}>")
  add_dependencies(${program}_test ${program})
endfunction()
