find_package(Qt6 REQUIRED COMPONENTS Test)
vistrel_gui_test(editor_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/editorfixture.h
    ${CMAKE_CURRENT_LIST_DIR}/editor_list_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor_save_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor_play_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor_add_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor_session_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frameview_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor_undo_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor_devicecolours_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor_thumbnails_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/TestMovies.cpp
  LIBS Qt6::Test)
