vistrel_fuzzer(fuzz_picture SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_picture.cpp)

# A short run over the seed corpus; new inputs go to a folder in the build tree.
set(FUZZ_PICTURE_WORK_CORPUS ${CMAKE_CURRENT_BINARY_DIR}/picture_corpus)
file(MAKE_DIRECTORY ${FUZZ_PICTURE_WORK_CORPUS})
add_test(NAME fuzz_picture_run
  COMMAND fuzz_picture -max_total_time=20 -rss_limit_mb=4096 ${FUZZ_PICTURE_WORK_CORPUS}
          ${CMAKE_CURRENT_SOURCE_DIR}/corpus/picture)
set_tests_properties(fuzz_picture_run PROPERTIES LABELS fuzz ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
