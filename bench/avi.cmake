vistrel_benchmark(avi_capture_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/avi_capture.cpp)
vistrel_benchmark(avi_open_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/avi_open.cpp)
target_compile_definitions(avi_open_bench PRIVATE VISTREL_BENCH_MOVIES="${PROJECT_BINARY_DIR}/bench-movies")
