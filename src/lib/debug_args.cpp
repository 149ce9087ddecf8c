/*
 * Answers each query by scanning the argument list in order, with the build kind as a gate in
 * front. The static queries build a fresh DebugSwitches every time, so nothing is cached between
 * calls.
 */
#include "src/lib/debug_args.hpp"

#include <charconv>

#include "engine/core/os.hpp"

bool DebugSwitches::has_flag_in_any_build(std::string_view flag) const {
    for (const std::string& arg : _args)
        if (arg == flag) return true;
    return false;
}

bool DebugSwitches::has_flag(std::string_view flag) const { return _debug && has_flag_in_any_build(flag); }

int DebugSwitches::start_col() const {
    if (!_debug) return DebugArgs::NO_START_COL;
    for (const std::string& arg : _args) {
        if (!arg.starts_with(DebugArgs::START_COL_ARG)) continue;
        std::string_view rest = std::string_view(arg).substr(DebugArgs::START_COL_ARG.size());
        int value = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // The number must fill the whole rest: "12x" stops early and "" has no digits, so both are
        // passed over, as is a value too big for int, and a later argument may still answer.
        if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size()) continue;
        // "-3" gives column 0, so a given column is never mistaken for NO_START_COL.
        return value < 0 ? 0 : value;
    }
    return DebugArgs::NO_START_COL;
}

std::string DebugSwitches::value_of(std::string_view prefix) const {
    if (!_debug) return {};
    for (const std::string& arg : _args)
        if (arg.starts_with(prefix)) return arg.substr(prefix.size());
    return {};
}

DebugSwitches DebugArgs::current() { return DebugSwitches(engine::Os::user_args(), engine::Os::is_debug_build()); }

bool DebugArgs::enabled() { return current().enabled(); }
bool DebugArgs::has_flag(std::string_view flag) { return current().has_flag(flag); }
int DebugArgs::start_col() { return current().start_col(); }
std::string DebugArgs::qa_hero() { return current().value_of(QA_HERO_ARG); }
std::string DebugArgs::level_override() { return current().value_of(LEVEL_ARG); }
// Skips the debug gate that has_flag applies.
bool DebugArgs::cue_log() { return current().has_flag_in_any_build(CUE_LOG); }
bool DebugArgs::cue_trace() { return current().has_flag_in_any_build(CUE_TRACE); }
