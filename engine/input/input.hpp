#pragma once
// Input: the state of the input actions and devices of one scene tree (tree.ext<Input>()).
//
// Events from the devices (the SDL module, or tests and scripted checks through
// InputInjector) go through parse_event(): the held keys, buttons, axes, mouse and fingers are
// updated, the event gets its canvas and world positions, and the tree delivers it to the
// nodes (_input, then _unhandled_input, until one marks it handled).
//
// Action state. An action is pressed while any of its bindings presses it or code holds it
// (action_press); its strength is the largest of these (0..1). Moments, for a press (and
// likewise a release):
// - made outside a physics step (events polled before the frame's steps, the frame step,
//   timers): just pressed in the next physics step and in the next frame step;
// - made inside physics step N (the play bot, which runs before the hero): just pressed for
//   the rest of step N (nodes that run after it) and in this frame's frame step.
// Each step that follows reads it as no longer just pressed. A press and release within one
// interval read as both just pressed and just released (a quick tap is never lost). Key echoes
// never press anything anew.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/input/input_map.hpp"

namespace engine {

class InputEvent;
class SceneTree;

// Gamepad rumble, filled by the SDL module (and by fakes in tests).
class PadVibrator {
public:
    virtual ~PadVibrator() = default;
    // weak/strong motor magnitudes 0..1 for `seconds` (0: until stopped or the driver's cap).
    // Returns false when the pad cannot rumble.
    virtual bool rumble(int device, float weak, float strong, double seconds) = 0;
};

class Input {
public:
    explicit Input(SceneTree& tree);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input& of(SceneTree& tree);
    // The running game's (SceneTree::current() must be set).
    static Input& current();

    InputMap& map() { return _map; }
    const InputMap& map() const { return _map; }

    // Actions. Unknown names answer false / 0 and are reported once each.
    bool is_action_pressed(std::string_view action) const;
    bool is_action_just_pressed(std::string_view action) const;
    bool is_action_just_released(std::string_view action) const;
    float action_strength(std::string_view action) const;
    // strength(positive) - strength(negative).
    float axis(std::string_view negative, std::string_view positive) const;
    Vector2 vector(std::string_view neg_x, std::string_view pos_x, std::string_view neg_y,
                   std::string_view pos_y) const;

    // Code holding an action as a key would (the play bot, the touch controls). Releasing lets
    // go of code's hold only: a key still held keeps the action pressed.
    void action_press(std::string_view action, float strength = 1.0f);
    void action_release(std::string_view action);

    // One event from a device: updates state, fills positions, delivers it to the tree.
    void parse_event(InputEvent& event);

    // Devices.
    bool is_physical_key_pressed(Scancode key) const;
    bool is_key_pressed(Keycode key) const;
    bool is_pad_button_pressed(int device, PadButton button) const;
    float pad_axis(int device, PadAxis axis) const;
    bool is_mouse_button_pressed(MouseButton button) const;
    uint32_t mouse_button_mask() const { return _mouse_mask; }
    std::vector<int> connected_pads() const;
    std::string pad_name(int device) const;
    // Finger indices currently down, ascending.
    std::vector<int> fingers_down() const;
    Signal<int, bool> pad_connection_changed;  // (device, connected)

    // Where the canvas sits in the window: window = canvas * scale + offset, in window points
    // (SDL's mouse and finger units, not drawable pixels on a high-density screen). The renderer
    // sets it at every resize; until then canvas and window coincide.
    void set_canvas_placement(float scale, Vector2 offset);
    Vector2 window_to_canvas(Vector2 window) const;
    Vector2 canvas_to_window(Vector2 canvas) const;
    // The camera: canvas pixels to world pixels (the inverse of the world's view).
    void set_canvas_to_world(const Transform2D& t) { _canvas_to_world = t; }
    const Transform2D& canvas_to_world() const { return _canvas_to_world; }
    // The mouse's last position, in canvas and in world pixels (through the current camera).
    Vector2 mouse_position() const { return window_to_canvas(_mouse_window); }
    Vector2 mouse_world_position() const { return _canvas_to_world.xform(mouse_position()); }

    // Touch does not make mouse events unless this is on: then finger 0 also acts as the left
    // mouse button and moves the mouse.
    void set_emulate_mouse_from_touch(bool on) { _emulate_mouse = on; }
    bool is_emulating_mouse_from_touch() const { return _emulate_mouse; }

    // Gamepad vibration. ANY_DEVICE rumbles every connected pad. Magnitudes are held to 0..1.
    // Returns whether some pad took it.
    bool start_pad_vibration(int device, float weak, float strong, double seconds);
    void stop_pad_vibration(int device);
    // The rumble backend (the SDL module sets itself); null drops vibration. Not owned.
    void set_pad_vibrator(PadVibrator* vibrator) { _vibrator = vibrator; }
    PadVibrator* pad_vibrator() const { return _vibrator; }

private:
    struct ActionState {
        bool pressed = false;
        float strength = 0.0f;
        float held_by_code = 0.0f;  // action_press strength, 0 when not held
        uint64_t pressed_physics = 0, pressed_process = 0;
        uint64_t released_physics = 0, released_process = 0;
    };
    const ActionState* state(std::string_view action) const;
    void refresh_actions();
    float device_strength(const InputMap::Action& action) const;
    void apply(ActionState& st, float strength);
    bool is_now(uint64_t physics_stamp, uint64_t process_stamp) const;
    uint64_t physics_stamp() const;
    uint64_t process_stamp() const;
    void warn_unknown(std::string_view action) const;
    void update_devices(InputEvent& event);
    void emulate_mouse(const InputEvent& event);

    SceneTree& _tree;
    InputMap _map;
    std::map<std::string, ActionState, std::less<>> _actions;
    mutable std::set<std::string, std::less<>> _unknown_reported;
    bool _in_process_step = false;
    Connection _process_started, _process_finished;

    std::map<int32_t, int32_t> _keys_down;           // scancode -> keycode
    std::set<std::pair<int, int>> _pad_buttons;      // (device, button)
    std::map<std::pair<int, int>, float> _pad_axes;  // (device, axis) -> value
    std::map<int, std::string> _pads;                // connected pads
    uint32_t _mouse_mask = 0;
    Vector2 _mouse_window;
    std::map<int, Vector2> _fingers;  // index -> window position
    bool _emulate_mouse = false;

    float _canvas_scale = 1.0f;
    Vector2 _canvas_offset;
    Transform2D _canvas_to_world;
    PadVibrator* _vibrator = nullptr;
};

}  // namespace engine
