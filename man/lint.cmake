# Lints every man page with mandoc, cross references included: the pages are
# staged in a manual tree of their own, so that each finds the others.
#   cmake -DWORK=<scratch directory> -P man/lint.cmake
# Says "is not installed", which the test takes for a skip, when mandoc is
# missing (cmake_language(EXIT) needs CMake 3.29).
cmake_minimum_required(VERSION 3.25)
find_program(MANDOC mandoc)
find_program(MAKEWHATIS makewhatis)
if(NOT MANDOC OR NOT MAKEWHATIS)
  message("mandoc is not installed (Debian package mandoc): not linted")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(GLOB pages ${CMAKE_CURRENT_LIST_DIR}/*.[1-9])
foreach(page IN LISTS pages)
  string(REGEX REPLACE ".*\\." "" section "${page}")
  file(COPY ${page} DESTINATION ${WORK}/man${section})
endforeach()
execute_process(COMMAND ${MAKEWHATIS} ${WORK} COMMAND_ERROR_IS_FATAL ANY)
set(findings "")
foreach(page IN LISTS pages)
  execute_process(COMMAND ${MANDOC} -T lint -W style -M ${WORK} ${page}
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(APPEND findings "${out}${err}")
endforeach()
if(NOT findings STREQUAL "")
  message(FATAL_ERROR "mandoc -T lint:\n${findings}")
endif()
