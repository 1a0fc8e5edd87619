# Runs kestran on a fresh copy of an example board and prints its list.
file(REMOVE_RECURSE ${WORK})
file(COPY ${BOARD}/ DESTINATION ${WORK})
execute_process(COMMAND ${KESTRAN} WORKING_DIRECTORY ${WORK})
file(READ ${WORK}/kestran.lst list)
message("\n--- ${WORK}/kestran.lst ---\n${list}")
