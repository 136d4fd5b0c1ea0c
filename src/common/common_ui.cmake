target_sources(vistrel_common_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QtMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtFileDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress.h
  ${CMAKE_CURRENT_LIST_DIR}/progress.cpp
)
