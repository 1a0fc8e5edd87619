# Checks that every folder of src/ includes only the folders below it:
# runtime <- core <- settings <- list <- answers <- tools <- app, with the
# viewer and the checker beside app. The tools' helpers stand below app only
# so that the tools may use them; the run never does.
# Run with -DSOURCE_DIR=<the project's source directory>.
set(layers runtime core settings list answers tools app)
# Tools beside app: they may include anything below it.
set(beside_app view check)

function(rank_of folder out)
  list(FIND layers ${folder} rank)
  if(rank EQUAL -1)
    list(FIND beside_app ${folder} beside)
    if(NOT beside EQUAL -1)
      list(FIND layers app rank)
    endif()
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(problems "")
file(GLOB folders RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${folder})
    continue()
  endif()
  rank_of(${folder} own)
  if(own EQUAL -1)
    string(APPEND problems "src/${folder}/ is no known layer\n")
    continue()
  endif()
  # A layer's own folders are part of it.
  file(GLOB_RECURSE sources ${SOURCE_DIR}/src/${folder}/*.h
       ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" used "${line}")
      if(used STREQUAL folder)
        continue()
      endif()
      rank_of(${used} rank)
      if(rank EQUAL -1 OR NOT rank LESS own)
        file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
        string(APPEND problems "${name}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "includes against the layers:\n${problems}")
endif()
