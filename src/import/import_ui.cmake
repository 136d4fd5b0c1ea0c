target_sources(vistrel_import_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/imagecontrol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/marks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trackbar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogparts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/movierange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/add.cpp
)
