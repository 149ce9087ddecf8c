/*
 * Stores the actions in a vector and answers, for a single event, whether it presses or releases
 * one of them. Queries go through match_event, which tries each binding of the action with
 * match_binding and keeps the strongest result. Nothing here remembers which actions are held.
 * Edits that really alter the map end in changed(), so the callback stays silent when a call had
 * no effect.
 */
#include "engine/input/input_map.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input_events.hpp"

namespace engine {

namespace {

// The interface actions of a fresh map. Keys by what they are, not where: Enter and the arrows
// are the same on every layout.
struct InterfaceBinding {
    const char* action;
    InputBinding binding;
};
// An action appears once per binding; the repeats are harmless because add_action refuses a name
// that exists.
const InterfaceBinding INTERFACE_BINDINGS[] = {
    {"ui_left", InputBinding::key(Keycode::LEFT)},     {"ui_left", InputBinding::pad_button(PadButton::DPAD_LEFT)},
    {"ui_right", InputBinding::key(Keycode::RIGHT)},   {"ui_right", InputBinding::pad_button(PadButton::DPAD_RIGHT)},
    {"ui_up", InputBinding::key(Keycode::UP)},         {"ui_up", InputBinding::pad_button(PadButton::DPAD_UP)},
    {"ui_down", InputBinding::key(Keycode::DOWN)},     {"ui_down", InputBinding::pad_button(PadButton::DPAD_DOWN)},
    {"ui_accept", InputBinding::key(Keycode::RETURN)}, {"ui_accept", InputBinding::key(Keycode::KP_ENTER)},
    {"ui_accept", InputBinding::key(Keycode::SPACE)},  {"ui_cancel", InputBinding::key(Keycode::ESCAPE)},
};

}  // namespace

// No callback can be set yet, so these additions notify nobody.
InputMap::InputMap() {
    for (const InterfaceBinding& b : INTERFACE_BINDINGS) {
        add_action(b.action);
        action_add_binding(b.action, b.binding);
    }
}

// A linear search by exact name. The pointer leads into the vector, so adding or erasing an action
// may invalidate it; use it at once and do not store it.
const InputMap::Action* InputMap::find(std::string_view name) const {
    for (const Action& a : _actions)
        if (a.name == name) return &a;
    return nullptr;
}

InputMap::Action* InputMap::find(std::string_view name) {
    for (Action& a : _actions)
        if (a.name == name) return &a;
    return nullptr;
}

bool InputMap::has_action(std::string_view action) const { return find(action) != nullptr; }

bool InputMap::add_action(std::string_view action, float deadzone) {
    if (find(action)) return false;
    // Clamping to 0..1 keeps the dead zone from going negative, which match_event relies on when
    // it ranks bindings by strength.
    _actions.push_back(Action{std::string(action), std::clamp(deadzone, 0.0f, 1.0f), {}});
    changed();
    return true;
}

void InputMap::erase_action(std::string_view action) {
    auto it = std::find_if(_actions.begin(), _actions.end(), [&](const Action& a) { return a.name == action; });
    if (it == _actions.end()) return;
    // Erasing in place keeps the remaining actions in the order they were made.
    _actions.erase(it);
    changed();
}

std::vector<std::string> InputMap::actions() const {
    std::vector<std::string> out;
    out.reserve(_actions.size());
    for (const Action& a : _actions) out.push_back(a.name);
    return out;
}

float InputMap::action_deadzone(std::string_view action) const {
    const Action* a = find(action);
    return a ? a->deadzone : 0.0f;
}

void InputMap::action_set_deadzone(std::string_view action, float deadzone) {
    Action* a = find(action);
    if (!a) return;
    a->deadzone = std::clamp(deadzone, 0.0f, 1.0f);
    changed();
}

bool InputMap::action_add_binding(std::string_view action, const InputBinding& binding) {
    Action* a = find(action);
    // Equality covers kind, code, direction and device, so the same button bound for ANY_DEVICE
    // and for pad 0 counts as two bindings.
    if (!a || std::find(a->bindings.begin(), a->bindings.end(), binding) != a->bindings.end()) return false;
    a->bindings.push_back(binding);
    changed();
    return true;
}

bool InputMap::action_has_binding(std::string_view action, const InputBinding& binding) const {
    const Action* a = find(action);
    return a && std::find(a->bindings.begin(), a->bindings.end(), binding) != a->bindings.end();
}

bool InputMap::action_erase_binding(std::string_view action, const InputBinding& binding) {
    Action* a = find(action);
    // std::erase returns how many elements went, so 0 means there was nothing to report.
    if (!a || std::erase(a->bindings, binding) == 0) return false;
    changed();
    return true;
}

void InputMap::action_erase_bindings(std::string_view action) {
    Action* a = find(action);
    if (!a || a->bindings.empty()) return;
    a->bindings.clear();
    changed();
}

void InputMap::action_erase_pad_bindings(std::string_view action) {
    Action* a = find(action);
    if (!a || std::erase_if(a->bindings, [](const InputBinding& b) { return b.is_pad(); }) == 0) return;
    changed();
}

std::vector<InputBinding> InputMap::action_bindings(std::string_view action) const {
    const Action* a = find(action);
    return a ? a->bindings : std::vector<InputBinding>{};
}

namespace {

bool device_matches(int binding_device, int device) { return binding_device == ANY_DEVICE || binding_device == device; }

// Matched and pressed are separate answers: a key coming up matches with pressed false, while an
// event of another kind or code leaves all fields at their defaults.
ActionMatch match_binding(const InputEvent& event, const InputBinding& b, float deadzone) {
    using K = InputBinding::Kind;
    ActionMatch m;
    switch (b.kind) {
        case K::PHYSICAL_KEY:
        case K::KEY:
            if (auto* k = dynamic_cast<const InputEventKey*>(&event)) {
                int32_t code =
                    b.kind == K::PHYSICAL_KEY ? static_cast<int32_t>(k->scancode) : static_cast<int32_t>(k->keycode);
                // Code 0 is UNKNOWN; without this check a binding to it would answer every
                // unidentified key.
                if (code == b.code && code != 0) m = {true, k->pressed, k->pressed ? 1.0f : 0.0f};
            }
            break;
        case K::PAD_BUTTON:
            if (auto* p = dynamic_cast<const InputEventPadButton*>(&event))
                if (static_cast<int32_t>(p->button) == b.code && device_matches(b.device, p->device))
                    m = {true, p->pressed, p->pressed ? 1.0f : 0.0f};
            break;
        case K::PAD_AXIS:
            // Any motion of the axis concerns the action, so a stick flung from one side to the
            // other in one event releases the side it left.
            if (auto* p = dynamic_cast<const InputEventPadAxis*>(&event))
                if (static_cast<int32_t>(p->axis) == b.code && device_matches(b.device, p->device)) {
                    // Multiplying by the direction makes the bound half positive. With direction
                    // -1 and dead zone 0.5, a value of -0.8 gives 0.8 and presses at strength 0.8;
                    // a value of 0.8 gives -0.8, which matches as released with strength 0.
                    float along = p->value * static_cast<float>(b.direction);
                    // The comparison is strict, so a value exactly on the dead zone does not
                    // press.
                    bool pressed = along > deadzone;
                    m = {true, pressed, pressed ? std::min(along, 1.0f) : 0.0f};
                }
            break;
        case K::MOUSE_BUTTON:
            if (auto* mb = dynamic_cast<const InputEventMouseButton*>(&event))
                if (static_cast<int32_t>(mb->button) == b.code) m = {true, mb->pressed, mb->pressed ? 1.0f : 0.0f};
            break;
    }
    return m;
}

}  // namespace

// An unknown action gives the same empty result as an event that none of its bindings concern.
ActionMatch InputMap::match_event(const InputEvent& event, std::string_view action) const {
    const Action* a = find(action);
    ActionMatch best;
    if (!a) return best;
    for (const InputBinding& b : a->bindings) {
        ActionMatch m = match_binding(event, b, a->deadzone);
        if (!m.matched) continue;
        // The first match is taken even at strength 0, so that a release is reported. After that
        // only a stronger one replaces it. Pressed matches have strength above 0, so with both
        // halves of a stick bound to one action, 0.8 yields the pressed half whichever was added
        // first.
        if (!best.matched || m.strength > best.strength) best = m;
    }
    return best;
}

bool InputMap::is_event_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo) const {
    // Only this query filters echoes; match_event itself reports an echo as an ordinary press.
    if (auto* k = dynamic_cast<const InputEventKey*>(&event); k && k->echo && !allow_echo) return false;
    return match_event(event, action).pressed;
}

bool InputMap::is_event_action_released(const InputEvent& event, std::string_view action) const {
    ActionMatch m = match_event(event, action);
    // Needs matched as well, or every unrelated event would count as a release. An axis moving
    // inside its dead zone answers true on each event, even if the action was not pressed before.
    return m.matched && !m.pressed;
}

}  // namespace engine
