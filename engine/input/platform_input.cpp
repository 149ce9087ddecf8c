/*
 * Answers what the device offers from one process-wide State, which the static setters and
 * ScopedTouchProbe alter. A touchscreen query consults the fake switch first, then an installed
 * probe, and only then the platform through SDL.
 */
#include "engine/input/platform_input.hpp"

#include <SDL.h>

#include <utility>

#include "engine/core/os.hpp"

namespace engine {

namespace {

struct State {
    bool fake_touch = false;
    std::function<bool()> probe;
    std::shared_ptr<HandheldVibrator> vibrator;
};

// Built on first use, so it is ready even for callers that run during static initialization.
State& state() {
    static State s;
    return s;
}

bool platform_has_touchscreen() {
    if (Os::is_android()) return true;
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
        if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) return true;
    return false;
}

}  // namespace

bool PlatformInput::has_touchscreen() {
    if (state().fake_touch) return true;
    return state().probe ? state().probe() : platform_has_touchscreen();
}

void PlatformInput::set_fake_touch(bool on) { state().fake_touch = on; }

bool PlatformInput::is_fake_touch() { return state().fake_touch; }

void PlatformInput::set_touchscreen_probe(std::function<bool()> probe) { state().probe = std::move(probe); }

bool PlatformInput::can_vibrate_handheld() { return state().vibrator != nullptr; }

void PlatformInput::vibrate_handheld(int milliseconds) {
    // The motor is optional, so the pointer is checked before the call.
    if (milliseconds > 0 && state().vibrator) state().vibrator->vibrate(milliseconds);
}

void PlatformInput::set_handheld_vibrator(std::shared_ptr<HandheldVibrator> vibrator) {
    state().vibrator = std::move(vibrator);
}

// Each exchange installs the new value and keeps the old one for the destructor.
ScopedTouchProbe::ScopedTouchProbe(std::function<bool()> probe)
    : _probe(std::exchange(state().probe, std::move(probe))), _fake_touch(std::exchange(state().fake_touch, false)) {}

// Overwrites whatever was set meanwhile, so nested scopes must unwind innermost first to bring
// back the outer probe.
ScopedTouchProbe::~ScopedTouchProbe() {
    state().probe = std::move(_probe);
    state().fake_touch = _fake_touch;
}

}  // namespace engine
