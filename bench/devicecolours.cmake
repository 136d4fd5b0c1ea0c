if(NOT VISTREL_CORE_ONLY)
  vistrel_benchmark(devicecolours_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/devicecolours.cpp LIBS vistrel_ui)
endif()
