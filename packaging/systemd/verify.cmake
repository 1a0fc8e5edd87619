# Runs systemd-analyze verify on the units, made for the build tree's
# programs, for one instance (a board directory).
#   cmake -DBINDIR=<programs> -DWORK=<scratch directory> -P verify.cmake
# Says "is not installed", which the test takes for a skip, when systemd-analyze is
# missing (cmake_language(EXIT) needs CMake 3.29).
cmake_minimum_required(VERSION 3.25)
# The service runs the job as documented: the check first, with its line
# for the journal, then kestran with its screen sent away; the example
# drop-in adds no second check.
set(dropin ${CMAKE_CURRENT_LIST_DIR}/kestran@.service.d/user.conf)
set(service ${CMAKE_CURRENT_LIST_DIR}/kestran@.service.in)
file(STRINGS ${service} check
  REGEX "^ExecStartPre=@BINDIR@/kestran-check --summary$")
if(NOT check)
  message(FATAL_ERROR
    "${service} has no ExecStartPre=@BINDIR@/kestran-check --summary")
endif()
file(STRINGS ${service} start
  REGEX "^ExecStart=/bin/sh -c 'exec @BINDIR@/kestran >/dev/null'$")
if(NOT start)
  message(FATAL_ERROR "${service} does not send kestran's screen away")
endif()
file(STRINGS ${dropin} second REGEX "^ExecStartPre=")
if(second)
  message(FATAL_ERROR "${dropin} runs the check a second time")
endif()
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
# The example drop-in, for the build tree's programs, is verified with the
# service.
file(READ ${dropin} text)
string(REPLACE "/usr/bin/" "${BINDIR}/" text "${text}")
file(WRITE ${WORK}/kestran@${instance}.service.d/user.conf "${text}")
# The units are loaded from WORK alone: an installed package's units and
# the drop-ins an operator keeps for them (/etc/systemd/system/kestran@...
# .service.d naming /usr/bin/kestran-check, say), or drop-ins for every
# service, would change what is verified. The targets and slices the units
# depend on are the system's own, linked from the lowest place of the search
# path that holds them, without any drop-in and without any kestran unit.
execute_process(COMMAND ${SYSTEMD_ANALYZE} unit-paths
  RESULT_VARIABLE status OUTPUT_VARIABLE paths ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "systemd-analyze unit-paths (${status}):\n${err}")
endif()
string(REPLACE "\n" ";" paths "${paths}")
set(system_units "")
foreach(path IN LISTS paths)
  if(path AND EXISTS ${path}/sysinit.target)
    set(system_units ${path})
  endif()
endforeach()
if(NOT system_units)
  message(FATAL_ERROR "no sysinit.target on the unit search path: ${paths}")
endif()
file(GLOB system_unit_files LIST_DIRECTORIES false RELATIVE ${system_units}
  ${system_units}/*.target ${system_units}/*.slice)
foreach(name IN LISTS system_unit_files)
  # An escaped name (system-systemd\x2dcryptsetup.slice) comes back with a
  # slash for its backslash; no unit here needs one.
  if(NOT name MATCHES "^kestran|[/\\]")
    file(CREATE_LINK ${system_units}/${name} ${WORK}/${name} SYMBOLIC)
  endif()
endforeach()
set(ENV{SYSTEMD_UNIT_PATH} ${WORK})
# The man pages are not installed yet: the installed package checks them.
execute_process(COMMAND ${SYSTEMD_ANALYZE} verify --man=no
    ${WORK}/kestran@${instance}.service ${WORK}/kestran@${instance}.timer
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify (${status}):\n${out}${err}")
endif()
