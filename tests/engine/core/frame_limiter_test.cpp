// The frame limiter: frames at the display's rate whether or not the swap waits for it.
#include "engine/core/frame_limiter.hpp"

#include <gtest/gtest.h>

using engine::FrameLimiter;

TEST(FrameLimiter, SleepsWhatASwapThatCameBackEarlyDidNotWait) {
    struct Row {
        const char* name;
        bool paced;     // the swap is asked to wait for the display
        uint64_t work;  // microseconds a frame takes before the sleep (its swap included)
        uint64_t wait;  // expected sleep
    };
    const Row rows[] = {
        {"no vsync, a light frame", false, 4000, 16667 - 4000},
        {"vsync asked but not honoured (the swap returns at once)", true, 4000, 16667 - 4000},
        {"vsync honoured: the swap waited", true, 16600, 0},
        {"no vsync, a frame slower than the display", false, 25000, 0},
        {"vsync honoured, a slow frame that missed a refresh", true, 33300, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrameLimiter limiter(60.0);
        uint64_t now = 1000000;
        EXPECT_EQ(limiter.wait_after_frame(now, row.paced), 0u) << "the first frame has nothing to measure";
        for (int frame = 0; frame < 3; ++frame) {
            now += row.work;
            uint64_t wait = limiter.wait_after_frame(now, row.paced);
            EXPECT_EQ(wait, row.wait);
            now += wait;
        }
    }
}

TEST(FrameLimiter, HoldsTheRateAcrossOversleptFramesAndFollowsTheDisplay) {
    FrameLimiter limiter(60.0);
    uint64_t now = 0;
    limiter.wait_after_frame(now, false);
    // Each sleep runs 300 us long, as an operating system's sleeps do: the next frame's
    // sleep is shorter by as much, so twelve frames still take twelve periods.
    for (int frame = 0; frame < 12; ++frame) {
        now += 2000;
        now += limiter.wait_after_frame(now, false) + 300;
    }
    EXPECT_NEAR(double(now), 12 * 16667.0 + 300, 400.0);

    limiter.set_rate(144.0);
    EXPECT_EQ(limiter.period_usec(), 6944u);
    limiter.set_rate(0.0);
    EXPECT_EQ(limiter.period_usec(), 16667u) << "an unknown rate is 60 Hz";
}
