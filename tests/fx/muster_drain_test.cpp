/*
 * Drives the muster's screen drain frame by frame and reads it back through its amount, its phase
 * and the uniforms on its material. A begin ramps the amount to 1 in 0.6 s and a finish takes it
 * to 0 in 2.0 s, both in real time and from wherever the amount stands. The rectangle is hidden
 * before the first call and again once a finish has run out. Pausing the tree stops the ramp and
 * the phase alike.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/render/material.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/fx/muster_drain.hpp"

using engine::SceneTree;

namespace {

constexpr double FRAME = 1.0 / 120.0;

struct DrainScene {
    SceneTree tree;
    MusterDrain* drain = tree.root()->make_child<MusterDrain>();

    void run(double real_seconds) {
        for (double t = 0; t + 1e-9 < real_seconds; t += FRAME) tree.step(FRAME);
    }
    // The fallback of -1 keeps a uniform that was never set from passing a check for 0.
    float uniform(const char* name) const { return drain->material()->uniform_float(name, -1.0f); }
};

}  // namespace

TEST(MusterDrain, StartsOffOnLayerThree) {
    DrainScene s;
    EXPECT_EQ(s.drain->layer(), 3);
    EXPECT_EQ(s.drain->rect()->name(), "Drain");
    EXPECT_FALSE(s.drain->rect()->is_visible());
    EXPECT_EQ(s.drain->rect()->mouse_filter(), engine::MouseFilter::IGNORE);
    EXPECT_EQ(s.uniform("amount"), 0.0f);
    EXPECT_FALSE(s.drain->is_active());
}

TEST(MusterDrain, RampsOnRealTimeAndBreathes) {
    DrainScene s;
    s.tree.set_time_scale(0.06);  // the freeze that opens the muster
    s.drain->begin();
    // At a time scale of 0.06 these 0.3 s are only 0.018 s of game time, so a ramp on scaled time
    // would barely have left 0.
    s.run(0.3);
    EXPECT_NEAR(s.drain->amount(), 0.5f, 0.03f) << "half way in real time, whatever the time scale";
    s.run(0.32);
    EXPECT_FLOAT_EQ(s.drain->amount(), 1.0f);
    EXPECT_TRUE(s.drain->is_active()) << "it stays on at full amount";

    s.tree.set_time_scale(1.0);
    s.run(1.0);
    const double t = s.drain->phase();
    // The phase has counted real seconds since begin: 0.3 + 0.32 + 1.0 = 1.62. Runs round up to
    // whole frames, 0.32 s being 39 frames or 0.325 s, hence the tolerance.
    EXPECT_NEAR(t, 1.62, 0.02);
    // The expected waves are worked out from the phase as read, so frame rounding does not enter.
    // At 1.625 s the vignette is about 0.204 and the pulse about 1.069.
    EXPECT_NEAR(s.uniform("vignette"), 0.2f + 0.05f * std::sin(2.0 * M_PI * 0.3 * t), 1e-4f);
    EXPECT_NEAR(s.uniform("pulse"), 1.0f + 0.07f * std::sin(2.0 * M_PI * t / 6.0), 1e-4f);
}

TEST(MusterDrain, RampsTakeTheirFullTimeFromWhereTheAmountStands) {
    struct Row {
        const char* name;
        bool begin_first;
        double then_after;  // s before the second call
        bool second_is_begin;
        double check_at;  // s after the second call
        float want;
    };
    const Row rows[] = {
        {"finish during the ramp in", true, 0.3, false, 1.0, 0.25f},  // 0.5 -> 0 over 2.0 s
        {"begin during the ramp out", true, 0.9, true, 0.3, 0.0f},    // checked below from the stand
        {"finish without a begin", false, 0.0, false, 1.0, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DrainScene s;
        if (r.begin_first) s.drain->begin();
        s.run(r.then_after);
        if (r.second_is_begin) {
            s.drain->finish();
            s.run(1.0);
            const float stood = s.drain->amount();
            ASSERT_NEAR(stood, 0.5f, 0.02f);
            // From 0.5 the new ramp again takes 0.6 s, so 0.3 s brings it to 0.5 + 0.5 * 0.5 =
            // 0.75. The phase restarts at 0 although the amount carries on.
            s.drain->begin();
            EXPECT_EQ(s.drain->phase(), 0.0);
            s.run(0.3);
            EXPECT_NEAR(s.drain->amount(), stood + (1.0f - stood) * 0.5f, 0.03f);
            s.run(0.32);
            EXPECT_FLOAT_EQ(s.drain->amount(), 1.0f);
            continue;
        }
        s.drain->finish();
        // Holds for the row without a begin too: finish shows the rectangle even at amount 0 and
        // hides it only when its 2.0 s are over.
        EXPECT_TRUE(s.drain->rect()->is_visible());
        s.run(r.check_at);
        EXPECT_NEAR(s.drain->amount(), r.want, 0.02f);
        EXPECT_TRUE(s.drain->rect()->is_visible());
        s.run(1.02);
        EXPECT_EQ(s.drain->amount(), 0.0f);
        EXPECT_FALSE(s.drain->rect()->is_visible());
        EXPECT_FALSE(s.drain->is_active());
        EXPECT_EQ(s.uniform("vignette"), 0.0f);
        EXPECT_EQ(s.uniform("static_px"), 0.0f);
    }
}

TEST(MusterDrain, StaticShowsOnlyAboveSixTenthsAndRepeats) {
    const auto record = [] {
        DrainScene s;
        s.drain->begin();
        std::vector<float> seen;
        for (int i = 0; i < 240; ++i) {
            s.run(FRAME);
            const float px = s.uniform("static_px");
            if (s.drain->amount() <= 0.6f) {
                EXPECT_EQ(px, 0.0f) << "frame " << i;
            }
            // Zero is allowed above 0.6 as well, since the static comes and goes; only a frame
            // that shows it must lie in [1, 2).
            if (px != 0.0f) {
                EXPECT_GE(px, 1.0f);
                EXPECT_LT(px, 2.0f);
            }
            seen.push_back(px);
        }
        return seen;
    };
    // Each recording builds its own scene, so the values match exactly only if no random state
    // carries over from one drain to the next.
    const std::vector<float> first = record();
    EXPECT_EQ(first, record()) << "the same frames give the same static";
    int with_static = 0;
    for (float px : first) with_static += px > 0.0f;
    EXPECT_GT(with_static, 5);
}

TEST(MusterDrain, StandsStillWhilePaused) {
    DrainScene s;
    s.drain->begin();
    s.run(0.3);
    const float amount = s.drain->amount();
    const double phase = s.drain->phase();
    s.tree.set_paused(true);
    // Long enough to finish the ramp if the pause did not hold it. The 0.32 s after the pause then
    // complete the 0.6 s.
    s.run(1.0);
    EXPECT_EQ(s.drain->amount(), amount);
    EXPECT_EQ(s.drain->phase(), phase);
    s.tree.set_paused(false);
    s.run(0.32);
    EXPECT_FLOAT_EQ(s.drain->amount(), 1.0f);
}
