vistrel_core_test(import_core_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/core_cropgeometry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core_picturefile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core_make_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestMovies.cpp
  LIBS PkgConfig::HEIF
)
