vistrel_fuzzer(fuzz_picture SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_picture.cpp
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/corpus/picture)
