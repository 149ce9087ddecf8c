// The command line, split at NUL bytes into arguments: every argument is taken or refused with
// a line, and the debug switches answer within their rules.
#include <string>
#include <vector>

#include "engine/core/command_line.hpp"
#include "fuzz_kit.hpp"
#include "src/lib/debug_args.hpp"
#include "src/lib/qa_screen.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_kit::setup();
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    const engine::CommandLine cl = engine::CommandLine::parse(args);
    for (bool debug : {false, true}) {
        DebugSwitches switches(cl.user_args, debug);
        const int col = switches.start_col();
        if (col < DebugArgs::NO_START_COL) fuzz_kit::fail("a start column below the none value");
        if (!debug && (col != DebugArgs::NO_START_COL || switches.has_flag(DebugArgs::QA_WARDEN)))
            fuzz_kit::fail("a release build answered a debug switch");
        (void)switches.value_of(DebugArgs::LEVEL_ARG);
        (void)switches.has_flag_in_any_build(DebugArgs::CUE_LOG);
    }
    (void)QaScreen::requested(cl.user_args);
    return 0;
}
