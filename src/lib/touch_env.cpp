/*
 * Finds out from the user arguments whether touch is forced or scripted, and keeps each answer in
 * its own optional, where unset means not read yet.
 */
#include "src/lib/touch_env.hpp"

#include <optional>

#include "engine/core/os.hpp"
#include "engine/input/platform_input.hpp"

namespace {

std::optional<bool> g_forced;
std::optional<bool> g_scripted;

}  // namespace

bool TouchEnv::fake_touch_requested(const std::vector<std::string>& user_args) {
    for (const std::string& a : user_args) {
        std::string_view v = a;
        // substr(2) drops the two dashes, so the bare word matches too.
        if (v == FAKE_TOUCH_ARG || v == FAKE_TOUCH_ARG.substr(2)) return true;
        // The equals sign is required, so "--fake-touchpad" does not match.
        if (v.starts_with(FAKE_TOUCH_ARG) && v.substr(FAKE_TOUCH_ARG.size()).starts_with('=')) return true;
    }
    return false;
}

bool TouchEnv::script_requested(const std::vector<std::string>& user_args) {
    for (const std::string& a : user_args)
        if (a == SCRIPT_ARG) return true;
    return false;
}

bool TouchEnv::forced() {
    if (!g_forced) g_forced = fake_touch_requested(engine::Os::user_args());
    return *g_forced;
}

bool TouchEnv::scripted() {
    if (!g_scripted) g_scripted = script_requested(engine::Os::user_args());
    return *g_scripted;
}

// The device is asked first; when it has a touch screen, the command line is not consulted here.
bool TouchEnv::available() { return engine::PlatformInput::has_touchscreen() || forced(); }

void TouchEnv::reset_for_tests() {
    g_forced.reset();
    g_scripted.reset();
}
