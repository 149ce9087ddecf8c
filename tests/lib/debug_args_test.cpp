/*
 * Checks how debug switches are read from a list of arguments and how a release build turns them
 * off. Parsing is tried on DebugSwitches objects, which are handed their arguments and build kind
 * directly. The DebugArgs calls take neither, so their tests first set both for the whole process
 * through CommandLineScope, which has to outlive the calls being checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/os.hpp"
#include "src/lib/debug_args.hpp"

namespace {

// The process's user arguments and build kind for one test.
class CommandLineScope {
public:
    // _saved copies the current arguments while the members are initialised, before the body
    // replaces them; setting first would lose what the destructor has to put back.
    CommandLineScope(std::vector<std::string> args, bool debug) : _saved(engine::Os::user_args()), _build(debug) {
        engine::Os::set_user_args(std::move(args));
    }
    ~CommandLineScope() { engine::Os::set_user_args(_saved); }

private:
    std::vector<std::string> _saved;
    engine::DebugBuildScope _build;
};

}  // namespace

TEST(DebugArgs, StartColTakesTheFirstWholeNumber) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int col;
    };
    // -1 means no usable number, so a negative column is raised to 0 and cannot be mistaken for
    // it: -5 gives 0. An unusable argument does not end the search, so x followed by 7 gives 7,
    // and a number too large for an int is skipped, not clamped.
    const Row rows[] = {
        {"none", {}, -1},
        {"negative raised to 0", {"--start-col=-5"}, 0},
        {"plain", {"--start-col=12"}, 12},
        {"not a number", {"--start-col=x"}, -1},
        {"not a number, then one", {"--start-col=x", "--start-col=7"}, 7},
        {"trailing junk passed over", {"--start-col=12a", "--start-col="}, -1},
        {"first whole number wins", {"--start-col=3", "--start-col=9"}, 3},
        {"too large passed over", {"--start-col=99999999999", "--start-col=4"}, 4},
        {"other switch", {"--start-colx=3"}, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(DebugSwitches(r.args, true).start_col(), r.col);
    }
}

TEST(DebugArgs, FlagsNeedTheExactArgument) {
    // Near misses: a flag with a value attached, a longer flag that begins with the one asked for,
    // and one without its dashes. Matching by prefix would wrongly accept the first two.
    const DebugSwitches switches({"--qa-warden=1", "--qa-mustered", "--qa-zhiyan", "qa-choir"}, true);
    EXPECT_FALSE(switches.has_flag("--qa-warden"));
    EXPECT_FALSE(switches.has_flag("--qa-muster"));
    EXPECT_TRUE(switches.has_flag("--qa-zhiyan"));
    EXPECT_FALSE(switches.has_flag("--qa-choir"));
}

TEST(DebugArgs, ValuesComeFromTheFirstMatchingArgument) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string hero;
        std::string level;
    };
    const Row rows[] = {
        {"none", {"--qa-muster"}, "", ""},
        {"first hero wins", {"--qa-hero=arda", "--qa-hero=gordafarid"}, "arda", ""},
        {"empty level", {"--level="}, "", ""},
        {"level", {"--level=mission3", "--level=mission4"}, "", "mission3"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CommandLineScope scope(r.args, true);
        EXPECT_EQ(DebugArgs::qa_hero(), r.hero);
        EXPECT_EQ(DebugArgs::level_override(), r.level);
    }
}

TEST(DebugArgs, EverythingIsOffInARelease) {
    const std::vector<std::string> args = {"--qa-muster",    "--qa-warden",      "--qa-zhiyan", "--start-col=40",
                                           "--qa-hero=arda", "--level=mission2", "--qa-stats"};
    {
        // The debug half shows that these same arguments do take effect, so the defaults expected
        // below can come only from the build kind.
        CommandLineScope scope(args, true);
        EXPECT_TRUE(DebugArgs::enabled());
        EXPECT_TRUE(DebugArgs::qa_muster());
        EXPECT_TRUE(DebugArgs::qa_warden());
        EXPECT_TRUE(DebugArgs::qa_zhiyan());
        EXPECT_TRUE(DebugArgs::has_flag("--qa-stats"));
        EXPECT_EQ(DebugArgs::start_col(), 40);
        EXPECT_EQ(DebugArgs::qa_hero(), "arda");
        EXPECT_EQ(DebugArgs::level_override(), "mission2");
    }
    CommandLineScope scope(args, false);
    EXPECT_FALSE(DebugArgs::enabled());
    EXPECT_FALSE(DebugArgs::qa_muster());
    EXPECT_FALSE(DebugArgs::qa_warden());
    EXPECT_FALSE(DebugArgs::qa_zhiyan());
    EXPECT_FALSE(DebugArgs::has_flag("--qa-stats"));
    EXPECT_EQ(DebugArgs::start_col(), -1);
    EXPECT_EQ(DebugArgs::qa_hero(), "");
    EXPECT_EQ(DebugArgs::level_override(), "");
}
