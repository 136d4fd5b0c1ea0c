vistrel_benchmark(avi_capture_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/avi_capture.cpp)
