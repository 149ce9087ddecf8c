#pragma once
// DebugArgs: the switches a tester gave on the user part of the command line, asked by the
// mission, the actors, the effects and the sound. Static and stateless: every answer is read
// afresh from engine::Os's user arguments, and in a release build every answer is off (no
// switch, no value) except the sound's cue log and cue trace, which every build answers.
//
// DebugSwitches answers the same questions over a given argument list and build kind; the
// static queries are DebugSwitches over the process's command line.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DebugSwitches {
public:
    DebugSwitches(std::vector<std::string> user_args, bool debug_build)
        : _args(std::move(user_args)), _debug(debug_build) {}

    bool enabled() const { return _debug; }
    // Some argument equals the flag exactly ("--qa-warden=1" is not "--qa-warden").
    bool has_flag(std::string_view flag) const;
    // The same in every build: for the few switches a release build answers too.
    bool has_flag_in_any_build(std::string_view flag) const;
    // The first "--start-col=" whose rest is a whole number, raised to 0 when negative;
    // others are passed over; -1 when there is none.
    int start_col() const;
    // The rest of the first argument beginning with `prefix` (possibly empty); empty when none.
    std::string value_of(std::string_view prefix) const;

private:
    std::vector<std::string> _args;
    bool _debug;
};

class DebugArgs {
public:
    static constexpr std::string_view LEVEL_ARG = "--level=";
    static constexpr std::string_view START_COL_ARG = "--start-col=";
    static constexpr std::string_view QA_HERO_ARG = "--qa-hero=";
    static constexpr std::string_view QA_WARDEN = "--qa-warden";
    static constexpr std::string_view QA_MUSTER = "--qa-muster";
    static constexpr std::string_view QA_ZHIYAN = "--qa-zhiyan";
    static constexpr std::string_view CUE_LOG = "--cue-log";      // any build
    static constexpr std::string_view CUE_TRACE = "--cue-trace";  // any build
    static constexpr int NO_START_COL = -1;

    // True in a debug build.
    static bool enabled();
    static bool has_flag(std::string_view flag);
    // Grid column to start the mission at, NO_START_COL for none.
    static int start_col();
    static bool qa_warden() { return has_flag(QA_WARDEN); }
    static bool qa_muster() { return has_flag(QA_MUSTER); }
    static bool qa_zhiyan() { return has_flag(QA_ZHIYAN); }
    // The sound's developer reports: answered in release builds too.
    static bool cue_log();
    static bool cue_trace();
    // The rig name after "--qa-hero=", empty when none.
    static std::string qa_hero();
    // The level id after "--level=", empty when none (the scene's own level is played).
    static std::string level_override();

private:
    static DebugSwitches current();
};
