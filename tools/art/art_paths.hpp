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
// The intro's striding heroes: half again life size, soles 2 px above the frame's centre, so a
// hero placed at y 190 stands on the hall's floor (y 186 of the title's wall), clear of the
// caption under it.
inline constexpr int STEP_W = 64, STEP_H = 128;
// The wordmarks: 312 px wide (the intro shows them from x 84 on the canvas), low enough to stand
// over the title's toggles.
inline constexpr int WORDMARK_W = 312, WORDMARK_H = 28;

#define ART_HERO(rig)                                                                      \
    ArtStrip{"assets/sprites/heroes/" rig "_idle_4.png", 4, HERO_W, HERO_H},               \
        ArtStrip{"assets/sprites/heroes/" rig "_run_8.png", 8, HERO_W, HERO_H},            \
        ArtStrip{"assets/sprites/heroes/" rig "_jump_2.png", 2, HERO_W, HERO_H},           \
        ArtStrip{"assets/sprites/heroes/" rig "_fire_3.png", 3, HERO_W, HERO_H},           \
        ArtStrip{"assets/sprites/heroes/" rig "_hurt_2.png", 2, HERO_W, HERO_H},           \
        ArtStrip{"assets/sprites/heroes/" rig "_death_4.png", 4, HERO_W, HERO_H},          \
        ArtStrip{"assets/sprites/heroes/" rig "_combo_6.png", 6, HERO_W, HERO_H},          \
        ArtStrip{"assets/sprites/heroes/" rig "_idle_2.png", 2, HERO_W, HERO_H},           \
        ArtStrip{"assets/sprites/heroes/" rig "_run_4.png", 4, HERO_W, HERO_H}, ArtStrip { \
        "assets/sprites/heroes/" rig "_death_2.png", 2, HERO_W, HERO_H                     \
    }
#define ART_HOLLOWED(rig)                                                                           \
    ArtStrip{"assets/sprites/clergy/hollowed_" rig "_idle_2.png", 2, HERO_W, HERO_H},               \
        ArtStrip{"assets/sprites/clergy/hollowed_" rig "_run_4.png", 4, HERO_W, HERO_H}, ArtStrip { \
        "assets/sprites/clergy/hollowed_" rig "_death_2.png", 2, HERO_W, HERO_H                     \
    }
#define ART_ACOLYTE(breed)                                                                                 \
    ArtStrip{"assets/sprites/clergy/acolyte_" breed "drift_2.png", 2, ACOLYTE_W, ACOLYTE_H},               \
        ArtStrip{"assets/sprites/clergy/acolyte_" breed "cast_3.png", 3, ACOLYTE_W, ACOLYTE_H}, ArtStrip { \
        "assets/sprites/clergy/acolyte_" breed "death_3.png", 3, ACOLYTE_W, ACOLYTE_H                      \
    }
#define ART_CASTER(kind)                                                                         \
    ArtStrip{"assets/sprites/clergy/" kind "_idle_2.png", 2, CASTER_W, CASTER_H},                \
        ArtStrip{"assets/sprites/clergy/" kind "_cast_3.png", 3, CASTER_W, CASTER_H}, ArtStrip { \
        "assets/sprites/clergy/" kind "_death_3.png", 3, CASTER_W, CASTER_H                      \
    }
#define ART_CIVILIAN(craft)                                                                          \
    ArtStrip{"assets/sprites/civilians/" craft "_idle_2.png", 2, CIVILIAN_W, CIVILIAN_H}, ArtStrip { \
        "assets/sprites/civilians/" craft "_run_4.png", 4, CIVILIAN_W, CIVILIAN_H                    \
    }
#define ART_PLATES(prefix)                                                                 \
    ArtStrip{"assets/backgrounds/" prefix "_sky.png", 1, PLATE_W, PLATE_H},                \
        ArtStrip{"assets/backgrounds/" prefix "_far.png", 1, PLATE_W, PLATE_H}, ArtStrip { \
        "assets/backgrounds/" prefix "_mid.png", 1, PLATE_W, PLATE_H                       \
    }

