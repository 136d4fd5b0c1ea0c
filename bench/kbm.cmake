vistrel_benchmark(kbm_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/kbm_io.cpp)
