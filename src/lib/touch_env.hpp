#pragma once
// TouchEnv: whether the game offers touch controls (the device has a touch screen, or touch is
// forced from the command line), so the touch controls show, the HUD keeps its wider margin,
// hints speak of taps and the aim never follows an emulated mouse. Static; the command line is
// read once per process.
#include <string>
#include <string_view>
#include <vector>

class TouchEnv {
public:
    static constexpr std::string_view FAKE_TOUCH_ARG = "--fake-touch";
    static constexpr std::string_view SCRIPT_ARG = "--fake-touch=script";

    // A user argument is exactly "--fake-touch" or "fake-touch", or begins with "--fake-touch=".
    // Read on the first call and kept for the process. Any build.
    static bool forced();
    // A user argument is exactly "--fake-touch=script" (which also forces touch): the touch
    // controls run their scripted gesture self-check. Read once and kept.
    static bool scripted();
    // The device reports a touch screen (asked on every call), or forced().
    static bool available();

    // The argument rules on a given list.
    static bool fake_touch_requested(const std::vector<std::string>& user_args);
    static bool script_requested(const std::vector<std::string>& user_args);

    // Forgets what was read (tests).
    static void reset_for_tests();
};
