// The zones of the first mission and the biomes of the campaign, one row each.
#include "tools/art/world.hpp"

namespace art {

const std::vector<PlateTheme>& plate_themes() {
    // clang-format off
    using I = UiInk;
    using S = Scenery;
    static const std::vector<PlateTheme> themes = {
        // Before dawn at the start of the first mission: deep blue over a saffron rim.
        {"m1", {I::ENV_PREDAWN, I::LAPIS_DEEP, I::ASH, I::ENV_DAWN, I::SAFFRON}, 200, 360, 196, 10,
         I::GOLD_LIGHT, I::SAFFRON, I::ENV_DAWN, I::ASH, 6, true,
         {I::INK, I::ENV_PREDAWN, I::ASH_DEEP, I::ASH}, 178, 16, 3, 7,
         {I::INK, I::INK, I::OXBLOOD, I::LEATHER}, 206, 10, 4, 9, 6, 0,
         {I::INK, I::INK, I::ENV_PREDAWN, I::TURQUOISE}, false, 0, 11},
        // The gold half: a warm morning over mudbrick towns and palms.
        {"m1_gold", {I::ENV_DAWN, I::SAFFRON, I::GOLD, I::GOLD_LIGHT}, 190, 120, 70, 14,
         I::FLASH, I::GOLD_LIGHT, I::GOLD_LIGHT, I::ENV_DAWN, 8, false,
         {I::LEATHER, I::MUDBRICK, I::ENV_DAWN, I::GOLD_LIGHT}, 170, 18, 2, 8,
         {I::OXBLOOD, I::LEATHER, I::MUDBRICK, I::SAFFRON}, 204, 10, 3, 7, 7, 0,
         {I::ENV_PREDAWN, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 2, 21},
        // Past the seam: ash sky, a pale cold disc, broken ruins and dead trees.
        {"m1_cold", {I::VOID, I::ASH_DEEP, I::ASH, I::ASH_LIGHT}, 210, 300, 60, 9,
         I::BONE, I::ASH_LIGHT, I::ASH_LIGHT, I::ASH_DEEP, 5, false,
         {I::VOID, I::VOID, I::ASH_DEEP, I::ASH}, 176, 22, 3, 6,
         {I::VOID, I::VOID, I::VOID, I::ASH_DEEP}, 208, 12, 5, 5, 0, 8,
         {I::VOID, I::VOID, I::ASH_DEEP, I::ASH}, true, 3, 31},
        // The shrine: black sky, green fire on a ziggurat.
        {"m1_shrine", {I::VOID, I::VOID, I::ENV_PREDAWN, I::ASH_DEEP, I::VIOLET}, 230, 240, 40, 6,
         I::GREEN, I::ASH_DEEP, I::ASH_DEEP, I::VOID, 3, true,
         {I::VOID, I::VOID, I::ASH_DEEP, I::VIOLET}, 168, 28, 1, 4,
         {I::VOID, I::VOID, I::VOID, I::ASH_DEEP}, 206, 8, 6, 6, 0, 4,
         {I::VOID, I::VOID, I::ASH_DEEP, I::ASH}, true, 3, 41},
        // Sistan: wide pale dunes under a bleached sky.
        {"sistan_desert", {I::ENV_DAWN, I::GOLD, I::GOLD_LIGHT, I::PARCHMENT}, 180, 400, 60, 12,
         I::FLASH, I::GOLD_LIGHT, I::PARCHMENT, I::GOLD_LIGHT, 3, false,
         {I::SAFFRON, I::SAFFRON, I::GOLD, I::GOLD_LIGHT}, 180, 20, 2, 3,
         {I::LEATHER, I::SAFFRON, I::GOLD, I::GOLD_LIGHT}, 212, 14, 3, 2, 0, 0,
         {I::INK, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 0, 51},
        // Lut: the red wind-cut ridges at dusk.
        {"lut_desert", {I::OXBLOOD, I::CRIMSON, I::FLAME, I::SAFFRON}, 190, 80, 150, 16,
         I::GOLD_LIGHT, I::SAFFRON, I::FLAME, I::CRIMSON, 4, false,
         {I::INK, I::OXBLOOD, I::CRIMSON, I::FLAME}, 168, 30, 5, 0,
         {I::INK, I::INK, I::OXBLOOD, I::CRIMSON}, 208, 18, 7, 0, 0, 3,
         {I::INK, I::INK, I::OXBLOOD, I::CRIMSON}, false, 0, 61},
        // The Lut's citadel by night: the same ridges under the moon and the stars.
        {"n04", {I::VOID, I::ENV_PREDAWN, I::ASH_DEEP, I::OXBLOOD}, 190, 360, 56, 9,
         I::BONE, I::ASH_LIGHT, I::ASH, I::ASH_DEEP, 3, true,
         {I::INK, I::OXBLOOD, I::CRIMSON, I::FLAME}, 168, 30, 5, 0,
         {I::INK, I::INK, I::OXBLOOD, I::CRIMSON}, 208, 18, 7, 0, 0, 3,
         {I::INK, I::INK, I::OXBLOOD, I::CRIMSON}, false, 0, 63, -1,
         {}, {}, 0b001},
        // Makran: sea and cliffs.
        {"makran_coast", {I::LAPIS, I::TURQUOISE, I::BONE, I::GOLD_LIGHT}, 170, 330, 80, 11,
         I::FLASH, I::GOLD_LIGHT, I::BONE, I::ASH_LIGHT, 7, false,
         {I::LAPIS_DEEP, I::LAPIS_DEEP, I::LAPIS, I::TURQUOISE}, 184, 6, 4, 0,
         {I::INK, I::LEATHER, I::MUDBRICK, I::ENV_DAWN}, 204, 20, 2, 2, 5, 0,
         {I::ENV_PREDAWN, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 1, 71},
        // Yazd: windcatchers and domes on a high plain, a qanat's mounds across it and a fire
        // temple far off.
        {"yazd_plateau", {I::LAPIS, I::ENV_DAWN, I::GOLD, I::GOLD_LIGHT}, 190, 90, 60, 12,
         I::FLASH, I::GOLD_LIGHT, I::GOLD_LIGHT, I::ENV_DAWN, 5, false,
         {I::LEATHER, I::MUDBRICK, I::ENV_DAWN, I::GOLD_LIGHT}, 176, 12, 2, 10,
         {I::OXBLOOD, I::LEATHER, I::MUDBRICK, I::SAFFRON}, 206, 8, 3, 7, 2, 0,
         {I::ENV_PREDAWN, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 0, 81, -1,
         {}, {S::QANAT}, 0b111, {S::FIRE_TEMPLE}},
        // Achaemenid stone: the terrace, stairs and columns of the great halls under their
        // mountain at noon (Persepolis shows it as it is).
        {"achaemenid_stone", {I::LAPIS_DEEP, I::LAPIS, I::ENV_DAWN, I::GOLD_LIGHT}, 200, 380, 70, 10,
         I::FLASH, I::GOLD_LIGHT, I::BONE, I::ENV_DAWN, 5, false,
         {I::LEATHER, I::LEATHER, I::MUDBRICK, I::ENV_DAWN}, 140, 24, 2, 0,
         {I::LEATHER, I::MUDBRICK, I::ENV_DAWN, I::GOLD_LIGHT}, 216, 4, 3, 0, 0, 0,
         {I::ENV_PREDAWN, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 0, 91, -1,
         {S::TERRACE}, {S::FALLEN_COLUMNS}},
        // Pasargadae at dawn: the king's tomb alone on the plain before low hills.
        {"n07", {I::ENV_PREDAWN, I::LAPIS_DEEP, I::ENV_DAWN, I::SAFFRON, I::GOLD_LIGHT}, 195, 60, 166, 13,
         I::GOLD_LIGHT, I::SAFFRON, I::ENV_DAWN, I::ASH, 6, false,
         {I::ENV_PREDAWN, I::ASH_DEEP, I::ASH, I::ENV_DAWN}, 176, 12, 2, 0,
         {I::LEATHER, I::MUDBRICK, I::ENV_DAWN, I::GOLD_LIGHT}, 216, 4, 3, 0, 0, 0,
         {I::ENV_PREDAWN, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 0, 93, -1,
         {S::CYRUS_TOMB}, {}, 0b011},
        // Naqsh-e Rostam in the late afternoon: the tombs' cliff and the tower before it.
        {"n08", {I::LAPIS, I::ENV_DAWN, I::SAFFRON, I::GOLD}, 200, 420, 92, 11,
         I::GOLD_LIGHT, I::SAFFRON, I::GOLD_LIGHT, I::SAFFRON, 4, false,
         {I::OXBLOOD, I::LEATHER, I::MUDBRICK, I::SKIN_SHADE}, 178, 10, 3, 0,
         {I::LEATHER, I::MUDBRICK, I::ENV_DAWN, I::GOLD_LIGHT}, 216, 4, 3, 0, 0, 0,
         {I::ENV_PREDAWN, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 0, 95, -1,
         {S::ROCK_TOMBS}, {}, 0b011},
        // Zagros: grey rock capped with snow; crags and oaks on the brown slopes below.
        {"zagros_highland", {I::LAPIS_DEEP, I::LAPIS, I::TURQUOISE, I::BONE}, 180, 140, 50, 10,
         I::FLASH, I::BONE, I::BONE, I::ASH_LIGHT, 6, false,
         {I::ASH_DEEP, I::ASH_DEEP, I::ASH, I::BONE}, 150, 46, 3, 0,
         {I::OXBLOOD, I::LEATHER, I::MUDBRICK, I::ENV_DAWN}, 206, 14, 5, 0, 0, 0,
         {I::INK, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 0, 101, 132,
         {}, {S::CRAGS, S::OAKS}},
        // Behistun in the morning: the great rock with the king's relief over the road.
        {"n11", {I::LAPIS, I::TURQUOISE, I::BONE, I::PARCHMENT}, 190, 400, 60, 10,
         I::FLASH, I::BONE, I::BONE, I::ASH_LIGHT, 5, false,
         {I::ASH_DEEP, I::ASH_DEEP, I::ASH, I::BONE}, 170, 30, 3, 0,
         {I::OXBLOOD, I::LEATHER, I::MUDBRICK, I::ENV_DAWN}, 206, 14, 5, 0, 0, 0,
         {I::INK, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 0, 103, 150,
         {S::BEHISTUN}, {}, 0b011},
        // Ecbatana at dusk: the city of seven walls under the snows, the first stars out.
        {"n12", {I::VOID, I::ENV_PREDAWN, I::VIOLET, I::CRIMSON, I::SAFFRON}, 205, 120, 196, 12,
         I::GOLD, I::FLAME, I::CRIMSON, I::OXBLOOD, 4, true,
         {I::VOID, I::ASH_DEEP, I::ASH_DEEP, I::ASH_LIGHT}, 160, 40, 3, 0,
         {I::OXBLOOD, I::LEATHER, I::MUDBRICK, I::ENV_DAWN}, 206, 14, 5, 0, 0, 0,
         {I::INK, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 0, 105, 140,
         {S::SEVEN_WALLS}, {}, 0b011},
        // Harmozia at sunset: the red island across the strait, dhows and divers' skiffs; the sea
        // stands high, as the harbour's quay does.
        {"n10", {I::ENV_PREDAWN, I::VIOLET, I::CRIMSON, I::SAFFRON, I::GOLD_LIGHT}, 150, 150, 142, 14,
         I::GOLD_LIGHT, I::SAFFRON, I::SAFFRON, I::CRIMSON, 6, false,
         {I::LAPIS_DEEP, I::LAPIS_DEEP, I::LAPIS, I::TURQUOISE}, 146, 3, 4, 0,
         {I::INK, I::LEATHER, I::MUDBRICK, I::ENV_DAWN}, 204, 20, 2, 2, 5, 0,
         {I::ENV_PREDAWN, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 1, 73, -1,
         {S::RED_ISLAND, S::DHOWS}, {}, 0b011},
    };
    // clang-format on
    return themes;
}

}  // namespace art
