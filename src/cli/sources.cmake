# Every command lives in a file of its own and registers itself.
file(GLOB VISTREL_CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(vistrel-cli PRIVATE ${VISTREL_CLI_SOURCES})
