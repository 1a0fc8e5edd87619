# Installs the build under a scratch prefix and has the installed
# kestran-check judge every installed example board with --strict: a board
# that a sysop copies first must give no finding at all.
# -DBUILD=<build dir> -DWORK=<scratch dir>
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
file(GLOB settings ${prefix}/share/doc/kestran/examples/*/vazuvo.cfg)
if(NOT settings)
  message(FATAL_ERROR "no example board is installed")
endif()
set(findings "")
foreach(file IN LISTS settings)
  cmake_path(GET file PARENT_PATH board)
  execute_process(COMMAND ${prefix}/bin/kestran-check --strict -q ${board}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    string(APPEND findings "${board} (${status}):\n${out}${err}")
  endif()
endforeach()
if(NOT findings STREQUAL "")
  message(FATAL_ERROR "kestran-check --strict on the installed examples:\n"
    "${findings}")
endif()
file(REMOVE_RECURSE ${WORK})
