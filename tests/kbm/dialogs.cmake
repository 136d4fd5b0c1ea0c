if(NOT VISTREL_CORE_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  vistrel_gui_test(kbm_dialogs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs_test.cpp LIBS Qt6::Test)
endif()
