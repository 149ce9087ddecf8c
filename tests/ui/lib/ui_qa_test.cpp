#include "src/ui/lib/ui_qa.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"

TEST(UiQa, TheLastScreenSwitchWins) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string screen;
    };
    const Row rows[] = {
        {"map then results", {"--qa-map", "--qa-screen=results"}, "results"},
        {"results then map", {"--qa-screen=results", "--qa-map"}, "map"},
        {"both pause spellings", {"--qc-pause"}, "pause"},
        {"own switches", {"--qa-tree", "--qa-perks", "--qa-freed", "--qa-khalat"}, "khalat"},
        {"a name no screen knows", {"--qa-screen=nowhere"}, "nowhere"},
        {"nothing after the equals sign", {"--qa-screen="}, ""},
        {"a near miss is not a switch", {"--qa-mapx", "--qa-map=1", "qa-map"}, ""},
        {"other switches", {"--qa-boxes", "--qa-wide", "--autoplay"}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(UiQa::requested_screen(r.args), r.screen);
    }
}

TEST(UiQa, BoxesPeriod) {
    struct Row {
        std::vector<std::string> args;
        double seconds;
    };
    const Row rows[] = {
        {{"--qa-boxes"}, 4.0},       {{"--qa-boxes=0"}, 0.05},  {{"--qa-boxes=abc"}, 0.05},
        {{"--qa-boxes=1.5"}, 1.5},   {{"--qa-boxes=-3"}, 0.05}, {{"--qa-boxes=0.01", "--qa-boxes=9"}, 0.05},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args[0]);
        EXPECT_DOUBLE_EQ(UiQa::boxes_period_of(r.args), r.seconds);
    }
}

// The QA hold stops every save and settings write, so only a debug build honours a request.
TEST(UiQa, ScreenIsReadOnceAndOnlyInDebugBuilds) {
    const std::vector<std::string> old_args = engine::Os::user_args();
    engine::Os::set_user_args({"--qa-screen=defeat"});
    {
        engine::DebugBuildScope debug(true);
        UiQa::reset_for_tests();
        EXPECT_EQ(UiQa::screen(), "defeat");
        EXPECT_TRUE(UiQa::wants(UiQa::DEFEAT));
        engine::Os::set_user_args({"--qa-screen=map"});
        EXPECT_EQ(UiQa::screen(), "defeat");  // read once per process
    }
    {
        engine::DebugBuildScope release(false);
        UiQa::reset_for_tests();
        engine::LogCapture log;
        EXPECT_EQ(UiQa::screen(), "");
        EXPECT_FALSE(UiQa::wants(UiQa::MAP));
        EXPECT_EQ(log.texts(engine::LogLevel::WARN),
                  std::vector<std::string>{"UiQa: QA screen 'map' ignored in a release build; the save and settings "
                                           "files are written as usual."});
    }
    engine::Os::set_user_args(old_args);
    UiQa::reset_for_tests();
}
