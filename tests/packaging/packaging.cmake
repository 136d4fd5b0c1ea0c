# The thumbnail command, and the installed layout with its desktop integration.
vistrel_core_test(thumbnail_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/thumbnail_test.cpp)

if(NOT VISTREL_CORE_ONLY)
  add_executable(vistrel_help_probe ${CMAKE_CURRENT_LIST_DIR}/help_probe.cpp)
  target_link_libraries(vistrel_help_probe PRIVATE vistrel_shell_ui)
  add_test(NAME packaging.install_layout
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${PROJECT_BINARY_DIR} $<TARGET_FILE:vistrel_help_probe>)
  set_tests_properties(packaging.install_layout PROPERTIES LABELS packaging TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

# The completion of vistrel-cli, driven as bash drives it.
add_test(NAME packaging.completion
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/completion_test.sh ${PROJECT_SOURCE_DIR}/packaging/completion/vistrel-cli
          $<TARGET_FILE:vistrel-cli>)
set_tests_properties(packaging.completion PROPERTIES LABELS packaging TIMEOUT 60)

# The manual pages list the commands and options of the programs' --help.
if(NOT VISTREL_CORE_ONLY)
  add_test(NAME packaging.manual_pages
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/manual_test.sh ${PROJECT_SOURCE_DIR}/packaging/man
            $<TARGET_FILE:vistrel> $<TARGET_FILE:vistrel-cli>)
  set_tests_properties(packaging.manual_pages PROPERTIES LABELS packaging TIMEOUT 60)
endif()
