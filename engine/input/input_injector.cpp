/*
 * Turns scripted calls into input events and feeds each one synchronously to the tree's Input,
 * then reads the event's handled flag back as the result. The last mouse point and the last point
 * of each finger that is down are kept between calls, because callers give absolute window points
 * while motion events also carry a relative step.
 */
#include "engine/input/input_injector.hpp"

#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"

namespace engine {

// Only a reference is kept, so the Input must outlive the injector.
InputInjector::InputInjector(SceneTree& tree) : _input(Input::of(tree)) {}

Keycode InputInjector::us_layout_keycode(Scancode key) {
    auto s = static_cast<int32_t>(key);
    // Letter scancodes run in alphabetical order, so the offset carries over: C is 6, 6 - 4 = 2,
    // and 'a' + 2 is 'c'.
    if (key >= Scancode::A && key <= Scancode::Z)
        return static_cast<Keycode>('a' + (s - static_cast<int32_t>(Scancode::A)));
    // Zero needs its own case below: its scancode follows 9, but its character precedes '1'.
    if (key >= Scancode::NUM_1 && key <= Scancode::NUM_9)
        return static_cast<Keycode>('1' + (s - static_cast<int32_t>(Scancode::NUM_1)));
    switch (key) {
        case Scancode::NUM_0:
            return Keycode::NUM_0;
        case Scancode::RETURN:
            return Keycode::RETURN;
        case Scancode::ESCAPE:
            return Keycode::ESCAPE;
        case Scancode::BACKSPACE:
            return Keycode::BACKSPACE;
        case Scancode::TAB:
            return Keycode::TAB;
        case Scancode::SPACE:
            return Keycode::SPACE;
        case Scancode::DELETE:
            return Keycode::DELETE;
        // Stays 0 rather than becoming the bare mask, since bindings treat code 0 as no key.
        case Scancode::UNKNOWN:
            return Keycode::UNKNOWN;
        // F1, scancode 58, becomes 58 | 1 << 30, which equals Keycode::F1.
        default:
            return static_cast<Keycode>(keycode_of_scancode(key));
    }
}

bool InputInjector::key(Scancode key, bool pressed, bool echo) {
    return key_as(key, us_layout_keycode(key), pressed, echo);
}

bool InputInjector::key_as(Scancode key, Keycode layout_key, bool pressed, bool echo) {
    InputEventKey ev(key, layout_key, pressed, echo);
    _input.parse_event(ev);
    return ev.is_handled();
}

bool InputInjector::pad_button(PadButton button, bool pressed, int device) {
    InputEventPadButton ev(device, button, pressed);
    _input.parse_event(ev);
    return ev.is_handled();
}

bool InputInjector::pad_axis(PadAxis axis, float value, int device) {
    InputEventPadAxis ev(device, axis, value);
    _input.parse_event(ev);
    return ev.is_handled();
}

bool InputInjector::pad_connection(int device, bool connected, const std::string& name) {
    InputEventPadConnection ev(device, connected, name);
    _input.parse_event(ev);
    return ev.is_handled();
}

bool InputInjector::mouse_button(MouseButton button, bool pressed, Vector2 window_point) {
    // A press elsewhere first sends the motion that brings the pointer there; whether that motion
    // was handled is not reported.
    if (window_point != _mouse) mouse_motion(window_point);
    InputEventMouseButton ev;
    ev.button = button;
    ev.pressed = pressed;
    ev.window_position = window_point;
    _input.parse_event(ev);
    return ev.is_handled();
}

void InputInjector::mouse_wheel(MouseButton wheel, float notches) {
    for (bool pressed : {true, false}) {
        InputEventMouseButton ev;
        ev.button = wheel;
        ev.pressed = pressed;
        ev.factor = notches;
        ev.window_position = _mouse;
        _input.parse_event(ev);
    }
}

bool InputInjector::mouse_motion(Vector2 window_point) {
    InputEventMouseMotion ev;
    ev.window_position = window_point;
    // Taken before _mouse is overwritten: going from (10, 10) to (15, 12) gives (5, 2).
    ev.window_relative = window_point - _mouse;
    _mouse = window_point;
    _input.parse_event(ev);
    return ev.is_handled();
}

bool InputInjector::finger_down(int index, Vector2 window_point) { return touch(index, true, window_point); }

bool InputInjector::finger_up(int index, Vector2 window_point) { return touch(index, false, window_point); }

bool InputInjector::touch(int index, bool pressed, Vector2 window_point) {
    // Lifting forgets the finger, so a reused index does not measure from its old point.
    if (pressed)
        _fingers[index] = window_point;
    else
        _fingers.erase(index);
    InputEventTouch ev;
    ev.index = index;
    ev.pressed = pressed;
    ev.window_position = window_point;
    _input.parse_event(ev);
    return ev.is_handled();
}

bool InputInjector::finger_drag(int index, Vector2 window_point) {
    auto it = _fingers.find(index);
    // A finger with no recorded point starts where it is now, giving a zero step; the next line
    // then begins tracking it.
    Vector2 from = it == _fingers.end() ? window_point : it->second;
    _fingers[index] = window_point;
    InputEventDrag ev;
    ev.index = index;
    ev.window_position = window_point;
    ev.window_relative = window_point - from;
    _input.parse_event(ev);
    return ev.is_handled();
}

Vector2 InputInjector::canvas_point(Vector2 canvas) const { return _input.canvas_to_window(canvas); }

}  // namespace engine
