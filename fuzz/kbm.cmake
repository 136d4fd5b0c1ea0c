vistrel_fuzzer(fuzz_kbm SOURCES ${CMAKE_CURRENT_LIST_DIR}/kbm_load.cpp)

# A short run over the seed corpus; new inputs go to a folder in the build tree.
set(FUZZ_KBM_WORK_CORPUS ${CMAKE_CURRENT_BINARY_DIR}/kbm_corpus)
file(MAKE_DIRECTORY ${FUZZ_KBM_WORK_CORPUS})
add_test(NAME fuzz_kbm_run
  COMMAND fuzz_kbm -max_total_time=20 -rss_limit_mb=4096 ${FUZZ_KBM_WORK_CORPUS}
          ${CMAKE_CURRENT_SOURCE_DIR}/corpus/kbm)
set_tests_properties(fuzz_kbm_run PROPERTIES LABELS fuzz ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
