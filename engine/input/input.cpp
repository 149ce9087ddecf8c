/*
 * Turns device events and presses made by code into action state that the game polls. An incoming
 * event first updates the device tables, then the strength of the mapped actions is worked out
 * again, and only then do the tree's nodes receive it, so handlers see state that already includes
 * it. Presses and releases are stored as step numbers and compared with the current step when
 * asked, so nothing has to clear a flag each frame. A change to the device tables must be followed
 * by refresh_actions, or the actions go stale.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_events.hpp"

namespace engine {

// The two signals bracket the frame step so that process_stamp can tell inside from outside. The
// map callback keeps _actions in line with later edits, and the direct call covers what the map
// holds already.
Input::Input(SceneTree& tree) : _tree(tree) {
    _process_started = tree.process_step_started.connect([this](double) { _in_process_step = true; });
    _process_finished = tree.process_step_finished.connect([this](double) { _in_process_step = false; });
    _map.set_changed_callback([this] { refresh_actions(); });
    refresh_actions();
}

// The connected lambdas capture this, so they must be gone before the object is. The tree
// therefore has to outlive its Input.
Input::~Input() {
    _tree.process_step_started.disconnect(_process_started);
    _tree.process_step_finished.disconnect(_process_finished);
}

Input& Input::of(SceneTree& tree) { return tree.ext<Input>(); }

Input& Input::current() {
    SceneTree* tree = SceneTree::current();
    assert(tree && "Input::current() needs SceneTree::current()");
    return tree->ext<Input>();
}

// The physics step a change made now is first seen in: the running one, or the next.
uint64_t Input::physics_stamp() const {
    return _tree.is_in_physics_step() ? _tree.physics_frames() : _tree.physics_frames() + 1;
}

// Mirrors physics_stamp: with process_frames at 10, a change inside the frame step is stamped 10,
// and one made after it 11.
uint64_t Input::process_stamp() const { return _in_process_step ? _tree.process_frames() : _tree.process_frames() + 1; }

// A press made between steps while physics_frames is 7 is stamped 8, so it matches during step 8
// and no longer in step 9.
bool Input::is_now(uint64_t physics, uint64_t process) const {
    if (_tree.is_in_physics_step()) return physics == _tree.physics_frames();
    // In the frame step: this frame's; outside the steps (an _input handler): since the last one.
    return process == process_stamp();
}

void Input::warn_unknown(std::string_view action) const {
    // insert reports true only for a name not seen before, which limits the warning to one per
    // name even when polled every frame.
    if (_unknown_reported.insert(std::string(action)).second)
        Log::warn(strfmt("Input: no action '%s' in the input map; it reads as never pressed.", std::string(action)));
}

// The pointer refers into _actions and is meant for immediate use, since refresh_actions may erase
// the entry.
const Input::ActionState* Input::state(std::string_view action) const {
    auto it = _actions.find(action);
    if (it == _actions.end()) {
        warn_unknown(action);
        return nullptr;
    }
    return &it->second;
}

bool Input::is_action_pressed(std::string_view action) const {
    const ActionState* st = state(action);
    return st && st->pressed;
}

bool Input::is_action_just_pressed(std::string_view action) const {
    const ActionState* st = state(action);
    // The pressed flag is deliberately not consulted: an action released again within the interval
    // still counts as just pressed.
    return st && is_now(st->pressed_physics, st->pressed_process);
}

bool Input::is_action_just_released(std::string_view action) const {
    const ActionState* st = state(action);
    return st && is_now(st->released_physics, st->released_process);
}

float Input::action_strength(std::string_view action) const {
    const ActionState* st = state(action);
    return st ? st->strength : 0.0f;
}

// Opposite inputs offset each other: 1.0 positive against 0.25 negative gives 0.75, and two full
// presses give 0.
float Input::axis(std::string_view negative, std::string_view positive) const {
    return action_strength(positive) - action_strength(negative);
}

// The result is not normalised: two keys held on both axes give (1, 1), about 1.41 long.
Vector2 Input::vector(std::string_view neg_x, std::string_view pos_x, std::string_view neg_y,
                      std::string_view pos_y) const {
    return {axis(neg_x, pos_x), axis(neg_y, pos_y)};
}

void Input::action_press(std::string_view action, float strength) {
    auto it = _actions.find(action);
    if (it == _actions.end()) {
        warn_unknown(action);
        return;
    }
    it->second.held_by_code = std::clamp(strength, 0.0f, 1.0f);
    if (it->second.held_by_code <= 0.0f) it->second.held_by_code = 1.0f;  // a press always presses
    // The lookup is dereferenced unchecked, which relies on _actions holding only names the map
    // has. refresh_actions keeps that true after each reported map change.
    const InputMap::Action* a = _map.find(action);
    apply(it->second, std::max(device_strength(*a), it->second.held_by_code));
}

void Input::action_release(std::string_view action) {
    auto it = _actions.find(action);
    if (it == _actions.end()) {
        warn_unknown(action);
        return;
    }
    it->second.held_by_code = 0.0f;
    // Strength is taken from the devices again rather than set to zero, so no release is recorded
    // while a binding still holds the action.
    apply(it->second, device_strength(*_map.find(action)));
}

// Stamps are written only when pressed flips, so a stick moving from 0.5 to 0.9 changes the
// strength without a new press. The old flag is needed for that comparison and must be overwritten
// last.
void Input::apply(ActionState& st, float strength) {
    bool pressed = strength > 0.0f;
    if (pressed && !st.pressed) {
        st.pressed_physics = physics_stamp();
        st.pressed_process = process_stamp();
    } else if (!pressed && st.pressed) {
        st.released_physics = physics_stamp();
        st.released_process = process_stamp();
    }
    st.pressed = pressed;
    st.strength = strength;
}

float Input::device_strength(const InputMap::Action& action) const {
    using K = InputBinding::Kind;
    // Bindings do not add up; the strongest one wins. Keys and buttons count as 1, while an axis
    // gives its travel.
    float best = 0.0f;
    for (const InputBinding& b : action.bindings) {
        switch (b.kind) {
            case K::PHYSICAL_KEY:
                if (_keys_down.count(b.code)) best = 1.0f;
                break;
            case K::KEY:
                // The table is keyed by scancode, so a binding by keycode has to search the
                // values.
                for (const auto& [scan, key] : _keys_down)
                    if (key == b.code) best = 1.0f;
                break;
            case K::PAD_BUTTON:
                for (const auto& [device, button] : _pad_buttons)
                    if (button == b.code && (b.device == ANY_DEVICE || b.device == device)) best = 1.0f;
                break;
            case K::PAD_AXIS:
                for (const auto& [key, value] : _pad_axes) {
                    if (key.second != b.code || (b.device != ANY_DEVICE && b.device != key.first)) continue;
                    // The sign picks the half of the axis: -0.8 with direction -1 becomes 0.8,
                    // while +0.8 becomes -0.8 and fails a deadzone of 0.2. A value past the
                    // deadzone is kept as it is, not rescaled to start from 0.
                    float along = value * static_cast<float>(b.direction);
                    if (along > action.deadzone) best = std::max(best, std::min(along, 1.0f));
                }
                break;
            case K::MOUSE_BUTTON:
                if (_mouse_mask & engine::mouse_button_mask(static_cast<MouseButton>(b.code))) best = 1.0f;
                break;
        }
    }
    return best;
}

void Input::refresh_actions() {
    // Actions gone from the map lose their state; new ones start released.
    for (auto it = _actions.begin(); it != _actions.end();) {
        // erase returns the next iterator, so only the kept entries are stepped over by hand.
        if (_map.has_action(it->first))
            ++it;
        else
            it = _actions.erase(it);
    }
    for (const InputMap::Action& a : _map.action_list()) {
        ActionState& st = _actions[a.name];
        // Including held_by_code keeps a press made by code alive through unrelated device events.
        // A new action whose key is already down becomes pressed here at once.
        apply(st, std::max(device_strength(a), st.held_by_code));
    }
}

// Besides updating the tables, this writes into the event, so nodes receive clamped axis values
// and canvas positions.
void Input::update_devices(InputEvent& event) {
    if (auto* k = dynamic_cast<InputEventKey*>(&event)) {
        auto code = static_cast<int32_t>(k->scancode);
        if (k->pressed) {
            // An echo of a key we never saw go down (focus came back mid-hold) is not a press.
            if (!k->echo) _keys_down[code] = static_cast<int32_t>(k->keycode);
        } else {
            // Release goes by scancode alone, so the entry is cleared even if the keycode differs
            // from the one stored at the press.
            _keys_down.erase(code);
        }
    } else if (auto* b = dynamic_cast<InputEventPadButton*>(&event)) {
        std::pair<int, int> key{b->device, static_cast<int>(b->button)};
        if (b->pressed)
            _pad_buttons.insert(key);
        else
            _pad_buttons.erase(key);
    } else if (auto* a = dynamic_cast<InputEventPadAxis*>(&event)) {
        a->value = std::clamp(a->value, -1.0f, 1.0f);
        _pad_axes[{a->device, static_cast<int>(a->axis)}] = a->value;
    } else if (auto* c = dynamic_cast<InputEventPadConnection*>(&event)) {
        if (c->connected) {
            _pads[c->device] = c->name;
        } else {
            // A pad pulled out while held must not leave the hero running.
            _pads.erase(c->device);
            std::erase_if(_pad_buttons, [&](const auto& k) { return k.first == c->device; });
            std::erase_if(_pad_axes, [&](const auto& k) { return k.first.first == c->device; });
        }
    } else if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        // The window position is what gets stored, so mouse_position() stays right when the canvas
        // placement or camera changes without a mouse move.
        _mouse_window = mb->window_position;
        mb->position = window_to_canvas(mb->window_position);
        mb->world_position = _canvas_to_world.xform(mb->position);
        uint32_t bit = engine::mouse_button_mask(mb->button);
        if (mb->pressed)
            _mouse_mask |= bit;
        else
            _mouse_mask &= ~bit;
        // Taken after the update: a press includes its own button in the mask and a release does
        // not.
        mb->button_mask = _mouse_mask;
    } else if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        _mouse_window = mm->window_position;
        mm->position = window_to_canvas(mm->window_position);
        // A movement is a difference, so the offset cancels out and only the scale applies: 10
        // window points at scale 2 are 5 canvas pixels.
        mm->relative = mm->window_relative / _canvas_scale;
        mm->world_position = _canvas_to_world.xform(mm->position);
        mm->button_mask = _mouse_mask;
    } else if (auto* t = dynamic_cast<InputEventTouch*>(&event)) {
        t->position = window_to_canvas(t->window_position);
        if (t->pressed)
            _fingers[t->index] = t->window_position;
        else
            _fingers.erase(t->index);
    } else if (auto* d = dynamic_cast<InputEventDrag*>(&event)) {
        d->position = window_to_canvas(d->window_position);
        d->relative = d->window_relative / _canvas_scale;
        _fingers[d->index] = d->window_position;
    }
}

// The order matters: the tables feed the actions, and both must be current before listeners and
// nodes run. A disconnect is therefore announced after the pad's buttons and axes have been
// dropped.
void Input::parse_event(InputEvent& event) {
    update_devices(event);
    refresh_actions();
    if (auto* c = dynamic_cast<InputEventPadConnection*>(&event)) pad_connection_changed.emit(c->device, c->connected);
    _tree.dispatch_input(event);
    if (_emulate_mouse) emulate_mouse(event);
}

// Feeds the made-up mouse event through parse_event, which fills its canvas and world positions
// and button mask. The recursion stops after one level because mouse events match neither branch
// here. Nodes get the touch first, and the mouse event follows whether or not the touch was
// handled.
void Input::emulate_mouse(const InputEvent& event) {
    if (auto* t = dynamic_cast<const InputEventTouch*>(&event); t && t->index == 0) {
        InputEventMouseButton mb;
        mb.button = MouseButton::LEFT;
        mb.pressed = t->pressed;
        mb.window_position = t->window_position;
        parse_event(mb);
    } else if (auto* d = dynamic_cast<const InputEventDrag*>(&event); d && d->index == 0) {
        InputEventMouseMotion mm;
        mm.window_position = d->window_position;
        mm.window_relative = d->window_relative;
        parse_event(mm);
    }
}

bool Input::is_physical_key_pressed(Scancode key) const { return _keys_down.count(static_cast<int32_t>(key)) > 0; }

// Matches by keycode, the key's meaning in the layout, where is_physical_key_pressed goes by its
// place on the keyboard.
bool Input::is_key_pressed(Keycode key) const {
    for (const auto& [scan, code] : _keys_down)
        if (code == static_cast<int32_t>(key)) return true;
    return false;
}

bool Input::is_pad_button_pressed(int device, PadButton button) const {
    for (const auto& [dev, b] : _pad_buttons)
        if (b == static_cast<int>(button) && (device == ANY_DEVICE || device == dev)) return true;
    return false;
}

// The clamped device value with no deadzone applied; 0 for an axis that has not reported or whose
// pad was disconnected.
float Input::pad_axis(int device, PadAxis axis) const {
    auto it = _pad_axes.find({device, static_cast<int>(axis)});
    return it == _pad_axes.end() ? 0.0f : it->second;
}

bool Input::is_mouse_button_pressed(MouseButton button) const {
    return (_mouse_mask & engine::mouse_button_mask(button)) != 0;
}

// Ascending device order, since the map is sorted by key.
std::vector<int> Input::connected_pads() const {
    std::vector<int> out;
    for (const auto& [device, name] : _pads) out.push_back(device);
    return out;
}

std::string Input::pad_name(int device) const {
    auto it = _pads.find(device);
    return it == _pads.end() ? std::string{} : it->second;
}

std::vector<int> Input::fingers_down() const {
    std::vector<int> out;
    for (const auto& [index, pos] : _fingers) out.push_back(index);
    return out;
}

// The comparison is written negated so that NaN is refused along with zero and negative values.
void Input::set_canvas_placement(float scale, Vector2 offset) {
    // A zero or negative scale would fold every point onto one; keep the last good placement.
    if (!(scale > 0.0f) || !std::isfinite(scale)) return;
    _canvas_scale = scale;
    _canvas_offset = offset;
}

// With scale 2 and offset (100, 0), window point (300, 50) lands on canvas (100, 25). The division
// relies on set_canvas_placement keeping the scale above zero.
Vector2 Input::window_to_canvas(Vector2 window) const { return (window - _canvas_offset) / _canvas_scale; }

Vector2 Input::canvas_to_window(Vector2 canvas) const { return canvas * _canvas_scale + _canvas_offset; }

bool Input::start_pad_vibration(int device, float weak, float strong, double seconds) {
    if (!_vibrator) return false;
    weak = std::clamp(weak, 0.0f, 1.0f);
    strong = std::clamp(strong, 0.0f, 1.0f);
    // Negative and NaN durations become 0, which the vibrator takes as running until stopped or
    // capped by the driver.
    if (!(seconds > 0.0)) seconds = 0.0;
    if (device != ANY_DEVICE) return _vibrator->rumble(device, weak, strong, seconds);
    bool any = false;
    // rumble stands before the ||, so a pad that accepted does not short-circuit the call for the
    // pads after it.
    for (int d : connected_pads()) any = _vibrator->rumble(d, weak, strong, seconds) || any;
    return any;
}

void Input::stop_pad_vibration(int device) {
    if (!_vibrator) return;
    if (device != ANY_DEVICE) {
        _vibrator->rumble(device, 0.0f, 0.0f, 0.0);
        return;
    }
    for (int d : connected_pads()) _vibrator->rumble(d, 0.0f, 0.0f, 0.0);
}

}  // namespace engine
