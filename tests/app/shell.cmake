if(NOT VISTREL_CORE_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  vistrel_gui_test(app_shell_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shell_about_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shell_help_test.cpp
    LIBS Qt6::Test)
  target_compile_definitions(app_shell_test PRIVATE VISTREL_PROJECT_VERSION="${PROJECT_VERSION}")
  # The help tests read the help file the build puts beside the program.
  add_dependencies(app_shell_test vistrel_help)
endif()
