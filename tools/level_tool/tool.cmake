# The tests compile and check levels with the tool's own classes (everything but its main).
file(GLOB LEVEL_TOOL_PARTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/level_tool/*.cpp)
list(REMOVE_ITEM LEVEL_TOOL_PARTS ${CMAKE_SOURCE_DIR}/tools/level_tool/main.cpp)
target_sources(immortals_tests PRIVATE ${LEVEL_TOOL_PARTS})
