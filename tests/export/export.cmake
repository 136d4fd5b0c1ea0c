# Animation export through FFmpeg's encoders, read back with FFmpeg's decoders.
vistrel_core_test(animation_writer_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/animation_writer_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/DecodedAnimation.cpp)
vistrel_core_test(animation_cli_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/animation_cli_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/DecodedAnimation.cpp)
