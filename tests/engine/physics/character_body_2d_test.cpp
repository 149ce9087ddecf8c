#include <gtest/gtest.h>

#include "physics_fixture.hpp"

using namespace physics_test;

namespace {
constexpr float FLOOR_Y = 100.0f;           // top of the fixture floor
constexpr float STAND_Y = FLOOR_Y - 19.0f;  // origin of a 16 x 38 body standing on it
}  // namespace

// Both ways of applying gravity must land exactly on the floor and never flicker off it while
// standing: the hero adds gravity only in the air, so it stands on the floor with no downward speed.
TEST(CharacterBody2D, LandsExactlyAndStaysOnFloor) {
    for (Fall fall : {Fall::ALWAYS, Fall::AIRBORNE}) {
        SCOPED_TRACE(fall == Fall::ALWAYS ? "gravity always" : "gravity in the air");
        Fixture f;
        f.solid({0, FLOOR_Y, 200, 16});
        Walker* w = f.walker({50, 40}, fall);
        int landed_at = -1;
        for (int i = 0; i < 120; ++i) {
            f.step();
            if (w->is_on_floor() && landed_at < 0) landed_at = i;
            if (landed_at >= 0) {
                ASSERT_TRUE(w->is_on_floor()) << "step " << i;
            }
        }
        ASSERT_GE(landed_at, 0);
        EXPECT_EQ(w->global_position().y, STAND_Y);
        EXPECT_EQ(w->velocity.y, 0.0f);
        EXPECT_EQ(w->floor_normal(), Vector2(0, -1));
        EXPECT_EQ(w->floor_collider(), f.terrain);
        EXPECT_FALSE(w->is_on_wall());
    }
}

TEST(CharacterBody2D, WalkingOffALedgeFalls) {
    Fixture f;
    f.solid({0, FLOOR_Y, 100, 16});
    f.solid({0, 200, 400, 16});  // the ground far below
    Walker* w = f.walker({80, STAND_Y}, Fall::AIRBORNE);
    w->run = 112.0f;
    f.step();
    ASSERT_TRUE(w->is_on_floor());
    int left_floor = -1;
    for (int i = 0; i < 30 && left_floor < 0; ++i) {
        f.step();
        if (!w->is_on_floor())
            left_floor = i;
        else
            EXPECT_LT(w->global_position().x - 8.0f, 100.0f) << "stood on air at step " << i;
    }
    ASSERT_GE(left_floor, 0);
    // Off as soon as its left edge passed the ledge, and then it falls.
    EXPECT_GE(w->global_position().x - 8.0f, 100.0f);
    float y = w->global_position().y;
    f.step(5);
    EXPECT_GT(w->global_position().y, y);
    EXPECT_FALSE(w->is_on_floor());
}

TEST(CharacterBody2D, SlidesDownAlongAWall) {
    Fixture f;
    f.solid({120, 0, 16, 200});
    Walker* w = f.walker({100, 40});
    w->run = 112.0f;
    float last_y = w->global_position().y;
    bool touched = false;
    for (int i = 0; i < 20; ++i) {
        f.step();
        EXPECT_LE(w->global_position().x + 8.0f, 120.0f);
        EXPECT_GT(w->global_position().y, last_y);  // never stuck on the wall
        last_y = w->global_position().y;
        if (w->is_on_wall()) {
            touched = true;
            EXPECT_EQ(w->wall_normal(), Vector2(-1, 0));
            EXPECT_EQ(w->velocity.x, 0.0f);
            EXPECT_EQ(w->global_position().x, 112.0f);
        }
    }
    EXPECT_TRUE(touched);
    EXPECT_FALSE(w->is_on_floor());
}

TEST(CharacterBody2D, JumpStopsAtTheCeilingAndFallsBack) {
    Fixture f;
    f.solid({0, FLOOR_Y, 200, 16});
    f.solid({0, 0, 200, 50});  // ceiling bottom at 50: 11 px of headroom over a standing body
    Walker* w = f.walker({50, STAND_Y}, Fall::AIRBORNE);
    f.step();
    ASSERT_TRUE(w->is_on_floor());
    w->velocity.y = -252.0f;
    bool bumped = false;
    for (int i = 0; i < 10 && !bumped; ++i) {
        f.step();
        if (w->is_on_ceiling()) bumped = true;
    }
    ASSERT_TRUE(bumped);
    EXPECT_EQ(w->global_position().y - 19.0f, 50.0f);
    EXPECT_GE(w->velocity.y, 0.0f);
    f.step(30);
    EXPECT_TRUE(w->is_on_floor());
    EXPECT_EQ(w->global_position().y, STAND_Y);
}

