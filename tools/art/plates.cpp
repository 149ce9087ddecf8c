// The zones of the first mission and the biomes of the campaign, one row each.
#include "tools/art/world.hpp"

namespace art {

const std::vector<PlateTheme>& plate_themes() {
    // clang-format off
    using I = UiInk;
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
        // Makran: sea and cliffs.
        {"makran_coast", {I::LAPIS, I::TURQUOISE, I::BONE, I::GOLD_LIGHT}, 170, 330, 80, 11,
         I::FLASH, I::GOLD_LIGHT, I::BONE, I::ASH_LIGHT, 7, false,
         {I::LAPIS_DEEP, I::LAPIS_DEEP, I::LAPIS, I::TURQUOISE}, 184, 6, 4, 0,
         {I::INK, I::LEATHER, I::MUDBRICK, I::ENV_DAWN}, 204, 20, 2, 2, 5, 0,
         {I::ENV_PREDAWN, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 1, 71},
        // Yazd: windcatchers and domes on a high plain.
        {"yazd_plateau", {I::LAPIS, I::ENV_DAWN, I::GOLD, I::GOLD_LIGHT}, 190, 90, 60, 12,
         I::FLASH, I::GOLD_LIGHT, I::GOLD_LIGHT, I::ENV_DAWN, 5, false,
         {I::LEATHER, I::MUDBRICK, I::ENV_DAWN, I::GOLD_LIGHT}, 176, 12, 2, 10,
         {I::OXBLOOD, I::LEATHER, I::MUDBRICK, I::SAFFRON}, 206, 8, 3, 9, 2, 0,
         {I::ENV_PREDAWN, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 0, 81},
        // Achaemenid stone: terraces and columns of the great halls.
        {"achaemenid_stone", {I::LAPIS_DEEP, I::LAPIS, I::ENV_DAWN, I::GOLD_LIGHT}, 200, 380, 90, 10,
         I::FLASH, I::GOLD_LIGHT, I::BONE, I::ENV_DAWN, 5, false,
         {I::ASH_DEEP, I::ASH, I::ENV_DAWN, I::BONE}, 172, 10, 2, 12,
         {I::LEATHER, I::MUDBRICK, I::ENV_DAWN, I::GOLD_LIGHT}, 206, 6, 3, 10, 0, 0,
         {I::ENV_PREDAWN, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 2, 91},
        // Zagros: blue mountains capped with snow, oaks below.
        {"zagros_highland", {I::LAPIS_DEEP, I::LAPIS, I::TURQUOISE, I::BONE}, 180, 140, 50, 10,
         I::FLASH, I::BONE, I::BONE, I::ASH_LIGHT, 6, false,
         {I::ASH_DEEP, I::LAPIS_DEEP, I::LAPIS, I::BONE}, 150, 46, 3, 0,
         {I::INK, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, 204, 16, 6, 0, 4, 0,
         {I::INK, I::ENV_PREDAWN, I::TURQUOISE, I::GREEN}, false, 0, 101, 132},
    };
    // clang-format on
    return themes;
}

}  // namespace art
