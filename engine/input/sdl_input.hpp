#pragma once
// SdlInput: the app module that turns SDL's keyboard, game-controller, mouse and finger events
// into engine input events for the tree's Input, and rumbles game controllers.
//
// - Keys carry both the scancode (position) and the keycode (layout); SDL's key repeat
//   arrives as echoes.
// - Game controllers are opened as they are plugged in (and those present at attach); each
//   gets the lowest free device number, kept until it is unplugged.
// - Mouse and finger positions arrive in window points; fingers get the lowest free index at
//   touch-down, kept until they lift. Mouse events that SDL makes from touches, and touches it
//   makes from the mouse, are dropped: Input emulates the mouse itself when asked to.
// Wire-up: app.add_module(std::make_unique<SdlInput>()) before app.run(tree).
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/app.hpp"
#include "engine/core/math.hpp"
#include "engine/input/input.hpp"

namespace engine {

class SceneTree;

class SdlInput : public AppModule, public PadVibrator {
public:
    SdlInput() = default;
    ~SdlInput() override;

    void start(App& app) override;
    void handle_event(App& app, const void* sdl_event) override;
    void stop(App& app) override;

    // Without an App (device-level tests, tools): feed `tree`'s Input; `sdl_window` may be null,
    // then finger positions are scaled to `window_size`. Detach before the tree goes (the
    // unplugging of the open pads is delivered to it).
    void attach(SceneTree& tree, void* sdl_window, Vector2 window_size = {480.0f, 270.0f});
    void detach();
    bool is_attached() const { return _tree != nullptr; }
    void handle_sdl_event(const void* sdl_event);
    // Polls SDL's queue and handles every event in it.
    void pump();

    bool rumble(int device, float weak, float strong, double seconds) override;
    // The engine device number of an open controller's SDL instance id, or -1.
    int device_of_instance(int32_t instance_id) const;

private:
    struct Pad {
        int32_t instance = -1;
        void* controller = nullptr;
        int device = 0;
    };
    void open_controller(int joystick_index);
    void close_controller(int32_t instance_id);
    int finger_index(int64_t touch, int64_t finger, bool down);
    // The left mouse button as a finger while touch is faked; true when it took the event.
    bool mouse_finger(bool down, Vector2 at);
    bool mouse_finger_drag(Vector2 at, Vector2 relative);
    static constexpr int64_t MOUSE_FINGER_DEVICE = -2;  // the touch device the faked finger belongs to
    Vector2 window_size() const;
    Input& input();

    SceneTree* _tree = nullptr;
    void* _window = nullptr;
    Vector2 _window_size{480.0f, 270.0f};
    std::vector<Pad> _pads;
    std::map<std::pair<int64_t, int64_t>, int> _fingers;  // (touch device, finger id) -> index
    Vector2 _mouse;
};

}  // namespace engine
