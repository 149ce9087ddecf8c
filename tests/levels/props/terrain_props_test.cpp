#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collision_shape_2d.hpp"
#include "prop_fixture.hpp"
#include "src/levels/props/moving_platform.hpp"
#include "src/levels/props/water_zone.hpp"

using namespace prop_test;

namespace {

// Settings go in before add() puts the platform in the tree, so it enters with its travel, speed
// and phase already known.
MovingPlatform* place_platform(PropScene& s, Vector2 at, Vector2 travel, float speed, float phase, int tiles = 3) {
    auto p = std::make_unique<MovingPlatform>();
    p->travel = travel;
    p->speed = speed;
    p->phase = phase;
    p->tiles = tiles;
    return s.add(std::move(p), at);
}

}  // namespace

TEST(MovingPlatform, GoesBackAndForthEasedFromItsPhase) {
    const Vector2 at{200, 160};
    struct Row {
        const char* name;
        Vector2 travel;
        float speed;
        float phase;
        double seconds;
        Vector2 where;
    };
    // A leg lasts span / speed, so 80 px at 40 px/s takes 2 s. The easing is a cosine: in the last
    // row the phase runs back from 0.5 to 0.25, and 80 * (1 - cos(45°)) / 2 gives about 11.7 px,
    // hence x = 211.7.
    const Row rows[] = {
        {"phase 0 starts at the origin", {80, 0}, 34, 0.0f, 0.0, {200, 160}},
        {"one leg takes span / speed", {80, 0}, 40, 0.0f, 2.0, {280, 160}},
        {"and comes back after two", {80, 0}, 40, 0.0f, 4.0, {200, 160}},
        {"halfway along at half a leg", {80, 0}, 40, 0.0f, 1.0, {240, 160}},
        {"phase 1 starts at the far end", {80, 0}, 34, 1.0f, 0.0, {280, 160}},
        {"phase 0.5 starts mid-leg", {80, 0}, 34, 0.5f, 0.0, {240, 160}},
        {"a vertical travel makes a lift", {0, -64}, 32, 0.0f, 2.0, {200, 96}},
        {"no travel stays still", {0, 0}, 34, 0.5f, 1.5, {200, 160}},
        {"no speed stays at its phase", {80, 0}, 0, 0.5f, 1.5, {240, 160}},
        {"a negative speed runs the path backwards", {80, 0}, -40, 0.5f, 0.5, {200 + 40 - 40 * std::sqrt(0.5f), 160}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PropScene s;
        MovingPlatform* p = place_platform(s, at, r.travel, r.speed, r.phase);
        EXPECT_EQ(p->origin(), at);
        // Zero seconds make no step at all, so those rows check where the platform is placed
        // before it first moves.
        s.run(r.seconds);
        EXPECT_NEAR(p->position().x, r.where.x, 0.01f);
        EXPECT_NEAR(p->position().y, r.where.y, 0.01f);
    }
    PropScene s;
    MovingPlatform* p = place_platform(s, at, {80, 0}, 40, 0.0f);
    float fastest = 0.0f;
    Vector2 last = p->position();
    // 120 steps cover one whole leg of 2 s, so the peak at its middle is included; a cosine peaks
    // at pi / 2 times the mean speed, about 62.8 px/s.
    for (int i = 0; i < 120; ++i) {
        s.step();
        fastest = std::max(fastest, (p->position() - last).length() * 60.0f);
        last = p->position();
    }
    EXPECT_NEAR(fastest, engine::PI / 2 * 40, 0.5f) << "fastest at mid-leg";
}

TEST(MovingPlatform, ItsOneWayTopCarriesTheHeroAndLetsItJumpThroughFromBelow) {
    PropScene s;
    MovingPlatform* p = place_platform(s, {200, 160}, {80, 0}, 40, 0.0f);
    engine::CollisionShape2D* shape = p->shape_nodes().at(0);
    EXPECT_TRUE(shape->is_one_way_collision());
    EXPECT_EQ(shape->shape()->size, Vector2(48, 16));
    // The shape is 16 px high and centred 8 px down, so the platform's own y is its walking
    // surface.
    EXPECT_EQ(shape->position(), Vector2(0, 8));
    EXPECT_EQ(p->collision_layer(), CollisionLayers::TERRAIN);

    // Starts 1 px above the top and needs a few steps to land.
    StandIn* rider = s.hero({200, 160 - 19 - 1});
    rider->falls = true;
    s.step(10);
    ASSERT_TRUE(rider->is_on_floor());
    // Measured after landing, because the platform has already moved during the fall.
    const float offset = rider->position().x - p->position().x;
    s.run(2.0);
    EXPECT_NEAR(rider->position().x - p->position().x, offset, 0.5f) << "carried out";
    s.run(2.0);
    EXPECT_NEAR(rider->position().x - p->position().x, offset, 0.5f) << "and back";
    EXPECT_NEAR(rider->bottom(), 160.0f, 0.05f);

    PropScene t;
    place_platform(t, {200, 160}, {0, 0}, 0, 0.0f);
    StandIn* jumper = t.hero({200, 200});
    jumper->falls = true;
    // 420 px/s against 980 px/s² rises about 90 px, taking the feet from 219 to near 129, well
    // over the top at 160. The terrain here has no shapes, so the platform is the one floor to
    // land on.
    jumper->velocity.y = -420.0f;
    bool rose_above = false;
    for (int i = 0; i < 90; ++i) {
        t.step();
        rose_above = rose_above || jumper->bottom() < 160.0f;
    }
    EXPECT_TRUE(rose_above) << "through it from below";
    EXPECT_TRUE(jumper->is_on_floor());
    EXPECT_NEAR(jumper->bottom(), 160.0f, 0.05f) << "lands on its top";
}

TEST(WaterZone, BuildCentresOneRectangleAndStackedZonesKeepTheHeroWading) {
    PropScene s;
    WaterZone* upper = WaterZone::build(s.root, {64, 192, 48, 16});
    WaterZone* lower = WaterZone::build(s.root, {64, 208, 48, 16});
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->parent(), s.root);
    EXPECT_EQ(upper->position(), Vector2(88, 200));
    ASSERT_EQ(upper->shape_nodes().size(), 1u);
    EXPECT_EQ(upper->shape_nodes()[0]->shape()->size, Vector2(48, 16));
    EXPECT_EQ(upper->shape_nodes()[0]->position(), Vector2(0, 0));
    EXPECT_EQ(upper->collision_layer(), 0u);
    EXPECT_EQ(upper->collision_mask(), CollisionLayers::PLAYER);
    (void)lower;

    StandIn* ally = s.ally({88, 170});
    StandIn* hero = s.hero({30, 160});
    std::vector<int> water;
    // The hero walks into the upper zone, sinks into the lower one and climbs out.
    for (Vector2 at : {Vector2{88, 175}, Vector2{88, 190}, Vector2{88, 235}, Vector2{30, 160}}) {
        hero->set_position(at);
        ally->set_position(at);
        s.step();
        water.push_back(hero->water);
    }
    EXPECT_EQ(water, (std::vector<int>{1, 2, 1, 0})) << "never dry while in either zone";
    EXPECT_EQ(ally->water, 0) << "other bodies are ignored";
    // The positions are the hero's at the time of the change, not the zones' centres, and the ally
    // on the same path adds no entry.
    EXPECT_EQ(s.heard,
              (std::vector<std::string>{"water_entered (88,175)", "water_entered (88,190)", "water_exited (88,235)",
                                        "water_exited (30,160)"}));
}
