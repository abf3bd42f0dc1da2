# Installing and packaging: the six programs in bin/, a manual page for each
# in share/man/man1 (written in scdoc, doc/man/<program>.1.scd, built with the
# rest), and a Debian package (`cpack -G DEB` in the build folder).
#
# A program is installed when its target exists, so a companion joins the
# install and the package as soon as its folder is built.
include(GNUInstallDirs)

set(KAVEDIT_PROGRAMS kav-edit pwdedit accedit flagedit kavsetup kavuser)

option(KAVEDIT_MANUALS "Build and install the manual pages (needs scdoc)" ON)
if(KAVEDIT_MANUALS)
  find_program(SCDOC_PROGRAM scdoc)
  find_program(GZIP_PROGRAM gzip)
  if(NOT SCDOC_PROGRAM OR NOT GZIP_PROGRAM)
    message(FATAL_ERROR "The manual pages are built with scdoc and gzip: install them "
                        "(scripts/setup.sh does) or configure with -DKAVEDIT_MANUALS=OFF")
  endif()
endif()

set(kav_manual_pages)
set(kav_installed_programs)
foreach(program IN LISTS KAVEDIT_PROGRAMS)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND kav_installed_programs ${program})
  if(KAVEDIT_MANUALS)
    set(source ${CMAKE_SOURCE_DIR}/doc/man/${program}.1.scd)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${program} has no manual page: write doc/man/${program}.1.scd")
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    # The page's date is the toolkit's release, not the day of the build.
    add_custom_command(
      OUTPUT ${page} ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KAVEDIT_RELEASE_EPOCH}
              sh -c "\"$0\" < \"$1\" > \"$2\"" ${SCDOC_PROGRAM} ${source} ${page}
      COMMAND sh -c "\"$0\" -n -9 -c \"$1\" > \"$1.gz\"" ${GZIP_PROGRAM} ${page}
      DEPENDS ${source}
      COMMENT "Manual page ${program}(1)"
      VERBATIM)
    list(APPEND kav_manual_pages ${page})
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
if(kav_manual_pages)
  add_custom_target(manual-pages ALL DEPENDS ${kav_manual_pages})
endif()
# The package's documentation folder: the README and the copyright file a
# Debian package carries (doc/copyright, in the machine-readable format).
install(FILES README.md doc/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kavorite-toolkit)

# The Debian package. Its dependencies are the shared libraries the programs
# link (ncurses, libcrypt, the C and C++ runtimes), as dpkg-shlibdeps finds them.
set(CPACK_PACKAGE_NAME kavorite-toolkit)
set(CPACK_PACKAGE_VENDOR "Kavorite toolkit")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Sysop's toolkit for RemoteAccess 2.xx boards: users, menus, logs")
set(CPACK_PACKAGE_DESCRIPTION
    "kav-edit edits a RemoteAccess 2.xx board's user base, its menus, the system \
information and its own configuration, and pages through text files and the \
board's log, as a door for a caller or at the sysop's console. pwdedit, \
accedit, flagedit and kavsetup edit the files it shares, and kavuser lists, \
shows, changes, adds, exports and imports the board's users from the shell \
and from scripts.")
set(CPACK_PACKAGE_CONTACT "Kavorite toolkit maintainers <sysop@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# Checks of the install and the package, run by CTest on the built tree.
add_test(NAME Install.EveryProgramAndItsManualPage
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                 -DWORK_DIR=${CMAKE_BINARY_DIR}/install-check "-DPROGRAMS=${kav_installed_programs}"
                 -DMANUALS=${KAVEDIT_MANUALS} -P ${CMAKE_SOURCE_DIR}/cmake/check_install.cmake)
add_test(NAME Install.TheDemoBuildsEveryProgram
         COMMAND ${CMAKE_COMMAND} -DDEMO=${CMAKE_SOURCE_DIR}/scripts/demo.sh
                 "-DPROGRAMS=${kav_installed_programs}" -P ${CMAKE_SOURCE_DIR}/cmake/check_demo.cmake)
find_program(DPKG_DEB_PROGRAM dpkg-deb)
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(DPKG_DEB_PROGRAM AND DPKG_SHLIBDEPS_PROGRAM)
  add_test(NAME Install.DebianPackageWithItsDependencies
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DWORK_DIR=${CMAKE_BINARY_DIR}/package-check "-DPROGRAMS=${kav_installed_programs}"
                   -DMANUALS=${KAVEDIT_MANUALS} -DDPKG_DEB=${DPKG_DEB_PROGRAM}
                   -P ${CMAKE_SOURCE_DIR}/cmake/check_package.cmake)
  set_tests_properties(Install.DebianPackageWithItsDependencies PROPERTIES TIMEOUT 300)
endif()
