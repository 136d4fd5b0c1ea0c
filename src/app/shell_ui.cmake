target_sources(vistrel_shell_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/About.h
  ${CMAKE_CURRENT_LIST_DIR}/About.cpp
  ${CMAKE_CURRENT_LIST_DIR}/helpviewer.h
  ${CMAKE_CURRENT_LIST_DIR}/helpviewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/helpwindow.h
  ${CMAKE_CURRENT_LIST_DIR}/helpwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/helpbrowser.h
  ${CMAKE_CURRENT_LIST_DIR}/helpbrowser.cpp
)