inline constexpr auto ART_STRIPS = std::to_array<ArtStrip>({
    // Heroes: the playable rigs, and the short strips that captives, hollowed and cards use.
    ART_HERO("gordafarid"),
    ART_HERO("arda"),

    // The clergy.
    ART_ACOLYTE(""),
    ART_ACOLYTE("rusher_"),
    ART_ACOLYTE("lobber_"),
    {"assets/sprites/clergy/assassin_run_4.png", 4, ACOLYTE_W, ACOLYTE_H},
    {"assets/sprites/clergy/assassin_death_4.png", 4, ACOLYTE_W, ACOLYTE_H},
    ART_CASTER("caster"),
    ART_CASTER("scribe"),
    {"assets/sprites/clergy/sealbearer_walk_3.png", 3, SEALBEARER_W, SEALBEARER_H},
    {"assets/sprites/clergy/sealbearer_block_2.png", 2, SEALBEARER_W, SEALBEARER_H},
    {"assets/sprites/clergy/sealbearer_stun_2.png", 2, SEALBEARER_W, SEALBEARER_H},
    {"assets/sprites/clergy/sealbearer_death_3.png", 3, SEALBEARER_W, SEALBEARER_H},
    {"assets/sprites/clergy/warden_idle_2.png", 2, WARDEN_W, WARDEN_H},
    {"assets/sprites/clergy/warden_cast_3.png", 3, WARDEN_W, WARDEN_H},
    {"assets/sprites/clergy/warden_summon_2.png", 2, WARDEN_W, WARDEN_H},
    {"assets/sprites/clergy/warden_sweep_3.png", 3, WARDEN_W, WARDEN_H},
    {"assets/sprites/clergy/warden_death_4.png", 4, WARDEN_W, WARDEN_H},
    ART_HOLLOWED("gordafarid"),
    ART_HOLLOWED("arda"),
    {"assets/sprites/clergy/hollowed_mask_1.png", 1, 10, 10},
    {"assets/sprites/clergy/hollowed_mask_break_4.png", 4, 16, 16},
    {"assets/sprites/clergy/nista_jamb_idle_2.png", 2, 48, 150},
    {"assets/sprites/clergy/nista_jamb_fall_3.png", 3, 48, 150},
    {"assets/sprites/clergy/nista_lintel_idle_2.png", 2, 464, 32},

    // Allies, vehicles and civilians.
    {"assets/sprites/allies/shepherd_run_4.png", 4, SHEPHERD_W, SHEPHERD_H},
    {"assets/sprites/allies/lion_run_4.png", 4, ZHIYAN_W, ZHIYAN_H},
    {"assets/sprites/allies/lion_attack_2.png", 2, ZHIYAN_W, ZHIYAN_H},
    {"assets/sprites/allies/lion_bark_2.png", 2, ZHIYAN_W, ZHIYAN_H},
    {"assets/sprites/vehicles/chariot_ride_4.png", 4, CHARIOT_W, CHARIOT_H},
    {"assets/sprites/vehicles/chariot_wreck_3.png", 3, CHARIOT_W, CHARIOT_H},
    ART_CIVILIAN("dancer"),
    ART_CIVILIAN("musician"),
    ART_CIVILIAN("poet"),
    ART_CIVILIAN("painter"),
    ART_CIVILIAN("singer"),
    ART_CIVILIAN("acrobat"),

    // Effects: one-shot strips, looping strips and the particle chips.
    {"assets/sprites/fx/explosion_6.png", 6, 48, 48},
    {"assets/sprites/fx/hit_spark_2.png", 2, 16, 16},
    {"assets/sprites/fx/muzzle_flash_3.png", 3, 16, 12},
    {"assets/sprites/fx/dust_puff_3.png", 3, 20, 14},
    {"assets/sprites/fx/green_cast_3.png", 3, 20, 20},
    {"assets/sprites/fx/water_splash_3.png", 3, 24, 16},
    {"assets/sprites/fx/naphtha_pool_3.png", 3, 24, 14},
    {"assets/sprites/fx/green_bolt_2.png", 2, 14, 8},
    {"assets/sprites/fx/beam_glow_2.png", 2, 16, 8},
    {"assets/sprites/fx/water_surface_2.png", 2, 16, 6},
    {"assets/sprites/fx/chip_ember.png", 1, 3, 3},
    {"assets/sprites/fx/chip_spark.png", 1, 3, 3},
    {"assets/sprites/fx/chip_dust.png", 1, 4, 4},
    {"assets/sprites/fx/chip_chunk.png", 1, 4, 4},
    {"assets/sprites/fx/chip_smoke.png", 1, 7, 7},
    {"assets/sprites/fx/chip_ceramic.png", 1, 4, 3},
    {"assets/sprites/fx/chip_soot.png", 1, 6, 6},
    {"assets/sprites/fx/chip_green.png", 1, 3, 3},
    {"assets/sprites/fx/chip_wax.png", 1, 3, 3},
    {"assets/sprites/fx/chip_drop.png", 1, 2, 3},
    {"assets/sprites/fx/chip_gold.png", 1, 3, 3},
    {"assets/sprites/fx/chip_bar.png", 1, 2, 6},
    {"assets/sprites/fx/chip_paw.png", 1, 5, 5},
    {"assets/sprites/fx/chip_mote.png", 1, 2, 2},

    // Props and the pickup icons.
    {"assets/sprites/props/captive_cage_2.png", 2, 28, 44},
    {"assets/sprites/props/flag_crab_2.png", 2, 22, 16},
    {"assets/sprites/props/flag_lion_3.png", 3, 22, 16},
    {"assets/sprites/props/chapar_station_2.png", 2, 24, 54},
    {"assets/sprites/props/amphora_3.png", 3, 16, 22},
    {"assets/sprites/props/amphora_shard_4.png", 4, 4, 4},
    {"assets/sprites/props/banner_2.png", 2, 16, 34},
    {"assets/sprites/props/false_wall_crack_1.png", 1, 16, 48},
    {"assets/sprites/props/reeds_sway_2.png", 2, 12, 24},
    {"assets/sprites/props/fissure_2.png", 2, 14, 24},
    {"assets/sprites/props/qanat_channel_2.png", 2, 16, 6},
    {"assets/sprites/props/qanat_roots_2.png", 2, 16, 18},
    {"assets/sprites/ui/pickups_4.png", 4, 16, 16},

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
    // Levels that share a biome: the bands each paints of its own (its hour, its landmark).
    {"assets/backgrounds/n04_sky.png", 1, PLATE_W, PLATE_H},
    {"assets/backgrounds/n07_sky.png", 1, PLATE_W, PLATE_H},
    {"assets/backgrounds/n07_far.png", 1, PLATE_W, PLATE_H},
    {"assets/backgrounds/n08_sky.png", 1, PLATE_W, PLATE_H},
    {"assets/backgrounds/n08_far.png", 1, PLATE_W, PLATE_H},
    {"assets/backgrounds/n10_sky.png", 1, PLATE_W, PLATE_H},
    {"assets/backgrounds/n10_far.png", 1, PLATE_W, PLATE_H},
    {"assets/backgrounds/n11_sky.png", 1, PLATE_W, PLATE_H},
    {"assets/backgrounds/n11_far.png", 1, PLATE_W, PLATE_H},
    {"assets/backgrounds/n12_sky.png", 1, PLATE_W, PLATE_H},
    {"assets/backgrounds/n12_far.png", 1, PLATE_W, PLATE_H},

    // The intro: its plates (centred on the canvas; the drifting ones wider, the panned one
    // taller) and the strips it scatters over them, placed by the centre of their frames.
    {"assets/ui/intro/plates/b2_sky.png", 1, PLATE_W, PLATE_H},
    {"assets/ui/intro/plates/b2_far.png", 1, 540, PLATE_H},
    {"assets/ui/intro/plates/b2_mid.png", 1, 600, PLATE_H},
    {"assets/ui/intro/plates/b4_earth.png", 1, PLATE_W, 600},
    {"assets/ui/intro/plates/b5_ranks.png", 1, PLATE_W, PLATE_H},
    {"assets/ui/intro/plates/b6_cold.png", 1, PLATE_W, PLATE_H},
    {"assets/ui/intro/plates/b6_gold.png", 1, PLATE_W, PLATE_H},
    {"assets/ui/intro/strips/candle_flame.png", 3, 7, 14},
    {"assets/ui/intro/strips/crowd_row.png", 1, 960, 32},
    {"assets/ui/intro/strips/clergy_sil.png", 2, 48, 96},
    {"assets/ui/intro/strips/eye_ignite.png", 2, 7, 3},
    {"assets/ui/intro/strips/farr_glint.png", 3, 7, 7},
    {"assets/ui/intro/strips/seam_crack.png", 6, 24, 540},
    {"assets/ui/intro/strips/hero_step_gordafarid.png", 4, STEP_W, STEP_H},
    {"assets/ui/intro/strips/hero_step_arda.png", 4, STEP_W, STEP_H},

    // The front screens, the HUD's warden card and the campaign map's plate (twice the map's
    // 420 by 210 world).
    {"assets/ui/title_bg.png", 1, PLATE_W, PLATE_H},
    {"assets/ui/wordmark.png", 1, WORDMARK_W, WORDMARK_H},
    {"assets/ui/wordmark_fa.png", 1, WORDMARK_W, WORDMARK_H},
    {"assets/ui/pub_mark.png", 1, 64, 16},
    {"assets/ui/pub_mark_fa.png", 1, 64, 16},
    {"assets/ui/pub_domain.png", 1, 22, 22},
    {"assets/ui/card_warden.png", 1, 56, 64},
    {"assets/ui/campaign_map_plate.png", 1, 840, 420},
});

#undef ART_HERO
#undef ART_HOLLOWED
#undef ART_ACOLYTE
#undef ART_CASTER
#undef ART_CIVILIAN
#undef ART_PLATES

}  // namespace art
