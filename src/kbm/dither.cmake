target_sources(vistrel_kbm PRIVATE ${CMAKE_CURRENT_LIST_DIR}/dither.cpp)
