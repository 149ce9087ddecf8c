#include "src/ui/lib/ui_qa.hpp"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"

namespace {

std::optional<std::string> g_screen;  // read once per process

// The first "--qa-boxes" argument: nullopt when none, else what follows it ("" when bare,
// "=..." otherwise).
std::optional<std::string_view> boxes_arg(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        std::string_view v = a;
        if (v == UiQa::BOXES_ARG) return std::string_view();
        if (v.size() > UiQa::BOXES_ARG.size() && v.substr(0, UiQa::BOXES_ARG.size()) == UiQa::BOXES_ARG &&
            v[UiQa::BOXES_ARG.size()] == '=')
            return v.substr(UiQa::BOXES_ARG.size());
    }
    return std::nullopt;
}

}  // namespace

std::string UiQa::requested_screen(const std::vector<std::string>& args) {
    std::string name;
    for (const std::string& a : args) {
        std::string_view v = a;
        if (v.substr(0, SCREEN_ARG.size()) == SCREEN_ARG) {
            name = std::string(v.substr(SCREEN_ARG.size()));
            continue;
        }
        for (const OwnSwitch& s : OWN_SWITCHES)
            if (v == s.flag) name = std::string(s.screen);
    }
    return name;
}

const std::string& UiQa::screen() {
    if (!g_screen) {
        std::string name = requested_screen(engine::Os::user_args());
        if (!name.empty() && !engine::Os::is_debug_build()) {
            engine::Log::warn(engine::strfmt(
                "UiQa: QA screen '%s' ignored in a release build; the save and settings files are written as usual.",
                name));
            name.clear();
        }
        g_screen = std::move(name);
    }
    return *g_screen;
}

bool UiQa::boxes() { return boxes_arg(engine::Os::user_args()).has_value(); }

double UiQa::boxes_period() { return boxes_period_of(engine::Os::user_args()); }

double UiQa::boxes_period_of(const std::vector<std::string>& args) {
    std::optional<std::string_view> arg = boxes_arg(args);
    if (!arg || arg->empty()) return BOXES_PERIOD;
    std::string_view number = arg->substr(1);  // after "="
    double seconds = 0.0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), seconds);
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(seconds)) seconds = 0.0;
    return seconds < MIN_BOXES_PERIOD ? MIN_BOXES_PERIOD : seconds;
}

bool UiQa::wide() {
    for (const std::string& a : engine::Os::user_args())
        if (a == WIDE_ARG) return true;
    return false;
}

void UiQa::reset_for_tests() { g_screen.reset(); }
