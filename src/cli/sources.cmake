# Each command lives in a file of its own and registers itself.
target_sources(vistrel-cli PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
)
