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
# Lint misses a quote that opens inside another, as an in-line macro left
# open to the end of its line gives ("Ql a No to Ql b"): in every rendered
# page each quote closes before the next one opens.
string(ASCII 1 opened)
string(ASCII 2 closed)
string(ASCII 8 backspace)
foreach(page IN LISTS pages)
  execute_process(COMMAND ${MANDOC} -T utf8 ${page}
    OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  foreach(pair "‘;’" "“;”")
    list(GET pair 0 open)
    list(GET pair 1 close)
    # A bold quote is struck over itself.
    string(REPLACE "${open}${backspace}${open}" "${opened}" marked "${text}")
    string(REPLACE "${close}${backspace}${close}" "${closed}" marked "${marked}")
    string(REPLACE "${open}" "${opened}" marked "${marked}")
    string(REPLACE "${close}" "${closed}" marked "${marked}")
    if(marked MATCHES "${opened}[^${closed}]*${opened}")
      string(REPLACE "${opened}" "${open}" nested "${CMAKE_MATCH_0}")
      string(REPLACE "${closed}" "${close}" nested "${nested}")
      string(APPEND findings "${page}: a quote opens inside another: "
        "${nested}\n")
    endif()
  endforeach()
endforeach()
if(NOT findings STREQUAL "")
  message(FATAL_ERROR "${findings}")
endif()
