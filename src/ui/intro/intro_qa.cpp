/*
 * Turns the debug command line into the intro's test switches. The getters read one cached Answers
 * record, filled on first use, while beat_of and active_of apply the same parsing to a list passed
 * in.
 */
#include "src/ui/intro/intro_qa.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/core/os.hpp"

namespace {

struct Answers {
    int beat = -1;
    bool skip = false;
    bool active = false;
};

// Empty until answers() fills it; emptying it again makes the next getter parse the arguments
// anew.
std::optional<Answers>& cached() {
    static std::optional<Answers> answers;
    return answers;
}

bool has(const std::vector<std::string>& args, std::string_view flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

const Answers& answers() {
    auto& slot = cached();
    if (!slot) {
        Answers a;
        if (engine::Os::is_debug_build()) {
            const auto& args = engine::Os::user_args();
            a.beat = IntroQa::beat_of(args);
            a.skip = has(args, IntroQa::SKIP_ARG);
            a.active = IntroQa::active_of(args);
        }
        slot = a;
    }
    return *slot;
}

}  // namespace

bool IntroQa::enabled() { return engine::Os::is_debug_build(); }
int IntroQa::beat() { return answers().beat; }
bool IntroQa::wants_skip() { return answers().skip; }
bool IntroQa::active() { return answers().active; }

int IntroQa::beat_of(const std::vector<std::string>& args) {
    int beat = -1;
    for (const std::string& arg : args) {
        if (!arg.starts_with(BEAT_ARG)) continue;
        std::string_view number = std::string_view(arg).substr(BEAT_ARG.size());
        int value = 0;
        auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        // The whole rest of the argument must be a number that fits an int. "=3" gives 3 and "=-2"
        // gives 0, while "=3x", "=" and an overflowing number are passed over, leaving an earlier
        // match in force.
        if (error != std::errc() || end != number.data() + number.size() || number.empty()) continue;
        beat = std::max(value, 0);
    }
    return beat;
}

bool IntroQa::active_of(const std::vector<std::string>& args) {
    return has(args, INTRO_ARG) || beat_of(args) >= 0 || has(args, SKIP_ARG);
}

void IntroQa::reset_for_tests() { cached().reset(); }
