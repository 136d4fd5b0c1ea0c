vistrel_fuzzer(fuzz_avi SOURCES ${CMAKE_CURRENT_LIST_DIR}/avi_open.cpp
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/corpus/avi OPTIONS -timeout=10)
