vistrel_core_test(dither_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dither_test.cpp)
