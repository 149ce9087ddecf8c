/*
 * Picks one aim source per step by fixed priority, touch, then keys or stick, then mouse, and
 * reduces it to one of eight unit vectors. ensure_actions binds the actions that resolve reads.
 * resolve also advances the touch and mouse timers and stores the outcome that the header's
 * accessors return, so it should run once per step before they are read.
 */
#include "src/actors/player/aim_input.hpp"

#include <cmath>

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "src/lib/touch_env.hpp"

using engine::InputBinding;
using engine::Vector2;

void AimInput::ensure_actions(engine::InputMap& map) {
    for (const KeyEntry& m : MOVEMENT_ARROWS) {
        if (!map.has_action(m.action)) continue;
        for (const InputBinding& b : map.action_bindings(m.action))
            if (b.kind == InputBinding::Kind::PHYSICAL_KEY && b.code == static_cast<int32_t>(m.key))
                map.action_erase_binding(m.action, b);
    }
    for (const KeyEntry& a : AIM_ACTIONS) {
        map.add_action(a.action, STICK_MIN);  // does nothing to an action that exists
        map.action_add_binding(a.action, InputBinding::physical_key(a.key));
    }
    // This loop adds bindings only, so it relies on the loop above having made the actions.
    for (const StickEntry& s : AIM_STICK) map.action_add_binding(s.action, InputBinding::pad_axis(s.axis, s.direction));
}

Vector2 AimInput::snap(Vector2 raw) {
    // Exact unit vectors, so that a snapped aim compares equal step after step.
    constexpr float D = 0.70710678f;
    // clang-format off
    static constexpr std::array<Vector2, DIRECTIONS> UNITS = {{
        {1, 0}, {D, D}, {0, 1}, {-D, D}, {-1, 0}, {-D, -D}, {0, -1}, {D, -D},
    }};
    // clang-format on
    if (raw.length_squared() < 0.01f * 0.01f) return {1.0f, 0.0f};
    const float octant = std::atan2(raw.y, raw.x) / (engine::PI / 4.0f);
    // std::round sends a half-way angle away from zero: the larger absolute angle.
    const int k = static_cast<int>(std::round(octant));
    // k runs from -4 to 4, and posmod wraps the negatives onto the table. For (1, -1) the angle is
    // -45°, k is -1 and the index 7, which is up and right.
    return UNITS[static_cast<size_t>(engine::posmod(k, DIRECTIONS))];
}

void AimInput::set_touch(Vector2 v) {
    _touch = v;
    _touch_age = 0.0;
}

void AimInput::clear_touch() {
    _touch = {};
    _touch_age = 999.0;
}

Vector2 AimInput::resolve(const engine::Input& input, double delta, Vector2 from, Vector2 mouse, Vector2 screen_mouse,
                          int facing) {
    _touch_age += delta;
    // The first position seen counts as no movement, so the mouse does not aim until it really
    // moves. Canvas coordinates are compared because a moving camera would shift the world
    // position under a still mouse.
    if (!_last_mouse) _last_mouse = screen_mouse;
    // The stored position changes only past this 1 px threshold, so slow drift adds up until it
    // counts.
    if (_last_mouse->distance_squared_to(screen_mouse) > 1.0f) {
        _last_mouse = screen_mouse;
        _mouse_idle = 0.0;
    } else {
        _mouse_idle += delta;
    }

    Vector2 raw;
    _facing_live = false;
    // Opposite directions at equal strength cancel, leaving the turn to the next source.
    const Vector2 keys{input.action_strength("aim_right") - input.action_strength("aim_left"),
                       input.action_strength("aim_down") - input.action_strength("aim_up")};
    if (_touch_age < TOUCH_HOLD && _touch.length_squared() > TOUCH_MIN * TOUCH_MIN) {
        raw = _touch;
        // A touch vector 0.1 s old still aims but may no longer turn the hero.
        _facing_live = _touch_age < TOUCH_LIVE;
    } else if (keys.length_squared() > STICK_MIN * STICK_MIN) {
        raw = keys;
        _facing_live = true;
    } else if (!TouchEnv::available() && _mouse_idle < MOUSE_IDLE_TIMEOUT) {
        raw = mouse - from;
        _facing_live = true;
    }

    // Tested apart from snap, which answers right for a near-zero vector; a step without aim must
    // follow facing instead.
    _live = raw.length_squared() > 0.01f * 0.01f;
    _current = _live ? snap(raw) : Vector2{static_cast<float>(facing), 0.0f};
    return _current;
}
