# The art tool writes PNGs through stb_image_write (Debian's libstb).
target_include_directories(art PRIVATE /usr/include/stb)
target_link_libraries(art PRIVATE stb)

# The tests draw the pictures again with the tool's painters (everything but its main) to check
# that the committed files are the tool's output, byte for byte.
file(GLOB ART_PAINTERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/art/*.cpp)
list(REMOVE_ITEM ART_PAINTERS ${CMAKE_SOURCE_DIR}/tools/art/main.cpp)
target_sources(immortals_tests PRIVATE ${ART_PAINTERS})
