vistrel_benchmark(import_stretch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_stretch.cpp)
