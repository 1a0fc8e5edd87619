# Runs systemd-analyze verify on the units, made for the build tree's
# programs, for one instance (a board directory).
#   cmake -DBINDIR=<programs> -DWORK=<scratch directory> -P verify.cmake
# Says "is not installed", which the test takes for a skip, when systemd-analyze is
# missing (cmake_language(EXIT) needs CMake 3.29).
cmake_minimum_required(VERSION 3.25)
find_program(SYSTEMD_ANALYZE systemd-analyze)
if(NOT SYSTEMD_ANALYZE)
  message("systemd-analyze is not installed (Debian package systemd): "
    "not verified")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(instance srv-bbs-main)
foreach(kind service timer)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/kestran@.${kind}.in text)
  string(REPLACE "@BINDIR@" "${BINDIR}" text "${text}")
  file(WRITE ${WORK}/kestran@.${kind} "${text}")
  file(WRITE ${WORK}/kestran@${instance}.${kind} "${text}")
endforeach()
# The man pages are not installed yet: the installed package checks them.
execute_process(COMMAND ${SYSTEMD_ANALYZE} verify --man=no
    ${WORK}/kestran@${instance}.service ${WORK}/kestran@${instance}.timer
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify (${status}):\n${out}${err}")
endif()
