# cmake -DDEMO=scripts/demo.sh -DPROGRAMS="a;b" -P check_demo.cmake
cmake_minimum_required(VERSION 3.25)
# The demo script builds every program, so that the README's examples run
# on a clone that only ran the demo.
file(READ ${DEMO} script)
string(REPLACE "\\\n" " " script "${script}")  # continued lines as one
string(REGEX MATCH "--target[^\n]*" targets "${script}")
if(NOT targets)
  message(FATAL_ERROR "${DEMO} builds no --target list")
endif()
foreach(program IN LISTS PROGRAMS)
  if(NOT targets MATCHES " ${program}( |$)")
    message(FATAL_ERROR "${DEMO} does not build ${program}: ${targets}")
  endif()
endforeach()
message(STATUS "the demo builds: ${targets}")
