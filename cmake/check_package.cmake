# cmake -DBUILD_DIR=... -DWORK_DIR=... -DPROGRAMS="a;b" -DMANUALS=ON|OFF -DDPKG_DEB=... -P check_package.cmake
cmake_minimum_required(VERSION 3.25)
# Builds the Debian package into WORK_DIR and checks its contents and that it
# depends on the libraries the programs need.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed: ${output}")
endif()
file(GLOB packages ${WORK_DIR}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb, got: ${packages}")
endif()
execute_process(COMMAND ${DPKG_DEB} -f ${packages} Package Depends Description
                OUTPUT_VARIABLE fields)
# The description names every program.
foreach(needed "Package: kavorite-toolkit" "libncursesw6" "libtinfo6" "libcrypt1" "libc6"
        ${PROGRAMS})
  string(FIND "${fields}" "${needed}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the package lacks ${needed}: ${fields}")
  endif()
endforeach()
execute_process(COMMAND ${DPKG_DEB} -c ${packages} OUTPUT_VARIABLE contents)
# Debian's place for the package's copyright and licences, in its format.
string(FIND "${contents}" "./usr/share/doc/kavorite-toolkit/copyright\n" at)
if(at LESS 0)
  message(FATAL_ERROR "the package lacks /usr/share/doc/kavorite-toolkit/copyright")
endif()
execute_process(COMMAND ${DPKG_DEB} --fsys-tarfile ${packages} OUTPUT_FILE ${WORK_DIR}/files.tar)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${WORK_DIR}/files.tar
                  ./usr/share/doc/kavorite-toolkit/copyright
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result)
file(READ ${WORK_DIR}/usr/share/doc/kavorite-toolkit/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nLicense: Expat\n Permission is hereby granted")
  message(FATAL_ERROR "the copyright file is not in Debian's format or lacks nlohmann-json's licence")
endif()
foreach(program IN LISTS PROGRAMS)
  string(FIND "${contents}" "./usr/bin/${program}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the package lacks /usr/bin/${program}")
  endif()
  if(MANUALS)
    string(FIND "${contents}" "./usr/share/man/man1/${program}.1.gz" at)
    if(at LESS 0)
      message(FATAL_ERROR "the package lacks the manual page of ${program}")
    endif()
  endif()
endforeach()
message(STATUS "${packages}: ${fields}")
