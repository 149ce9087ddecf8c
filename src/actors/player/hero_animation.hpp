#pragma once
// The hero's choice of animation for one physics step, as a function of its state, so the
// rules read and test apart from the body. The hero plays the answer on its AnimatedSprite2D.
#include <string_view>

// What the choice reads, each physics step.
struct HeroAnimState {
    bool hurt_flash = false;  // a shield hit's flash is running
    bool on_floor = true;
    bool rising = false;         // vertical velocity upward
    bool combo_flash = false;    // a melee combo frame is held
    bool combo_playing = false;  // and "combo" is the animation playing
    float axis = 0.0f;           // movement input, -1..1
    float speed_x = 0.0f;        // horizontal velocity, px/s
    bool fire_flash = false;     // a shot or swing just left
};

struct HeroAnimChoice {
    std::string_view animation;
    int frame = -1;  // a pose to hold; -1 lets the animation run
    float speed_scale = 1.0f;
    bool keep = false;  // leave whatever plays alone (the combo frame)
};

// First match wins: hurt; in the air the jump poses (0 rising, 1 falling); a held combo frame;
// running, faster with speed (up to 1.5); the fire pose; idle.
HeroAnimChoice choose_hero_animation(const HeroAnimState& s);
