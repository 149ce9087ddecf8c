#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "services/events.hpp"
#include "services/service_slot.hpp"
#include "src/actors/enemies/assassin.hpp"
#include "src/levels/muster_event.hpp"

namespace {

class MusterTest : public ::testing::Test {
protected:
    MusterTest() {
        hero = tree.root()->make_child<engine::Node2D>("Hero");
        hero->add_to_group("player");
        hero->set_position({400, 200});
        muster = tree.root()->make_child<MusterEvent>();
        events->muster_ended.connect([this] { ++ended; });
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) tree.step(1.0 / 60.0);
    }
    engine::LogCapture quiet;
    ScopedService<Events> events;
    engine::SceneTree tree;
    engine::Node2D* hero = nullptr;
    MusterEvent* muster = nullptr;
    int ended = 0;
};

}  // namespace

TEST_F(MusterTest, ArrivalsFollowTheRoofAndSidePattern) {
    // Without a camera the view is centred on the hero: side arrivals stand past its edges.
    std::vector<char> from;
    for (int i = 1; i <= 10; ++i) {
        const bool above = i % MusterEvent::ROOF_EVERY == 0;
        engine::Vector2 at = muster->arrival_point(hero->position(), above);
        from.push_back(above ? 'T' : (at.x < hero->position().x ? 'L' : 'R'));
        if (above) {
            EXPECT_GE(std::abs(at.x - 400.0f), 56.0f);
            EXPECT_LE(std::abs(at.x - 400.0f), 110.0f);
        }
    }
    EXPECT_EQ(std::string(from.begin(), from.end()), "LRLRTLRLRT");
}

TEST_F(MusterTest, TheBubbleComesBeforeThePenClamp) {
    muster->pen_min_x = 380.0f;  // the hero stands 20 px inside the pen's west end
    muster->pen_max_x = 900.0f;
    engine::Vector2 west = muster->arrival_point(hero->position(), false);
    EXPECT_FLOAT_EQ(west.x, 398.0f);  // clamped 18 px inside the pen, 2 px from the hero
}

TEST_F(MusterTest, PacesArrivalsCapsTheFieldAndEndsAtTheSafetyTime) {
    events->muster_cue_finished.emit();  // before the start: nothing
    EXPECT_EQ(ended, 0);
    muster->start({400, 224});
    EXPECT_DOUBLE_EQ(muster->interval(), MusterEvent::SPAWN_INTERVAL);  // no chant to pace by
    steps(1);
    EXPECT_EQ(muster->arrivals(), 1);  // the first arrives in the first step
    steps(60 * 20);
    EXPECT_EQ(muster->alive(), MusterEvent::MAX_CONCURRENT);
    EXPECT_EQ(muster->arrivals(), MusterEvent::MAX_CONCURRENT);
    steps(60 * 101);
    EXPECT_TRUE(muster->is_done());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(muster->kills(), 0);  // the dismissed field is no kill
    muster->start({400, 224});      // once per mission
    EXPECT_FALSE(muster->is_running());
}

TEST_F(MusterTest, SupplyDropsAtTheQuotasShares) {
    muster->quota = 2;
    muster->start({400, 224});
    steps(1);
    steps(40);
    ASSERT_GE(muster->arrivals(), 2);
    auto& pool = muster->pool();
    pool[0]->take_hit(100);
    pool[1]->take_hit(100);
    steps(120);  // their deaths play out and they retire
    EXPECT_EQ(muster->kills(), 2);
    EXPECT_EQ(quiet.count_containing("[muster] supply drop: rain at 1 killed"), 1u);
    EXPECT_EQ(quiet.count_containing("[muster] supply drop: pots at 2 killed"), 1u);
    EXPECT_EQ(quiet.count_containing("[muster] supply drop: rain at 2 killed"), 1u);
    events->muster_cue_finished.emit();
    EXPECT_EQ(ended, 1);
}
