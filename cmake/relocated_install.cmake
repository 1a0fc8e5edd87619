# Installs the build under a scratch prefix, moves the whole tree elsewhere,
# and checks that kestran-rtm still finds its private run-time library there
# and only there. -DBUILD=<build dir> -DWORK=<scratch dir>
# -DLIBDIR=<the library's folder, relative to the prefix>
file(REMOVE_RECURSE ${WORK})
set(first ${WORK}/first/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${first}
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
file(GLOB_RECURSE copies LIST_DIRECTORIES false ${first}/libkestran-rt*)
foreach(copy IN LISTS copies)
  cmake_path(GET copy PARENT_PATH folder)
  if(NOT folder STREQUAL "${first}/${LIBDIR}")
    message(FATAL_ERROR "the run-time library is installed outside its "
      "private folder: ${copy}")
  endif()
endforeach()
if(NOT EXISTS ${first}/${LIBDIR}/libkestran-rt.so.2)
  message(FATAL_ERROR "no ${LIBDIR}/libkestran-rt.so.2 in the install")
endif()

# The run path is relative to the program, so the moved tree works as well.
set(prefix ${WORK}/elsewhere/other)
file(MAKE_DIRECTORY ${WORK}/elsewhere)
file(RENAME ${first} ${prefix})
execute_process(COMMAND env -u LD_LIBRARY_PATH ${prefix}/bin/kestran-rtm
    --version
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${prefix}/bin/kestran-rtm --version: ${status} ${errors}")
endif()
execute_process(COMMAND env -u LD_LIBRARY_PATH ldd ${prefix}/bin/kestran-rtm
  OUTPUT_VARIABLE loaded)
string(REGEX MATCH "libkestran-rt[^ ]* => ([^ ]*)" found "${loaded}")
cmake_path(NORMAL_PATH CMAKE_MATCH_1 OUTPUT_VARIABLE library)
if(NOT library STREQUAL "${prefix}/${LIBDIR}/libkestran-rt.so.2")
  message(FATAL_ERROR "kestran-rtm loads '${library}':\n${loaded}")
endif()
file(REMOVE_RECURSE ${WORK})
