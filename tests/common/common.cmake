# The message-box and file-dialog seams and their Qt implementations, and the progress window.
vistrel_core_test(common_filedialogs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/filedialogs_test.cpp)
if(NOT VISTREL_CORE_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  vistrel_gui_test(common_ui_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qtmessages_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qtfiledialogs_test.cpp
    LIBS Qt6::Test)
  vistrel_gui_test(common_progress_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/progress_test.cpp LIBS Qt6::Test)
endif()
