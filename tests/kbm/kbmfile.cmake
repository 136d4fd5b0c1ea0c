vistrel_core_test(kbm_format_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kbm_format_test.cpp)
vistrel_core_test(kbm_load_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kbm_load_test.cpp)
vistrel_core_test(kbm_save_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kbm_save_test.cpp)
vistrel_core_test(kbm_cli_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kbm_cli_test.cpp)
