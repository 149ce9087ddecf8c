#pragma once
// IntroQa: the debug-build switches of the intro and the first-start language choice. Each
// answer is computed once per process from the user part of the command line; outside a
// debug build every answer is off (false, or -1 for the beat).
#include <string>
#include <string_view>
#include <vector>

class IntroQa {
public:
    static constexpr std::string_view INTRO_ARG = "--qa-intro";
    static constexpr std::string_view BEAT_ARG = "--qa-intro-beat=";
    static constexpr std::string_view SKIP_ARG = "--qa-intro-skip";
    static constexpr double SKIP_AT = 3.0;              // s after opening that --qa-intro-skip skips
    static constexpr double PICKER_BYPASS_DELAY = 0.4;  // s after the language choice opens that it picks

    static bool enabled();
    // N of the last "--qa-intro-beat=N" (N a whole number, raised to at least 0); -1 for none.
    static int beat();
    static bool wants_skip();
    // "--qa-intro" is given, or beat() is 0 or more, or wants_skip().
    static bool active();

    // The rules on a given argument list, whatever the build.
    static int beat_of(const std::vector<std::string>& args);
    static bool active_of(const std::vector<std::string>& args);

    // Forgets the answers (tests).
    static void reset_for_tests();
};
