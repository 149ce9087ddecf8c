#pragma once
// SdlTestEvents: SDL events pushed onto SDL's own queue, as a keyboard, mouse or touchscreen
// would, for device-level tests of SdlInput's translation.
#include <cstdint>
#include <string>

#include "engine/core/math.hpp"
#include "engine/input/keys.hpp"

namespace engine {

// Finger positions are 0..1 of the window, as SDL reports them.
class SdlTestEvents {
public:
    // Starts SDL's events and game controllers (no window, no sound); false with the reason
    // in `error`. stop() shuts SDL down again.
    static bool start(std::string* error = nullptr);
    static void stop();
    static void key(Scancode scancode, Keycode keycode, bool down, bool repeat = false);
    static void mouse_motion(Vector2i at, Vector2i relative, bool from_touch = false);
    static void mouse_button(MouseButton button, bool down, Vector2i at, bool from_touch = false);
    static void finger(int kind, int64_t touch_id, int64_t finger_id, float x, float y, float dx = 0, float dy = 0);
    // `kind` of finger(): 0 down, 1 motion, 2 up.
    static constexpr int DOWN = 0, MOTION = 1, UP = 2;
    static constexpr int64_t MOUSE_MADE_TOUCH = -1;  // SDL's touch id for touches made from the mouse
};

}  // namespace engine
