#pragma once
// VirtualPad: a game controller that exists only in SDL, for device-level tests of the whole
// path from SDL's controller events to the input actions, and of rumble. SDL's game-controller
// subsystem must be running. Values set here reach SDL's queue on its next event pump.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/input/keys.hpp"

namespace engine {

class VirtualPad {
public:
    // Null (with the reason in the log) when SDL refuses the pad.
    static std::unique_ptr<VirtualPad> attach(const std::string& name = "Virtual Pad");
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void set_button(PadButton button, bool down);
    // Sticks -1..1, triggers 0..1.
    void set_axis(PadAxis axis, float value);
    int32_t instance_id() const { return _instance; }

    // The last rumble asked of the pad, 0..1 per motor, and how many were asked.
    float weak_rumble() const { return _weak; }
    float strong_rumble() const { return _strong; }
    int rumble_count() const { return _rumbles; }

private:
    VirtualPad() = default;
    static int on_rumble(void* self, uint16_t low, uint16_t high);

    int _device_index = -1;
    void* _joystick = nullptr;
    int32_t _instance = -1;
    float _weak = 0.0f, _strong = 0.0f;
    int _rumbles = 0;
};

}  // namespace engine
