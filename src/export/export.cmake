# Animation export: the frames of a document through FFmpeg's encoders.
vistrel_library(vistrel_export)
target_link_libraries(vistrel_export PUBLIC vistrel_kbm PkgConfig::FFMPEG)
target_sources(vistrel_export PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FramePalette.h
  ${CMAKE_CURRENT_LIST_DIR}/FramePalette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationWriter.h
  ${CMAKE_CURRENT_LIST_DIR}/AnimationWriter.cpp
)
