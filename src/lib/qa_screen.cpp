/*
 * Scans the user arguments for a screen name, drops it with a warning when the build is not a
 * debug one, and keeps the answer in one process-wide optional. An empty name is a stored answer
 * too, so a run without a QA screen does not scan again.
 */
#include "src/lib/qa_screen.hpp"

#include <optional>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"

namespace {

std::optional<std::string> g_name;  // read once per process

}  // namespace

std::string QaScreen::requested(const std::vector<std::string>& args) {
    std::string name;
    for (const std::string& a : args) {
        std::string_view v = a;
        // The text after the equals sign is not checked against the known names, so an unknown one
        // is passed on as written.
        if (v.substr(0, SCREEN_ARG.size()) == SCREEN_ARG) {
            name = std::string(v.substr(SCREEN_ARG.size()));
            continue;
        }
        for (const OwnSwitch& s : OWN_SWITCHES)
            if (v == s.flag) name = std::string(s.screen);
    }
    return name;
}

const std::string& QaScreen::name() {
    if (!g_name) {
        std::string name = requested(engine::Os::user_args());
        if (!name.empty() && !engine::Os::is_debug_build()) {
            engine::Log::warn(
                engine::strfmt("QaScreen: QA screen '%s' ignored in a release build; the save and settings files are "
                               "written as usual.",
                               name));
            name.clear();
        }
        g_name = std::move(name);
    }
    return *g_name;
}

void QaScreen::reset_for_tests() { g_name.reset(); }
