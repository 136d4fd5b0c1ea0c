# The main window, start-up and its commands.
if(NOT VISTREL_CORE_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  vistrel_gui_test(main_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp LIBS Qt6::Test)
endif()
