find_package(Qt6 REQUIRED COMPONENTS Test)
vistrel_gui_test(common_progress_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/progress_test.cpp LIBS Qt6::Test)
