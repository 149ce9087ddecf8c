#pragma once
// TouchEnv: whether the game runs on a touch screen, so the touch controls show and the aim
// never follows an emulated mouse. Static only.
#include <string>
#include <vector>

class TouchEnv {
public:
    // The device reports a touch screen, or the user arguments hold "--fake-touch",
    // "fake-touch" or "--fake-touch=" followed by a value. Any build.
    static bool available();
    // The argument rule on its own.
    static bool fake_touch_requested(const std::vector<std::string>& user_args);
};
