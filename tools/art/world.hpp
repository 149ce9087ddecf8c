#pragma once
// Materials of the two halves of a mission, and the look of each zone's parallax plates.
#include <functional>
#include <vector>

#include "tools/art/paint.hpp"

namespace art {

struct Theme {
    bool cold = false;
    Ramp earth, grass, mud, stone, wall, glaze, accent, flame, tree, trunk, water, banner;
};
Theme theme(bool cold);

// Landmarks and growth that stand on a band after its buildings, each painted by its own
// painter in scenery.cpp.
enum class Scenery {
    TERRACE,         // the great halls' stone terrace: a double stair, columns, gates
    FALLEN_COLUMNS,  // near ground of the halls: broken shafts, drums, a fallen capital, steps
    CYRUS_TOMB,      // the stepped tomb alone on the plain, the palace's lone column
    ROCK_TOMBS,      // a cliff cut with four cross-shaped tombs, the stone tower before it
    CRAGS,           // grey rock standing out of the slope
    OAKS,            // round-crowned mountain oaks
    BEHISTUN,        // the great rock with the king's relief and its inscription
    SEVEN_WALLS,     // the hill city ringed by seven walls of seven colours
    QANAT,           // a line of qanat shaft mounds across the plain
    FIRE_TEMPLE,     // a domed fire temple far off on its hill
    RED_ISLAND,      // the red island rising from the sea
    DHOWS,           // lateen-sailed boats and the divers' skiffs on the water
};
// `ground` gives the band's ground line at a column, which the scenery stands on.
void paint_scenery(Image& img, Scenery what, const std::function<float(int)>& ground, uint32_t seed);

// One zone or biome: its sky, its far band and its near band. A level's own row (prefix "n08")
// writes only the bands it changes; the game shows its biome's for the others.
struct PlateTheme {
    const char* prefix;
    std::vector<Color> sky;  // top to horizon
    int horizon;             // row where the sky ramp ends
    float sun_x, sun_y, sun_r;
    Color sun, sun_halo, cloud, cloud_shadow;
    int clouds;
    bool stars;
    Ramp far;
    int far_base;
    float far_amp;
    int far_periods, far_buildings;
    Ramp mid;
    int mid_base;
    float mid_amp;
    int mid_periods, mid_buildings;
    int palms, dead_trees;
    Ramp leaf;
    bool green_glints;
    int kind;  // which buildings come first on the skyline
    uint32_t seed;
    int snow_line = -1;  // far peaks above this row are capped with snow (-1: none)
    std::vector<Scenery> far_scenery = {}, mid_scenery = {};
    int bands = 0b111;                      // bit b set: this row writes band b
    std::vector<Scenery> sky_scenery = {};  // on the horizon, behind everything
};
const std::vector<PlateTheme>& plate_themes();

// One band of a zone's plates: 0 the sky, 1 the far band, 2 the near band (transparent above
// its skyline). Any width; the bands repeat every PLATE_W px.
void paint_plate(Image& img, const PlateTheme& t, int band);

}  // namespace art
