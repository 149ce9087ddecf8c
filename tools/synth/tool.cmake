# The synthesiser writes Ogg Vorbis with libvorbis and reads it back with stb_vorbis, as the game does.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
target_link_libraries(synth PRIVATE PkgConfig::VORBISENC stb)
