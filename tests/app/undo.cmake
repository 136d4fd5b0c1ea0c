# The main window's Edit menu over the documents' undo histories.
if(NOT VISTREL_CORE_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  vistrel_gui_test(main_undo_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_undo_test.cpp LIBS Qt6::Test)
endif()
