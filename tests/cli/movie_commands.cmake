vistrel_core_test(movie_commands_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/movie_commands_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestMovies.cpp)
