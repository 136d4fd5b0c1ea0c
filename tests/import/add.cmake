find_package(Qt6 REQUIRED COMPONENTS Test)
vistrel_gui_test(import_add_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/addfixture.h
  ${CMAKE_CURRENT_LIST_DIR}/add_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/add_movie_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/add_open_movie_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/add_preview_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestMovies.cpp
  LIBS Qt6::Test)
