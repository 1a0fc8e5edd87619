# Every seed of each harness's corpus, replayed through the harness in the
# ordinary test build (and so under the sanitize preset too): a small main
# calls the harness once per file.
include(${CMAKE_CURRENT_LIST_DIR}/harnesses.cmake)
set(fuzz_folder ${PROJECT_SOURCE_DIR}/fuzz)
add_library(kestran_fuzz_replay OBJECT ${fuzz_folder}/replay_main.cpp)
target_link_libraries(kestran_fuzz_replay PRIVATE kestran_warnings)
foreach(name ${KESTRAN_FUZZ_HARNESSES})
  add_executable(replay_${name} ${fuzz_folder}/${name}_fuzzer.cpp)
  target_include_directories(replay_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(replay_${name} PRIVATE kestran_fuzz_replay kestran_run
    kestran_check kestran_view ${KESTRAN_LAYERS} kestran_tools
    kestran_runtime_static kestran_warnings)
  add_test(NAME FuzzCorpusReplay.${name}
    COMMAND replay_${name} ${fuzz_folder}/corpus/${name})
  set_tests_properties(FuzzCorpusReplay.${name} PROPERTIES TIMEOUT 300)
endforeach()
