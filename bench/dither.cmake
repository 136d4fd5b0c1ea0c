vistrel_benchmark(dither_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/dither_quality.cpp)
target_compile_definitions(dither_bench PRIVATE VISTREL_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
