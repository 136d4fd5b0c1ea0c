target_sources(vistrel_kbm_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/properties.h
  ${CMAKE_CURRENT_LIST_DIR}/properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device.h
  ${CMAKE_CURRENT_LIST_DIR}/device.cpp
)
