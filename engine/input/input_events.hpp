#pragma once
// The concrete input events the scene tree delivers (_input, then _unhandled_input; a node that
// consumes one calls set_handled()). Positions: `window_position` is in window points as the
// device reported them; `position` is in canvas pixels and `world_position` in world pixels,
// both filled in by Input::parse_event from its transforms.
#include <cstdint>
#include <string>

#include "engine/core/input_event.hpp"
#include "engine/core/math.hpp"
#include "engine/input/keys.hpp"

namespace engine {

// A key going down, repeating (echo) or coming up. Echoes are the keyboard's auto-repeat:
// the key was already down, so they never count as a new press of an action.
class InputEventKey : public InputEvent {
public:
    InputEventKey() = default;
    InputEventKey(Scancode s, Keycode k, bool down, bool is_echo = false)
        : scancode(s), keycode(k), pressed(down), echo(is_echo) {}
    Scancode scancode = Scancode::UNKNOWN;  // the physical key
    Keycode keycode = Keycode::UNKNOWN;     // what the layout makes of it
    bool pressed = false;
    bool echo = false;
};

class InputEventPadButton : public InputEvent {
public:
    InputEventPadButton() = default;
    InputEventPadButton(int dev, PadButton b, bool down) : device(dev), button(b), pressed(down) {}
    int device = 0;
    PadButton button = PadButton::A;
    bool pressed = false;
};

class InputEventPadAxis : public InputEvent {
public:
    InputEventPadAxis() = default;
    InputEventPadAxis(int dev, PadAxis a, float v) : device(dev), axis(a), value(v) {}
    int device = 0;
    PadAxis axis = PadAxis::LEFT_X;
    float value = 0.0f;  // -1..1 (triggers 0..1)
};

// A gamepad came or went. On disconnection its held buttons and axes are let go first.
class InputEventPadConnection : public InputEvent {
public:
    InputEventPadConnection() = default;
    InputEventPadConnection(int dev, bool is_connected, std::string pad_name = {})
        : device(dev), connected(is_connected), name(std::move(pad_name)) {}
    int device = 0;
    bool connected = false;
    std::string name;
};

class InputEventMouseButton : public InputEvent {
public:
    MouseButton button = MouseButton::LEFT;
    bool pressed = false;
    bool double_click = false;
    float factor = 1.0f;  // wheel notches carried by a wheel press
    Vector2 window_position;
    Vector2 position;
    Vector2 world_position;
    uint32_t button_mask = 0;  // buttons held after this event (mouse_button_mask bits)
};

class InputEventMouseMotion : public InputEvent {
public:
    Vector2 window_position;
    Vector2 window_relative;
    Vector2 position;
    Vector2 relative;  // canvas pixels moved since the previous motion
    Vector2 world_position;
    uint32_t button_mask = 0;
};

// A finger touching down or lifting. `index` is the finger's slot: the lowest index free when
// it touched down, kept until it lifts, so two fingers never share one.
class InputEventTouch : public InputEvent {
public:
    int index = 0;
    bool pressed = false;
    Vector2 window_position;
    Vector2 position;
};

// A finger moving while down.
class InputEventDrag : public InputEvent {
public:
    int index = 0;
    Vector2 window_position;
    Vector2 window_relative;
    Vector2 position;
    Vector2 relative;  // canvas pixels
};

}  // namespace engine
