/*
 * Times a lunge, tests whether it strikes, and flies a shoved body. begin_lunge stores the
 * duration and direction that tick_lunge and strikes then read; begin_shove cancels a lunge, and
 * fly moves the body one step per call.
 */
#include "src/actors/enemies/lunge_core.hpp"

#include "engine/physics/character_body_2d.hpp"

using engine::Vector2;

void LungeCore::begin_lunge(Vector2 offset, float seconds) {
    _tell = 0;
    _lunging = true;
    _lunge_t = seconds;
    _lunge_time = seconds;
    _lunge_dir = offset.normalized();
}

bool LungeCore::tick_lunge(float step) {
    if (!_lunging || !ClergyKit::count_down(_lunge_t, step)) return false;
    _lunging = false;
    return true;
}

bool LungeCore::strikes(Vector2 offset, const StrikeRule& rule) const {
    if (!_lunging) return false;
    // Time since the start: a 0.5 s lunge with 0.3 s left is 0.2 s in.
    if (_lunge_time - _lunge_t > rule.window + ClergyKit::TIMER_SLACK) return false;
    if (offset.length() > rule.contact) return false;
    // The dot product of unit vectors is 1 straight ahead and 0 at right angles.
    return offset.normalized().dot(_lunge_dir) > rule.facing;
}

void LungeCore::begin_shove(Vector2 impulse, float seconds) {
    _shove_v = impulse;
    _shove_t = seconds;
    _lunging = false;
    _tell = 0;
}

bool LungeCore::fly(engine::CharacterBody2D& body, float step, const FlightRule& rule, float& resting_height) {
    const bool ran_out = ClergyKit::count_down(_shove_t, step);
    _shove_v.y += rule.gravity * step;
    body.velocity = _shove_v;
    body.move_and_slide();
    // What the slide stopped stays stopped: a shove into a wall does not carry on past it.
    _shove_v = body.velocity;
    const float y = body.global_position().y;
    // True reports a fall past the kill line, not the end of the shove.
    if (y > rule.kill_y) {
        _shove_t = 0.0f;
        return true;
    }
    if (ran_out) resting_height = y;
    return false;
}
