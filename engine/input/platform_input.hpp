#pragma once
// PlatformInput: what the device itself offers, for the whole process: a touchscreen, and a
// handheld's vibration motor.
//
// has_touchscreen() is true on Android, where a touch device that points straight at the
// screen is listed, or while touch is faked (the game's "--fake-touch"). Touchpads of laptops
// do not count: they move a pointer, they are not a screen.
// Handheld vibration goes to a HandheldVibrator that the platform's port installs (the
// Android port fills it with the phone's vibrator); without one it does nothing.
#include <functional>
#include <memory>

namespace engine {

class HandheldVibrator {
public:
    virtual ~HandheldVibrator() = default;
    virtual void vibrate(int milliseconds) = 0;
};

class PlatformInput {
public:
    static bool has_touchscreen();
    static void set_fake_touch(bool on);
    static bool is_fake_touch();
    // Replaces the platform's answer (tests); an empty function restores it.
    static void set_touchscreen_probe(std::function<bool()> probe);

    static bool can_vibrate_handheld();
    // Milliseconds of 0 or less do nothing.
    static void vibrate_handheld(int milliseconds);
    static void set_handheld_vibrator(std::shared_ptr<HandheldVibrator> vibrator);
};

// What has_touchscreen() answers for one scope: the probe's, with touch not faked (a fake set
// inside the scope lasts until its end). At its end the probe and the fake switch before it come
// back. Scopes end in reverse order.
class ScopedTouchProbe {
public:
    explicit ScopedTouchProbe(std::function<bool()> probe);
    ~ScopedTouchProbe();
    ScopedTouchProbe(const ScopedTouchProbe&) = delete;
    ScopedTouchProbe& operator=(const ScopedTouchProbe&) = delete;

private:
    std::function<bool()> _probe;
    bool _fake_touch;
};

}  // namespace engine
