if(NOT VISTREL_CORE_ONLY)
  # The zoomed preview's paint beside rescaling the whole frame.
  vistrel_benchmark(frameview_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/frameview.cpp LIBS vistrel_ui)
endif()
