target_sources(vistrel_import PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cropgeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picturefile.cpp
)
