vistrel_core_test(bitmap32_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/bitmap32_test.cpp)
