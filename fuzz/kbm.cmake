vistrel_fuzzer(fuzz_kbm SOURCES ${CMAKE_CURRENT_LIST_DIR}/kbm_load.cpp
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/corpus/kbm)
