/*
 * Asks the platform for a touch screen first and reads the user arguments only when there is none;
 * no answer is kept between calls.
 */
#include "src/ui/lib/touch_env.hpp"

#include "engine/core/os.hpp"
#include "engine/input/platform_input.hpp"

bool TouchEnv::fake_touch_requested(const std::vector<std::string>& user_args) {
    for (const std::string& a : user_args)
        if (a == "--fake-touch" || a == "fake-touch" || a.starts_with("--fake-touch=")) return true;
    return false;
}

bool TouchEnv::available() {
    return engine::PlatformInput::has_touchscreen() || fake_touch_requested(engine::Os::user_args());
}
