target_sources(vistrel_kbm PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/raster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imagelist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kbmfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kbmrows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cpupath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicecolours.cpp
)
# The packing loops are written for the vectoriser.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/kbmrows.cpp PROPERTIES
  COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O3>")
