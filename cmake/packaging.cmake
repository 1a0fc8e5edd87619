# What is installed beside the programs (man pages, documents, examples,
# systemd units) and the Debian package that CPack makes of it all:
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build
#   cd build && cpack -G DEB

# ---- Man pages, compressed as Debian keeps them ----
set(KESTRAN_MAN_PAGES kestran.1 kestran-view.1 vazuvo.cfg.5)
if(TARGET kestran-check)
  list(APPEND KESTRAN_MAN_PAGES kestran-check.1)
endif()
find_program(KESTRAN_GZIP gzip)
set(man_outputs)
foreach(page IN LISTS KESTRAN_MAN_PAGES)
  string(REGEX REPLACE ".*\\." "" section "${page}")
  set(source ${PROJECT_SOURCE_DIR}/man/${page})
  if(KESTRAN_GZIP)
    set(output ${PROJECT_BINARY_DIR}/man/${page}.gz)
    # -n: no name or time stamp inside, so the same page gives the same bytes.
    add_custom_command(OUTPUT ${output}
      COMMAND ${KESTRAN_GZIP} -9nc ${source} > ${output}
      DEPENDS ${source}
      VERBATIM)
  else()
    set(output ${source})
  endif()
  list(APPEND man_outputs ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(man-pages ALL DEPENDS ${man_outputs})
# kestran-rtm is the same program: its page is kestran's, by a link.
if(KESTRAN_GZIP)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
  file(CREATE_LINK kestran.1.gz ${PROJECT_BINARY_DIR}/man/kestran-rtm.1.gz
    SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/man/kestran-rtm.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  file(CREATE_LINK kestran.1 ${PROJECT_BINARY_DIR}/man/kestran-rtm.1 SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/man/kestran-rtm.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# ---- Documents and runnable examples ----
file(GLOB KESTRAN_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${KESTRAN_DOCS}
  ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# examples/harbor leaves ad#2.bbs out on purpose: it is the worked example
# of an advertisement file that is missing, whose golden list the tests
# hold. The installed copy is a board to copy and start from, so it gets
# the second file and checks clean with kestran-check --strict.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/examples/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/systemd/kestran@.service.d
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
if(KESTRAN_GZIP)
  set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${KESTRAN_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
            > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
    VERBATIM)
  add_custom_target(changelog ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# Lintian's notes on what this package does on purpose.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kestran)

# ---- systemd units ----
# The units name the installed programs, so they are made when installing,
# for the prefix of that install (CPack installs for /usr).
set(KESTRAN_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING
  "Where the systemd units go, relative to the prefix")
foreach(unit kestran@.service kestran@.timer)
  install(CODE "
    set(unit_bindir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(READ \"${PROJECT_SOURCE_DIR}/packaging/systemd/${unit}.in\" text)
    string(REPLACE \"@BINDIR@\" \"\${unit_bindir}\" text \"\${text}\")
    file(WRITE \"${PROJECT_BINARY_DIR}/systemd/${unit}\" \"\${text}\")
    file(INSTALL DESTINATION
      \"\${CMAKE_INSTALL_PREFIX}/${KESTRAN_SYSTEMD_UNIT_DIR}\"
      TYPE FILE FILES \"${PROJECT_BINARY_DIR}/systemd/${unit}\")
  ")
endforeach()

# ---- The Debian package ----
set(CPACK_PACKAGE_NAME kestran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestran developers")
set(KESTRAN_PACKAGE_MAINTAINER
  "Kestran maintainers <maintainers@users.noreply.c-seed-5f4d7f24.example>"
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${KESTRAN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "board list builder for dial-up bulletin board systems")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kestran turns the questionnaire answers that callers of a bulletin board
leave in the host's tagged answer files into a ready-to-show list of boards,
as plain text or with the host's display codes. It reads the settings file
vazuvo.cfg and the answer files of every node in the board directory and
writes kestran.lst.
.
The package holds four programs: kestran (self-contained) and kestran-rtm
(the same program linked to a private shared run-time library), the viewer
kestran-view, and kestran-check, which says what the settings mean and what
a run would do without writing anything. With them come man pages, example
boards and systemd units for a nightly run per board directory.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps must find the package's own private library, not look for
# it in another package. Nothing links to it from outside, so the package
# declares no shared library and needs no ldconfig.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${PROJECT_BINARY_DIR}/${KESTRAN_RT_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
  ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)

# ---- Tests of what is installed ----
if(KESTRAN_BUILD_TESTS)
  add_test(NAME ManPages.SettingsTableMatchesTheDocument
    COMMAND ${CMAKE_COMMAND} -DMODE=check
            -P ${PROJECT_SOURCE_DIR}/man/settings_table.cmake)
  add_test(NAME ManPages.LintClean
    COMMAND ${CMAKE_COMMAND} -DWORK=${PROJECT_BINARY_DIR}/man-lint
            -P ${PROJECT_SOURCE_DIR}/man/lint.cmake)
  add_test(NAME SystemdUnits.VerifyClean
    COMMAND ${CMAKE_COMMAND} -DBINDIR=$<TARGET_FILE_DIR:kestran>
            -DWORK=${PROJECT_BINARY_DIR}/unit-verify
            -P ${PROJECT_SOURCE_DIR}/packaging/systemd/verify.cmake)
  add_test(NAME SystemdUnits.ExposureStaysLow
    COMMAND ${CMAKE_COMMAND}
            -DUNIT=${PROJECT_SOURCE_DIR}/packaging/systemd/kestran@.service.in
            -DDROPIN=${PROJECT_SOURCE_DIR}/packaging/systemd/kestran@.service.d/user.conf
            -DWORK=${PROJECT_BINARY_DIR}/unit-security
            -P ${PROJECT_SOURCE_DIR}/packaging/systemd/security.cmake)
  add_test(NAME Install.RuntimeProgramFindsItsLibraryUnderAnyPrefix
    COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
            -DWORK=${PROJECT_BINARY_DIR}/relocated-install
            -DLIBDIR=${KESTRAN_RT_LIBDIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/relocated_install.cmake)
  add_test(NAME Install.ExampleBoardsCheckCleanWithStrict
    COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
            -DWORK=${PROJECT_BINARY_DIR}/installed-examples
            -P ${PROJECT_SOURCE_DIR}/cmake/installed_examples.cmake)
  # Each install writes the units into the build tree on the way.
  set_tests_properties(Install.RuntimeProgramFindsItsLibraryUnderAnyPrefix
    Install.ExampleBoardsCheckCleanWithStrict
    PROPERTIES RESOURCE_LOCK kestran-install)
  set_tests_properties(ManPages.LintClean SystemdUnits.VerifyClean
    SystemdUnits.ExposureStaysLow PROPERTIES SKIP_REGULAR_EXPRESSION "is not installed")
endif()
