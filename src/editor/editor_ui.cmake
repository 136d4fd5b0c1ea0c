target_sources(vistrel_editor_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/kbm.h
  ${CMAKE_CURRENT_LIST_DIR}/kbm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kbm_play.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kbm_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kbm_add.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kbm_undo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documentcommand.h
  ${CMAKE_CURRENT_LIST_DIR}/documentcommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/framethumbnail.h
  ${CMAKE_CURRENT_LIST_DIR}/framethumbnail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kbmicons.h
  ${CMAKE_CURRENT_LIST_DIR}/kbmicons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documentprogress.h
  ${CMAKE_CURRENT_LIST_DIR}/documentprogress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frameview.h
  ${CMAKE_CURRENT_LIST_DIR}/frameview.cpp
)
