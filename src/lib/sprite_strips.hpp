#pragma once
// SpriteStrips: cuts a sprite strip (one image of N equal frames side by side, left to right,
// its file named with an underscore and N before the extension: "run_8.png") into the frames
// of one named animation. Static and stateless; every animated sprite of the game is cut here.
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

class SpriteStrips {
public:
    // The image's width divided by N, cut to a whole number of pixels; 0 for N below 1.
    static int frame_width(int image_width, int frame_count);
    // The N frame regions of a strip, left to right: frame i is x = i * frame_width, y = 0,
    // frame_width wide and the image's full height. Columns past N whole frames are never
    // shown. Empty for N below 1 or an empty image.
    static std::vector<engine::Rect2> frame_regions(int image_width, int image_height, int frame_count);
};
