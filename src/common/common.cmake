target_sources(vistrel_common PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDialogs.cpp
)
