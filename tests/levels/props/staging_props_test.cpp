#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "prop_fixture.hpp"
#include "src/levels/props/ambush_den.hpp"
#include "src/levels/props/arena_gate.hpp"

using namespace prop_test;

namespace {

// Stand-in acolytes for the den's pack until the real scene is registered.
void ensure_acolyte_scene() {
    // The registry outlives a single test, and both den tests call this, so a second call must
    // leave the first registration in place.
    if (engine::SceneRegistry::has(AmbushDen::ACOLYTE_SCENE)) return;
    engine::SceneRegistry::register_scene(AmbushDen::ACOLYTE_SCENE, [](const std::string&) {
        auto a = std::make_unique<engine::Node2D>("Acolyte");
        a->add_to_group("test_acolytes");
        return a;
    });
}

// Positions keep the order of the group, and the den test compares them in that order, nearest to
// the hero first.
std::vector<Vector2> pack_positions(PropScene& s) {
    std::vector<Vector2> out;
    for (engine::Node* n : s.tree.nodes_in_group("test_acolytes"))
        out.push_back(static_cast<engine::Node2D*>(n)->position());
    return out;
}

}  // namespace

TEST(ArenaGate, SolidFromTheStartOfItsRiseToTheEndOfItsSink) {
    PropScene s;
    ArenaGate* gate = s.add<ArenaGate>({200, 224});
    EXPECT_EQ(gate->visual()->position().y, ArenaGate::HEIGHT) << "sunk at rest";
    EXPECT_EQ(gate->wall_body()->position().y, ArenaGate::HEIGHT);
    EXPECT_FALSE(gate->is_solid());
    EXPECT_EQ(gate->visual()->z_index(), -1) << "behind the ground tiles";

    gate->raise_gate();
    EXPECT_TRUE(gate->is_solid()) << "solid while still below its foot";
    // 15 steps are 0.25 s, half of the rise, so the wall is still below its resting place.
    s.step(15);
    EXPECT_GT(gate->wall_body()->position().y, 0.0f);
    s.step(16);  // past 0.5 s
    EXPECT_EQ(gate->wall_body()->position().y, 0.0f);
    EXPECT_NEAR(gate->visual()->position().y, 0.0f, 1e-4f);

    gate->sink_gate();
    s.step(41);  // 0.683 s
    EXPECT_TRUE(gate->is_solid()) << "still sinking";
    // 43 steps are 0.717 s, so the sink must end between 0.683 s and this point.
    s.step(2);
    EXPECT_FALSE(gate->is_solid());
    EXPECT_EQ(gate->wall_body()->position().y, ArenaGate::HEIGHT);

    gate->raise_gate();
    s.step(5);
    gate->sink_gate();
    s.step(20);
    gate->raise_gate();  // raised again while sinking
    // One second outlasts both the new rise and whatever was left of the old sink, so a leftover
    // end of that sink would have opened the gate by now.
    s.step(60);
    EXPECT_TRUE(gate->is_solid()) << "the interrupted sink does not open it";
    EXPECT_EQ(gate->wall_body()->position().y, 0.0f);
}

TEST(AmbushDen, ThePackComesFromBehindTheHeroWhereItStandsWhenItArrives) {
    ensure_acolyte_scene();
    struct Row {
        const char* name;
        float run;  // the hero's horizontal velocity, px/s
        Vector2 dir;
        float later_x;  // where the hero is when the pack arrives
        std::vector<float> xs;
    };
    // The xs follow from later_x, not from the trip point at 248: the first acolyte stands 190 px
    // behind the hero and the others 26 px farther each. Running right, 400 - 190 = 210, then 184
    // and 158.
    const Row rows[] = {
        {"running right: from the left", 112, {-1, 0}, 400, {210, 184, 158}},
        {"running left: from the right", -112, {1, 0}, 100, {290, 316, 342}},
        {"standing still: from the left", 0, {-1, 0}, 300, {110, 84, 58}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PropScene s;
        auto den = std::make_unique<AmbushDen>();
        den->pack = 3;
        den->ground_y = 224;
        engine::Ref<AmbushDen> ref(s.add(std::move(den), {248, 224}));
        StandIn* hero = s.hero({248, 205});
        hero->velocity.x = r.run;
        s.step();
        ASSERT_TRUE(ref->is_armed());
        EXPECT_EQ(ref->direction(), r.dir);
        EXPECT_EQ(s.heard, std::vector<std::string>{"ambush_incoming " + fmt(r.dir) + " (248,224)"});
        EXPECT_EQ(s.cues, (std::vector<PropKit::Cue>{{"enemy_cast", 3.0f, 0.5f, 0.0f}}));
        hero->set_position({r.later_x, 205});
        s.step(46);  // 0.767 s
        EXPECT_TRUE(pack_positions(s).empty());
        // 49 steps after the arming step, or 0.817 s, so the pack is due between 0.767 s and here.
        s.step(3);
        std::vector<float> xs;
        for (Vector2 p : pack_positions(s)) {
            xs.push_back(p.x);
            EXPECT_EQ(p.y, 224 - 20) << "on the ground line at the acolyte's hover";
        }
        EXPECT_EQ(xs, r.xs);
        EXPECT_EQ(ref.get(), nullptr) << "one use";
    }
}

TEST(AmbushDen, AlliesDoNotTripItAndWithoutAHeroThePackNeverComes) {
    ensure_acolyte_scene();
    PropScene s;
    AmbushDen* den = s.add<AmbushDen>({248, 224});
    StandIn* ally = s.ally({248, 205});
    s.step(3);
    EXPECT_FALSE(den->is_armed());
    ally->queue_free();
    StandIn* hero = s.hero({248, 205});
    s.step();
    EXPECT_TRUE(den->is_armed());
    // The hero goes after arming but before the pack is due, which leaves the den no one to place
    // it behind.
    hero->queue_free();
    s.run(1.0);
    EXPECT_TRUE(pack_positions(s).empty());
    EXPECT_EQ(s.count<AmbushDen>(), 1) << "the den stays, spent";
    s.hero({248, 205});
    s.run(1.0);
    EXPECT_TRUE(pack_positions(s).empty());
    // The single event is the first warning; the second hero, standing on the same spot, did not
    // arm the den again.
    EXPECT_EQ(s.heard.size(), 1u);
}
