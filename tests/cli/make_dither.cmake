vistrel_core_test(make_dither_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/make_dither_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestMovies.cpp)
