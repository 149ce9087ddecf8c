#pragma once
// AimInput: turns the competing aim sources (a touch vector, the aim keys or right stick, the
// mouse, or nothing) into one of eight directions each physics step, and says whether that aim
// may turn the hero around. It also adds the aim actions to the input map. The hero owns one;
// the touch self-check makes its own.
#include <array>
#include <optional>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/input/keys.hpp"

namespace engine {
class Input;
class InputMap;
}  // namespace engine

class AimInput {
public:
    using Vector2 = engine::Vector2;

    static constexpr int DIRECTIONS = 8;               // every 45°
    static constexpr double TOUCH_HOLD = 0.2;          // s: a touch vector aims this long after it was set
    static constexpr double TOUCH_LIVE = 0.05;         // s: younger than this it may also turn the hero
    static constexpr float TOUCH_MIN = 0.35f;          // a touch vector must be longer than this
    static constexpr float STICK_MIN = 0.3f;           // aim keys or stick; also the new actions' dead zone
    static constexpr double MOUSE_IDLE_TIMEOUT = 3.0;  // s: the mouse aims only if it moved within this

    struct KeyEntry {
        std::string_view action;
        engine::Scancode key;
    };
    struct StickEntry {
        std::string_view action;
        engine::PadAxis axis;
        int direction;
    };
    static constexpr std::array<KeyEntry, 4> AIM_ACTIONS = {{
        {"aim_left", engine::Scancode::LEFT},
        {"aim_right", engine::Scancode::RIGHT},
        {"aim_up", engine::Scancode::UP},
        {"aim_down", engine::Scancode::DOWN},
    }};
    static constexpr std::array<StickEntry, 4> AIM_STICK = {{
        {"aim_left", engine::PadAxis::RIGHT_X, -1},
        {"aim_right", engine::PadAxis::RIGHT_X, +1},
        {"aim_up", engine::PadAxis::RIGHT_Y, -1},
        {"aim_down", engine::PadAxis::RIGHT_Y, +1},
    }};
    // The arrow keys belong to aiming: they are taken off these movement actions.
    static constexpr std::array<KeyEntry, 4> MOVEMENT_ARROWS = {{
        {"move_left", engine::Scancode::LEFT},
        {"move_right", engine::Scancode::RIGHT},
        {"jump", engine::Scancode::UP},
        {"prone", engine::Scancode::DOWN},
    }};

    // Takes the arrows off the movement actions, makes the missing aim actions (dead zone
    // STICK_MIN; an existing one keeps its own) and gives each its arrow key and right-stick
    // direction. Repeating it adds nothing.
    static void ensure_actions(engine::InputMap& map);

    // The unit vector at the multiple of 45° nearest to `raw`'s angle (y down, so (0, -1) is
    // up); exactly half-way goes to the larger absolute angle. Shorter than 0.01: (1, 0).
    static Vector2 snap(Vector2 raw);

    // A touch vector that aims for TOUCH_HOLD from now.
    void set_touch(Vector2 v);
    void clear_touch();

    // One step of aim, `delta` s: `from` is where the shot leaves (world px), `mouse` the mouse
    // in the world, `screen_mouse` on the canvas, `facing` ±1 (the answer when nothing aims).
    Vector2 resolve(const engine::Input& input, double delta, Vector2 from, Vector2 mouse, Vector2 screen_mouse,
                    int facing);

    bool is_live() const { return _live; }
    bool has_facing_authority() const { return _live && _facing_live; }
    Vector2 current() const { return _current; }

private:
    bool _live = false;
    bool _facing_live = false;
    Vector2 _touch;
    double _touch_age = 999.0;
    std::optional<Vector2> _last_mouse;
    double _mouse_idle = 999.0;
    Vector2 _current{1.0f, 0.0f};
};
