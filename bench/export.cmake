vistrel_benchmark(export_animation_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/export_animation.cpp)
