#pragma once
// Materials of the two halves of a mission, and the look of each zone's parallax plates.
#include <vector>

#include "tools/art/paint.hpp"

namespace art {

struct Theme {
    bool cold = false;
    Ramp earth, grass, mud, stone, wall, glaze, accent, flame, tree, trunk, water, banner;
};
Theme theme(bool cold);

// One zone or biome: its sky, its far band and its near band.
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
};
const std::vector<PlateTheme>& plate_themes();

// One band of a zone's plates: 0 the sky, 1 the far band, 2 the near band (transparent above
// its skyline). Any width; the bands repeat every PLATE_W px.
void paint_plate(Image& img, const PlateTheme& t, int band);

}  // namespace art
