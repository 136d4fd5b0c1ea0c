vistrel_benchmark(import_stretch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_stretch.cpp)
if(NOT VISTREL_CORE_ONLY)
  # Widgets on the offscreen platform: the dialog's own drag step.
  vistrel_benchmark(import_drag_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_drag.cpp LIBS vistrel_ui)
endif()
vistrel_benchmark(import_decode_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_decode.cpp)
