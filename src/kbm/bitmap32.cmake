target_sources(vistrel_kbm PRIVATE ${CMAKE_CURRENT_LIST_DIR}/bitmap32.cpp)
# The resampler's inner loops are written for the vectoriser.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/bitmap32.cpp PROPERTIES
  COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O3>")
find_package(Threads REQUIRED)
target_link_libraries(vistrel_kbm PUBLIC Threads::Threads)
