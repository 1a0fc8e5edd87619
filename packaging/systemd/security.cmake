# Scores the service with systemd-analyze security, offline, for one
# instance (a board directory): as the unit alone (the job as root) and with
# the example drop-in (the job as the board's user). Fails when a score is
# above the figure the unit reaches today, so that no restriction is lost.
#   cmake -DUNIT=<kestran@.service or its .in> -DDROPIN=<user.conf>
#         -DWORK=<scratch directory> -P security.cmake
# Says "is not installed", which the test takes for a skip, when
# systemd-analyze is missing.
cmake_minimum_required(VERSION 3.25)
# The highest exposure, in tenths, for the unit alone and with the drop-in.
set(most_alone 14)
set(most_with_dropin 10)

find_program(SYSTEMD_ANALYZE systemd-analyze)
if(NOT SYSTEMD_ANALYZE)
  message("systemd-analyze is not installed (Debian package systemd): "
    "not scored")
  return()
endif()
set(instance srv-bbs-main)
set(service kestran@${instance}.service)

# Scores WORK's instance into `tenths`. Units are loaded from WORK alone, so
# that the drop-ins an operator keeps for an installed package change
# nothing.
function(score tenths)
  set(ENV{SYSTEMD_UNIT_PATH} ${WORK})
  execute_process(COMMAND ${SYSTEMD_ANALYZE} security --offline=yes
      --no-pager ${WORK}/${service}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "systemd-analyze security (${status}):\n${out}${err}")
  endif()
  if(NOT out MATCHES "Overall exposure level for [^:\n]*: ([0-9]+)\\.([0-9]) ")
    message(FATAL_ERROR "systemd-analyze security gives no score:\n${out}")
  endif()
  math(EXPR value "${CMAKE_MATCH_1} * 10 + ${CMAKE_MATCH_2}")
  set(${tenths} ${value} PARENT_SCOPE)
  set(report "${out}" PARENT_SCOPE)
endfunction()

function(expect what tenths most)
  math(EXPR whole "${tenths} / 10")
  math(EXPR tenth "${tenths} % 10")
  math(EXPR most_whole "${most} / 10")
  math(EXPR most_tenth "${most} % 10")
  message("${what}: exposure ${whole}.${tenth}, at most ${most_whole}.${most_tenth}")
  if(tenths GREATER most)
    message(FATAL_ERROR "${report}\n${what}: the exposure ${whole}.${tenth} is "
      "above ${most_whole}.${most_tenth}: a restriction was lost")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${UNIT} text)
string(REPLACE "@BINDIR@" "/usr/bin" text "${text}")
file(WRITE ${WORK}/${service} "${text}")
score(alone)
expect("the unit alone" ${alone} ${most_alone})
file(MAKE_DIRECTORY ${WORK}/${service}.d)
file(COPY ${DROPIN} DESTINATION ${WORK}/${service}.d)
score(with_dropin)
expect("the unit with ${DROPIN}" ${with_dropin} ${most_with_dropin})
