#include "engine/core/os.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"

using engine::Os;

// A scope sets the user part of the command line and at its end gives back the one before it,
// nested scopes too, whatever was set inside.
TEST(Os, ScopedUserArgsGiveBackTheOnesBefore) {
    using Args = std::vector<std::string>;
    const Args before = Os::user_args();
    {
        engine::ScopedUserArgs scope({"--autoplay"});
        EXPECT_EQ(Os::user_args(), Args{"--autoplay"});
        {
            engine::ScopedUserArgs nested({"--qa-tree", "--locale=fa"});
            EXPECT_EQ(Os::user_args(), (Args{"--qa-tree", "--locale=fa"}));
            Os::set_user_args({"--level=n02"});
        }
        EXPECT_EQ(Os::user_args(), Args{"--autoplay"});
    }
    EXPECT_EQ(Os::user_args(), before);
}

// The debug-build answer and the installed clock nest the same way: a test's scope inside the
// rig's gives the rig's back, not the bare defaults.
TEST(Os, DebugBuildAndClockScopesGiveBackTheOnesBefore) {
    const std::optional<bool> before = Os::debug_build_override();
    engine::Clock* clock_before = engine::Clock::installed();
    engine::PacedClock outer_clock, inner_clock;
    {
        engine::DebugBuildScope outer(true);
        engine::ClockScope outer_time(&outer_clock);
        {
            engine::DebugBuildScope inner(false);
            engine::ClockScope inner_time(&inner_clock);
            EXPECT_FALSE(Os::is_debug_build());
            EXPECT_EQ(engine::Clock::installed(), &inner_clock);
        }
        EXPECT_TRUE(Os::is_debug_build());
        EXPECT_EQ(engine::Clock::installed(), &outer_clock);
    }
    EXPECT_EQ(Os::debug_build_override(), before);
    EXPECT_EQ(engine::Clock::installed(), clock_before);
}
