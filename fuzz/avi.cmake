vistrel_fuzzer(fuzz_avi SOURCES ${CMAKE_CURRENT_LIST_DIR}/avi_open.cpp)

# A short run over the seed files; new finds go to a folder of the build tree.
set(FUZZ_AVI_CORPUS ${CMAKE_CURRENT_BINARY_DIR}/corpus-avi)
file(MAKE_DIRECTORY ${FUZZ_AVI_CORPUS})
add_test(NAME fuzz_avi_run
  COMMAND fuzz_avi -max_total_time=20 -rss_limit_mb=4096 -timeout=10
          ${FUZZ_AVI_CORPUS} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/avi)
