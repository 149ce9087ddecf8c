#pragma once
// InputMap: the named input actions and what presses them. Each action has a dead zone and a
// list of bindings (a key by position or by layout, a gamepad button, a gamepad stick or
// trigger in one direction, a mouse button). Adding a binding equal to one already there does
// nothing, so set-up code can run twice without doubling a key.
//
// A fresh map already holds the interface actions every menu reads: ui_left, ui_right, ui_up,
// ui_down (arrow keys and the d-pad), ui_accept (Enter, keypad Enter, Space) and ui_cancel
// (Escape), with the dead zone DEFAULT_DEADZONE.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/keys.hpp"

namespace engine {

class InputEvent;

struct InputBinding {
    enum class Kind { PHYSICAL_KEY, KEY, PAD_BUTTON, PAD_AXIS, MOUSE_BUTTON };

    Kind kind = Kind::PHYSICAL_KEY;
    int32_t code = 0;         // Scancode, Keycode, PadButton, PadAxis or MouseButton
    int direction = 1;        // PAD_AXIS: -1 or +1, the half of the axis that presses
    int device = ANY_DEVICE;  // PAD_*: the pad it answers, ANY_DEVICE for all

    static InputBinding physical_key(Scancode s) {
        return {Kind::PHYSICAL_KEY, static_cast<int32_t>(s), 1, ANY_DEVICE};
    }
    static InputBinding key(Keycode k) { return {Kind::KEY, static_cast<int32_t>(k), 1, ANY_DEVICE}; }
    static InputBinding pad_button(PadButton b, int device = ANY_DEVICE) {
        return {Kind::PAD_BUTTON, static_cast<int32_t>(b), 1, device};
    }
    static InputBinding pad_axis(PadAxis a, int direction, int device = ANY_DEVICE) {
        return {Kind::PAD_AXIS, static_cast<int32_t>(a), direction < 0 ? -1 : 1, device};
    }
    static InputBinding mouse_button(MouseButton b) {
        return {Kind::MOUSE_BUTTON, static_cast<int32_t>(b), 1, ANY_DEVICE};
    }

    bool is_key() const { return kind == Kind::PHYSICAL_KEY || kind == Kind::KEY; }
    bool is_pad() const { return kind == Kind::PAD_BUTTON || kind == Kind::PAD_AXIS; }
    bool operator==(const InputBinding&) const = default;
};

// How one event bears on one action.
struct ActionMatch {
    bool matched = false;   // the event is of one of the action's bindings
    bool pressed = false;   // and it presses (a key or button down, an axis beyond the dead zone)
    float strength = 0.0f;  // 0..1: 1 for keys and buttons, |value| for an axis beyond the dead zone
};

class InputMap {
public:
    static constexpr float DEFAULT_DEADZONE = 0.5f;

    InputMap();  // with the interface actions

    // Actions, in the order they were made.
    bool has_action(std::string_view action) const;
    // Makes the action when it does not exist (returns false, changing nothing, when it does).
    bool add_action(std::string_view action, float deadzone = DEFAULT_DEADZONE);
    void erase_action(std::string_view action);
    std::vector<std::string> actions() const;

    // Dead zone 0..1: an axis presses the action only beyond it. 0 for an unknown action.
    float action_deadzone(std::string_view action) const;
    void action_set_deadzone(std::string_view action, float deadzone);

    // Bindings. Adding returns false when an equal binding is already there (or the action is
    // unknown); erasing returns whether one went.
    bool action_add_binding(std::string_view action, const InputBinding& binding);
    bool action_has_binding(std::string_view action, const InputBinding& binding) const;
    bool action_erase_binding(std::string_view action, const InputBinding& binding);
    void action_erase_bindings(std::string_view action);
    // Every gamepad button and axis binding of the action; keys and mouse stay.
    void action_erase_pad_bindings(std::string_view action);
    // A copy, in the order they were added; empty for an unknown action.
    std::vector<InputBinding> action_bindings(std::string_view action) const;

    // How `event` bears on `action` (nothing for an unknown action or an unrelated event).
    ActionMatch match_event(const InputEvent& event, std::string_view action) const;
    // The event presses the action; key echoes count only when `allow_echo`.
    bool is_event_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo = false) const;
    bool is_event_action_released(const InputEvent& event, std::string_view action) const;
    bool is_event_action(const InputEvent& event, std::string_view action) const {
        return match_event(event, action).matched;
    }

    // Called after every change of actions, dead zones or bindings (Input re-reads its state).
    void set_changed_callback(std::function<void()> fn) { _changed = std::move(fn); }

private:
    struct Action {
        std::string name;
        float deadzone = DEFAULT_DEADZONE;
        std::vector<InputBinding> bindings;
    };
    friend class Input;
    const Action* find(std::string_view name) const;
    Action* find(std::string_view name);
    const std::vector<Action>& action_list() const { return _actions; }
    void changed() {
        if (_changed) _changed();
    }

    std::vector<Action> _actions;
    std::function<void()> _changed;
};

}  // namespace engine
