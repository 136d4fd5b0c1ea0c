target_sources(vistrel_shell_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/progress.h
  ${CMAKE_CURRENT_LIST_DIR}/progress.cpp
)
