find_package(Qt6 REQUIRED COMPONENTS Test)
vistrel_gui_test(import_marks_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/marks_test.cpp LIBS Qt6::Test)
