find_package(Qt6 REQUIRED COMPONENTS Test)
vistrel_gui_test(import_add_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/add_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestMovies.cpp
  LIBS Qt6::Test)
