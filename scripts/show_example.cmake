# Runs kestran on a fresh copy of an example board, then shows its list as
# callers see it (through kestran-view, when it was built) and as raw bytes.
file(REMOVE_RECURSE ${WORK})
file(COPY ${BOARD}/ DESTINATION ${WORK})
message("--- kestran's screen")
execute_process(COMMAND ${KESTRAN} WORKING_DIRECTORY ${WORK})
if(VIEW AND EXISTS ${VIEW})
  message("\n--- ${WORK}/kestran.lst, as callers see it")
  execute_process(COMMAND ${VIEW} kestran.lst WORKING_DIRECTORY ${WORK})
else()
  message("\n--- ${WORK}/kestran.lst")
  execute_process(COMMAND cat kestran.lst WORKING_DIRECTORY ${WORK})
endif()
