#pragma once
// InputInjector: hands synthetic device events to a tree's Input as if a keyboard, gamepad,
// mouse or finger had made them (tests, and scripted self-checks inside the running game).
// Positions are window points, as a device reports them; canvas_point() turns a canvas point
// into one. Each call returns whether some node handled the event.
#include <map>
#include <string>

#include "engine/core/math.hpp"
#include "engine/input/keys.hpp"

namespace engine {

class SceneTree;
class Input;

class InputInjector {
public:
    explicit InputInjector(SceneTree& tree);

    // A key with the keycode a US layout gives it; key_as() names the layout's keycode.
    bool key(Scancode key, bool pressed, bool echo = false);
    bool key_as(Scancode key, Keycode layout_key, bool pressed, bool echo = false);
    bool pad_button(PadButton button, bool pressed, int device = 0);
    bool pad_axis(PadAxis axis, float value, int device = 0);
    bool pad_connection(int device, bool connected, const std::string& name = "Test Pad");
    bool mouse_button(MouseButton button, bool pressed, Vector2 window_point);
    // A wheel notch: the press and release of a wheel button at the mouse's position.
    void mouse_wheel(MouseButton wheel, float notches = 1.0f);
    bool mouse_motion(Vector2 window_point);
    bool finger_down(int index, Vector2 window_point);
    bool finger_up(int index, Vector2 window_point);
    bool finger_drag(int index, Vector2 window_point);  // motion since this finger's last point

    Vector2 canvas_point(Vector2 canvas) const;

    // The keycode of a physical key on a US layout.
    static Keycode us_layout_keycode(Scancode key);

private:
    bool touch(int index, bool pressed, Vector2 window_point);

    Input& _input;
    Vector2 _mouse;
    std::map<int, Vector2> _fingers;
};

}  // namespace engine
