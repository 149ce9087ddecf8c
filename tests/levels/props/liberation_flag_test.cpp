/*
 * Checks who may raise the flag, what the raise scores, and how the swap from crab to lion is
 * timed. The first test replays touches and direct raises from a table and compares the whole
 * event log, so an extra or missing event fails it. The second steps one raise through its
 * animation at 1/60 s a step.
 */
#include <gtest/gtest.h>

#include "engine/physics/area_2d.hpp"
#include "prop_fixture.hpp"
#include "src/levels/props/liberation_flag.hpp"

using namespace prop_test;

namespace {
constexpr Vector2 FOOT{408, 224};
}

TEST(LiberationFlag, WhoRaisesItAndWhatItScores) {
    struct Row {
        const char* name;
        bool runner_first;    // the runner raises it before anyone touches it
        const char* toucher;  // "hero", "ally" or nothing
        std::vector<std::string> heard;
        bool raised;
    };
    const Row rows[] = {
        {"the hero's touch scores 200", false, "hero", {"flag_raised (408,224)", "score_awarded 200 (408,224)"}, true},
        {"the runner's raise scores nothing here", true, nullptr, {"flag_raised (408,224)"}, true},
        {"a touch after the runner's raise gives nothing", true, "hero", {"flag_raised (408,224)"}, true},
        {"an ally's touch raises nothing", false, "ally", {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PropScene s;
        LiberationFlag* flag = s.add<LiberationFlag>(FOOT);
        // Raising comes before the touch, so the third row proves that a flag already up pays the
        // toucher no score.
        if (r.runner_first) flag->raise_lion();
        if (r.toucher) {
            // At y 205 the 38 px tall body has its bottom at 224, level with the flag's foot.
            StandIn* body = std::string(r.toucher) == "hero" ? s.hero({408, 205}) : s.ally({408, 205});
            s.step(2);
            body->set_position({600, 205});  // leaves and comes back: a second touch
            s.step(2);
            body->set_position({408, 205});
            s.step(2);
        }
        EXPECT_EQ(s.heard, r.heard);
        EXPECT_EQ(flag->is_raised(), r.raised);
        // The ally row records no raise, so the cue check is skipped there; cues.at(0) throws on
        // an empty list.
        if (r.raised) {
            EXPECT_EQ(s.cues.at(0), (PropKit::Cue{"objective_bell", 2.0f, 1.0f, 0.0f}));
        }
    }
}

TEST(LiberationFlag, TheCrabFallsAwayAndTheLionRises) {
    PropScene s;
    LiberationFlag* flag = s.add<LiberationFlag>(FOOT);
    ASSERT_EQ(flag->child_count(), 5);
    EXPECT_EQ(flag->child(2), flag->crab());
    EXPECT_EQ(flag->child(3), flag->lion());
    EXPECT_EQ(flag->child(4), flag->touch_area());
    EXPECT_EQ(flag->touch_area()->collision_layer(), 0u);
    EXPECT_EQ(flag->touch_area()->collision_mask(), CollisionLayers::PLAYER);
    EXPECT_FALSE(flag->lion()->is_visible());
    // Taken while the crab is alive: the reference turns null once the node is freed, which a raw
    // pointer could not show.
    engine::Ref<engine::Node2D> crab(flag->crab());

    s.step(30);
    EXPECT_NE(crab->rotation(), 0.0f) << "the crab sways while it flies";
    flag->raise_lion();
    flag->raise_lion();
    EXPECT_EQ(s.heard.size(), 1u) << "once";
    EXPECT_TRUE(flag->lion()->is_visible());
    EXPECT_EQ(flag->lion()->modulate().a, 0.0f) << "visible, still transparent";
    s.step(16);  // 0.267 s: the lion still waits
    EXPECT_EQ(flag->lion()->modulate().a, 0.0f);
    EXPECT_NEAR(flag->lion()->position().y, LiberationFlag::BASE_Y, 1e-4f);
    s.step(30);  // 0.767 s: the crab has come down and faded
    EXPECT_EQ(crab.get(), nullptr);
    // 62 steps since the raise, just over the 1.025 s when the lion's wait and rise are done.
    s.step(16);  // 1.033 s: past 0.275 + 0.75
    EXPECT_NEAR(flag->lion()->position().y, LiberationFlag::FLY_Y, 1e-3f);
    EXPECT_NEAR(flag->lion()->modulate().a, 1.0f, 1e-4f);
    EXPECT_NE(flag->lion()->rotation(), 0.0f) << "the lion sways once raised";
}
