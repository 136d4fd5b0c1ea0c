target_sources(vistrel_editor_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/kbm.h
  ${CMAKE_CURRENT_LIST_DIR}/kbm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kbm_play.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kbm_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kbm_add.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kbmicons.h
  ${CMAKE_CURRENT_LIST_DIR}/kbmicons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documentprogress.h
  ${CMAKE_CURRENT_LIST_DIR}/documentprogress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frameview.h
  ${CMAKE_CURRENT_LIST_DIR}/frameview.cpp
)