TEST(CharacterBody2D, OneWayPlatformFromBelowAndAbove) {
    struct Row {
        const char* name;
        Vector2 start;
        float jump;  // px/s upward speed given after the first step, 0 for none
        float run;
    };
    const Row rows[] = {
        {"jumps up through and lands on top", {50, STAND_Y}, -420.0f, 0.0f},
        {"falls onto it from above", {50, 0}, 0.0f, 0.0f},
        {"walks in from the side below its top and passes", {-30, STAND_Y}, 0.0f, 120.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        f.solid({-100, FLOOR_Y, 400, 16});
        auto* plat = f.level->make_child<StaticBody2D>("Ledge");
        // 48 x 16 at y 70..86: its top 30 px over the floor, its bottom inside a standing body's height.
        CollisionShape2D* s = plat->add_shape(Shape2D::rectangle({48, 16}), {50, 78});
        s->set_one_way_collision(true);
        Walker* w = f.walker(r.start, Fall::AIRBORNE);
        w->run = r.run;
        f.step();
        if (r.jump != 0.0f) w->velocity.y = r.jump;
        f.step(90);
        if (r.run != 0.0f) {
            EXPECT_GT(w->global_position().x, 80.0f);  // through the ledge's side
            EXPECT_EQ(w->global_position().y, STAND_Y);
        } else {
            EXPECT_TRUE(w->is_on_floor());
            EXPECT_EQ(w->floor_collider(), plat);
            EXPECT_EQ(w->global_position().y, 70.0f - 19.0f);
        }
    }
}

// A rider keeps its place on a moving platform, whichever way it goes and whichever of the two
// runs its physics step first.
TEST(CharacterBody2D, CarriedByAMovingPlatform) {
    struct Row {
        const char* name;
        Vector2 speed;
        bool platform_first;
    };
    // clang-format off
    const Row rows[] = {
        {"right", {34, 0}, true},  {"left", {-34, 0}, true}, {"up", {0, -34}, true}, {"down", {0, 34}, true},
        {"right, rider first", {34, 0}, false}, {"up, rider first", {0, -53}, false},
        {"down, rider first", {0, 53}, false},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        std::unique_ptr<Mover> m = std::make_unique<Mover>(r.speed);
        m->set_position({100, 100});
        m->add_shape(Shape2D::rectangle({48, 16}), {0, 8})->set_one_way_collision(true);
        Walker* w = nullptr;
        Mover* plat = nullptr;
        if (r.platform_first) {
            plat = f.level->add_child(std::move(m));
            w = f.walker({100, 100 - 19}, Fall::AIRBORNE);
        } else {
            w = f.walker({100, 100 - 19}, Fall::AIRBORNE);
            plat = f.level->add_child(std::move(m));
        }
        f.step(2);
        ASSERT_TRUE(w->is_on_floor());
        float start_x = w->global_position().x - plat->global_position().x;  // it boarded on step one
        for (int i = 0; i < 60; ++i) {
            f.step();
            ASSERT_TRUE(w->is_on_floor()) << "step " << i;
            ASSERT_EQ(w->floor_collider(), plat);
        }
        // The rider moves in the same step as the platform, or one step behind it.
        Vector2 offset = w->global_position() - plat->global_position();
        Vector2 lag = r.platform_first ? Vector2{} : r.speed * float(-TICK);
        EXPECT_NEAR(offset.x, start_x, 0.01f);
        EXPECT_NEAR(offset.y, -19.0f + lag.y, 0.01f);
    }
}

// A floor lowered by code without carrying (a static body on a tween) is followed by the snap.
TEST(CharacterBody2D, FloorSnapFollowsALoweringFloor) {
    Fixture f;
    auto* lift = f.level->make_child<StaticBody2D>("Lift");
    lift->add_shape(Shape2D::rectangle({64, 16}), {50, FLOOR_Y + 8});
    Walker* w = f.walker({50, STAND_Y}, Fall::AIRBORNE);
    f.step();
    ASSERT_TRUE(w->is_on_floor());
    for (int i = 0; i < 40; ++i) {
        lift->translate({0, 0.6f});
        f.step();
        ASSERT_TRUE(w->is_on_floor()) << "step " << i;
    }
    EXPECT_NEAR(bottom(w), FLOOR_Y + 24.0f, 0.01f);
    // A jump is not snapped back down.
    w->velocity.y = -200.0f;
    f.step();
    EXPECT_FALSE(w->is_on_floor());
}

TEST(CharacterBody2D, ResizedAtRunTimeStandsOnTheFloor) {
    struct Row {
        const char* name;
        Vector2 size;
    };
    const Row rows[] = {{"taller: pushed up out of the floor", {16, 50}}, {"shorter: falls to the floor", {16, 20}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        f.solid({0, FLOOR_Y, 200, 16});
        Walker* w = f.walker({50, STAND_Y}, Fall::AIRBORNE);
        f.step();
        w->shape->set_shape(Shape2D::rectangle(r.size));
        f.step(30);
        EXPECT_TRUE(w->is_on_floor());
        EXPECT_EQ(w->global_position().y + r.size.y / 2, FLOOR_Y);
    }
}

// The platform under a rider is freed: the rider falls, nothing touches the freed body.
TEST(CharacterBody2D, PlatformFreedUnderARider) {
    Fixture f;
    f.solid({0, 200, 200, 16});
    auto* plat = f.level->make_child<Mover>(Vector2{20, 0});
    plat->set_position({50, FLOOR_Y});
    plat->add_shape(Shape2D::rectangle({48, 16}), {0, 8});
    Walker* w = f.walker({50, STAND_Y}, Fall::AIRBORNE);
    f.step(3);
    ASSERT_EQ(w->floor_collider(), plat);
    plat->queue_free();
    f.step(60);
    EXPECT_TRUE(w->is_on_floor());
    EXPECT_EQ(w->floor_collider(), f.terrain);
    EXPECT_EQ(bottom(w), 200.0f);
}

// Placed by hand (a respawn) and moved in the same physics step: the move starts from the new place.
TEST(CharacterBody2D, PlacedByHandThenMovesFromThere) {
    Fixture f;
    f.solid({0, FLOOR_Y, 400, 16});
    Walker* w = f.walker({50, STAND_Y}, Fall::AIRBORNE);
    w->run = 30.0f;
    f.step(2);
    w->before_move = [](Walker& self) {
        self.set_position({300, STAND_Y - 40});
        self.before_move = nullptr;
    };
    f.step();
    EXPECT_NEAR(w->global_position().x, 300.5f, 1e-3f);
    EXPECT_LT(w->global_position().y, STAND_Y - 39.0f);
    w->run = 0.0f;
    f.step(60);
    EXPECT_TRUE(w->is_on_floor());
    EXPECT_EQ(w->global_position().y, STAND_Y);
}

// A walker jumping up through a rising one-way lift lands on its top and rides it.
TEST(CharacterBody2D, JumpsThroughARisingLiftAndRidesIt) {
    Fixture f;
    f.solid({0, FLOOR_Y, 400, 16});
    auto* lift = f.level->make_child<Mover>(Vector2{0, -53});
    lift->set_position({100, 60});
    lift->add_shape(Shape2D::rectangle({48, 16}), {0, 8})->set_one_way_collision(true);
    Walker* w = f.walker({100, STAND_Y}, Fall::AIRBORNE);
    f.step();
    w->velocity.y = -330.0f;
    bool rode = false;
    for (int i = 0; i < 40; ++i) {
        f.step();
        if (w->is_on_floor() && w->floor_collider() == lift) rode = true;
        if (rode) {
            ASSERT_EQ(w->floor_collider(), lift) << "step " << i;
        }
    }
    ASSERT_TRUE(rode);
    EXPECT_NEAR(bottom(w), lift->global_position().y, 0.01f);
}
