#pragma once
// The floating clergy: a hooded robe with a wax mask, bell sleeves and green fire in the hands,
// drawn from a pose like the people of the rig in figure.hpp. Faces right.
#include <array>

#include "tools/art/figure.hpp"

namespace art {

enum class Hat { HOOD, MITRE, COWL };

struct RobedLook {
    Ramp robe, hood, stole;
    Hat hat = Hat::HOOD;
    float scale = 1.0f;
    float width = 8.0f;    // half-width of the hem at scale 1
    bool lantern = false;  // a lobber's pot of green fire on a chain
};

struct RobedPose {
    V head{16.0f, 20.0f};                    // centre of the mask
    float hem = 50.0f;                       // lowest row of the robe
    float lean = 0.0f;                       // px the head leads the hem
    std::array<float, 2> upper{0.3f, 0.5f};  // sleeve angles from straight down, toward the facing
    std::array<float, 2> fore{0.6f, 0.9f};
    std::array<float, 2> fire{0.0f, 0.0f};  // green flame in each hand, 0 (none) to about 1.5
    float hem_phase = 0.0f;                 // moves the ragged hem
    float collapse = 0.0f;                  // 0 standing, 1 an empty robe on the ground
    bool mask_on = true;
    float mask_tilt = 0.0f;
};

void draw_robed(Sketch& s, const RobedLook& look, const RobedPose& pose);
// A flame of green fire whose foot is at `base`, `size` 1 about 5 by 8 px.
void green_flame(Sketch& s, V base, float size, float sway);
// A wax mask centred at c (about 6 by 7 px at scale 1).
void wax_mask(Sketch& s, V c, float scale, float tilt);

}  // namespace art
