#pragma once
// Every image the missions load, with its frame count and frame size: the art tool draws each
// of them, and a test checks the committed files against this table. A strip holds `frames`
// frames of `frame_w` by `frame_h` side by side; its name ends in "_" and the frame count.
#include <array>
#include <string_view>

namespace art {

struct ArtStrip {
    std::string_view path;  // relative to the packaged data folder
    int frames;
    int frame_w;
    int frame_h;
};

// Frame sizes of the characters follow the rig geometry of the actors.
inline constexpr int HERO_W = 44, HERO_H = 48;
inline constexpr int ACOLYTE_W = 33, ACOLYTE_H = 53;
inline constexpr int CASTER_W = 43, CASTER_H = 63;
inline constexpr int SEALBEARER_W = 43, SEALBEARER_H = 50;
inline constexpr int WARDEN_W = 58, WARDEN_H = 76;
inline constexpr int CIVILIAN_W = 24, CIVILIAN_H = 32;
inline constexpr int SHEPHERD_W = 38, SHEPHERD_H = 26;
inline constexpr int ZHIYAN_W = 44, ZHIYAN_H = 30;
inline constexpr int CHARIOT_W = 96, CHARIOT_H = 44;
inline constexpr int PLATE_W = 480, PLATE_H = 270;  // background plates repeat every 480 px

#define ART_HERO(rig)                                                   \
    ArtStrip{"assets/sprites/heroes/" rig "_idle_4.png", 4, HERO_W, HERO_H},  \
    ArtStrip{"assets/sprites/heroes/" rig "_run_8.png", 8, HERO_W, HERO_H},   \
    ArtStrip{"assets/sprites/heroes/" rig "_jump_2.png", 2, HERO_W, HERO_H},  \
    ArtStrip{"assets/sprites/heroes/" rig "_fire_3.png", 3, HERO_W, HERO_H},  \
    ArtStrip{"assets/sprites/heroes/" rig "_hurt_2.png", 2, HERO_W, HERO_H},  \
    ArtStrip{"assets/sprites/heroes/" rig "_death_4.png", 4, HERO_W, HERO_H}, \
    ArtStrip{"assets/sprites/heroes/" rig "_combo_6.png", 6, HERO_W, HERO_H}, \
    ArtStrip{"assets/sprites/heroes/" rig "_idle_2.png", 2, HERO_W, HERO_H},  \
    ArtStrip{"assets/sprites/heroes/" rig "_run_4.png", 4, HERO_W, HERO_H},   \
    ArtStrip{"assets/sprites/heroes/" rig "_death_2.png", 2, HERO_W, HERO_H}
#define ART_HOLLOWED(rig)                                                              \
    ArtStrip{"assets/sprites/clergy/hollowed_" rig "_idle_2.png", 2, HERO_W, HERO_H}, \
    ArtStrip{"assets/sprites/clergy/hollowed_" rig "_run_4.png", 4, HERO_W, HERO_H},  \
    ArtStrip{"assets/sprites/clergy/hollowed_" rig "_death_2.png", 2, HERO_W, HERO_H}
#define ART_ACOLYTE(breed)                                                                     \
    ArtStrip{"assets/sprites/clergy/acolyte_" breed "drift_2.png", 2, ACOLYTE_W, ACOLYTE_H}, \
    ArtStrip{"assets/sprites/clergy/acolyte_" breed "cast_3.png", 3, ACOLYTE_W, ACOLYTE_H},  \
    ArtStrip{"assets/sprites/clergy/acolyte_" breed "death_3.png", 3, ACOLYTE_W, ACOLYTE_H}
#define ART_CASTER(kind)                                                              \
    ArtStrip{"assets/sprites/clergy/" kind "_idle_2.png", 2, CASTER_W, CASTER_H},  \
    ArtStrip{"assets/sprites/clergy/" kind "_cast_3.png", 3, CASTER_W, CASTER_H},  \
    ArtStrip{"assets/sprites/clergy/" kind "_death_3.png", 3, CASTER_W, CASTER_H}
#define ART_CIVILIAN(craft)                                                                  \
    ArtStrip{"assets/sprites/civilians/" craft "_idle_2.png", 2, CIVILIAN_W, CIVILIAN_H}, \
    ArtStrip{"assets/sprites/civilians/" craft "_run_4.png", 4, CIVILIAN_W, CIVILIAN_H}
#define ART_PLATES(prefix)                                                      \
    ArtStrip{"assets/backgrounds/" prefix "_sky.png", 1, PLATE_W, PLATE_H}, \
    ArtStrip{"assets/backgrounds/" prefix "_far.png", 1, PLATE_W, PLATE_H}, \
    ArtStrip{"assets/backgrounds/" prefix "_mid.png", 1, PLATE_W, PLATE_H}

inline constexpr auto ART_STRIPS = std::to_array<ArtStrip>({
    // Heroes: the playable rigs, and the short strips that captives, hollowed and cards use.
    ART_HERO("gordafarid"),
    ART_HERO("arda"),

    // Terrain atlases (8 by 4 cells of 16 px) and the parallax plates of every zone and biome.
    {"assets/tiles/mission1_gold.png", 1, 128, 64},
    {"assets/tiles/mission1_cold.png", 1, 128, 64},
    ART_PLATES("m1"),
    ART_PLATES("m1_gold"),
    ART_PLATES("m1_cold"),
    ART_PLATES("m1_shrine"),
    ART_PLATES("sistan_desert"),
    ART_PLATES("lut_desert"),
    ART_PLATES("makran_coast"),
    ART_PLATES("yazd_plateau"),
    ART_PLATES("achaemenid_stone"),
    ART_PLATES("zagros_highland"),
});

#undef ART_HERO
#undef ART_HOLLOWED
#undef ART_ACOLYTE
#undef ART_CASTER
#undef ART_CIVILIAN
#undef ART_PLATES

}  // namespace art
