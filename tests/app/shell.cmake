find_package(Qt6 REQUIRED COMPONENTS Test)
vistrel_gui_test(app_shell_test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/shell_progress_test.cpp
  LIBS Qt6::Test)
