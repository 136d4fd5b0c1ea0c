vistrel_gui_test(import_add_dither_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/addfixture.h
  ${CMAKE_CURRENT_LIST_DIR}/add_dither_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestMovies.cpp
  LIBS Qt6::Test)
