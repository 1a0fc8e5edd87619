# The libFuzzer harnesses, each NAME_fuzzer.cpp beside this file with its
# seeds in corpus/NAME and its dictionary in dict/NAME.dict.
file(GLOB kestran_fuzz_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*_fuzzer.cpp)
set(KESTRAN_FUZZ_HARNESSES)
foreach(source ${kestran_fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "_fuzzer$" "" name ${name})
  list(APPEND KESTRAN_FUZZ_HARNESSES ${name})
endforeach()
