/*
 * The order of the tests is the priority, so the fire pose shows only on the floor with no axis
 * held, and a run at half RUN_SPEED plays at scale 0.5.
 */
#include "src/actors/player/hero_animation.hpp"

#include <algorithm>
#include <cmath>

#include "src/actors/player/player.hpp"

HeroAnimChoice choose_hero_animation(const HeroAnimState& s) {
    if (s.hurt_flash) return {"hurt"};
    if (!s.on_floor) return {"jump", s.rising ? 0 : 1};
    if (s.combo_flash && s.combo_playing) return {"combo", -1, 1.0f, true};
    if (s.axis != 0.0f)
        return {"run", -1, std::min(std::abs(s.speed_x) / Player::RUN_SPEED, Player::RUN_ANIM_SCALE_MAX)};
    if (s.fire_flash) return {"fire"};
    return {"idle"};
}
