target_sources(vistrel_app_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mainwindow.h
  ${CMAKE_CURRENT_LIST_DIR}/mainwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainicons.h
  ${CMAKE_CURRENT_LIST_DIR}/mainicons.cpp
)
target_sources(vistrel_app_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/commandline.h
  ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp
)
