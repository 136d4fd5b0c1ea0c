target_sources(vistrel_avi PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Avi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AviStream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AviStreamTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameConverter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MovieInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimatedPicture.cpp
)
