# The art tool writes PNGs through stb_image_write (Debian's libstb).
target_include_directories(art PRIVATE /usr/include/stb)
target_link_libraries(art PRIVATE stb)
