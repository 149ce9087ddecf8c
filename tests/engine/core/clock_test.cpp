#include <gtest/gtest.h>

#include <vector>

#include "engine/core/app.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/command_line.hpp"
#include "engine/core/scene_tree.hpp"

using namespace engine;

namespace {

// Reads the program's clock on every frame.
class ClockReader : public Node {
public:
    std::vector<uint64_t> seen;
    void _process(double) override { seen.push_back(Clock::get().ticks_msec()); }
};

std::vector<uint64_t> run_headless(int fps, int frames) {
    CommandLine cl = CommandLine::parse(std::vector<std::string>{"--headless", "--fixed-fps=" + std::to_string(fps),
                                                                 "--quit-after=" + std::to_string(frames)});
    EXPECT_TRUE(cl.errors.empty());
    App app(cl);  // (the loop alone: no window, no sound, no SDL)
    SceneTree tree;
    auto* reader = tree.root()->make_child<ClockReader>();
    app.run(tree);
    return reader->seen;
}

}  // namespace

TEST(PacedClock, ASecondOfFramesIsASecondAtAnyRate) {
    for (int fps : {24, 30, 60, 144, 240}) {
        PacedClock clock;
        for (int i = 0; i < fps; ++i) clock.advance_sec(1.0 / fps);
        // (A frame's length is not a whole number of microseconds at most of these rates.)
        EXPECT_EQ(clock.ticks_usec(), 1000000u) << fps << " fps";
        EXPECT_EQ(clock.ticks_msec(), clock.ticks_usec() / 1000);
    }
}

// A run at a fixed rate reads a frame's length per frame however fast the machine runs it, and
// leaves the system's clock in place when it ends.
TEST(PacedClock, AFixedRateRunGivesTheGameItsOwnClock) {
    const std::vector<uint64_t> seen = run_headless(30, 91);
    ASSERT_EQ(seen.size(), 91u);
    EXPECT_EQ(seen.front(), 0u);
    EXPECT_EQ(seen[30], 1000u);
    EXPECT_EQ(seen.back(), 3000u);
    EXPECT_EQ(Clock::installed(), nullptr);
}

TEST(PacedClock, AClockATestInstalledIsKept) {
    FakeClock fake;
    fake.advance_msec(5000);
    ClockScope scope(&fake);
    const std::vector<uint64_t> seen = run_headless(60, 3);
    ASSERT_EQ(seen.size(), 3u);
    for (uint64_t ms : seen) EXPECT_EQ(ms, 5000u);
    EXPECT_EQ(Clock::installed(), &fake);
}
