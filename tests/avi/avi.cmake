vistrel_core_test(testmovies_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/testmovies_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestMovies.cpp)

vistrel_core_test(avi_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/avi_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestMovies.cpp)

vistrel_core_test(avi_containers_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/avi_containers_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestMovies.cpp)
