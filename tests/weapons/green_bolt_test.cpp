/*
 * Flies green bolts through a FightFixture at 60 steps a second, either straight or as mortars on
 * an arc. Each flight test launches a bolt with a helper, steps the world until the bolt is gone
 * or a limit is reached, then reads what the fixture recorded: the hero's deaths, the places where
 * naphtha ignited and the number of steps. The lob formula is checked on its own, without a world.
 */
#include <gtest/gtest.h>

#include "src/weapons/green_bolt.hpp"
#include "src/weapons/naphtha_pool.hpp"
#include "tests/weapons/fight_fixture.hpp"

using namespace fight_test;

namespace {

// The direction is set before the bolt enters the tree, the global position after it, once the
// parent's transform applies.
GreenBolt* straight(engine::Node* parent, Vector2 at, Vector2 dir) {
    auto bolt = GreenBolt::instantiate();
    bolt->direction = dir;
    GreenBolt* b = parent->add_child(std::move(bolt));
    b->set_global_position(at);
    return b;
}

// The launch velocity is worked out from `at`, so the bolt has to be placed at that same point for
// the arc to end on the target.
GreenBolt* mortar(engine::Node* parent, Vector2 at, Vector2 target, float gravity = 420.0f) {
    auto bolt = GreenBolt::instantiate();
    bolt->arc_gravity = gravity;
    bolt->velocity = GreenBolt::lob_velocity(at, target, gravity);
    GreenBolt* b = parent->add_child(std::move(bolt));
    b->set_global_position(at);
    return b;
}

// The Ref reads null once the bolt has been freed. A bolt that never goes away returns the limit,
// 400 steps or about 6.7 s, so callers also check the Ref or the step count.
int steps_until_gone(FightFixture& f, const engine::Ref<GreenBolt>& bolt, int limit = 400) {
    int steps = 0;
    while (bolt.get() && steps < limit) {
        f.step();
        ++steps;
    }
    return steps;
}

}  // namespace

// The flight time is |dx| / 150 held between 0.55 s and 1.5 s: 300 px would give 2 s and is cut to
// 1.5, 30 px would give 0.2 s and is raised to 0.55.
TEST(GreenBolt, LobVelocityKeepsTheFlightBetweenItsBounds) {
    struct Row {
        const char* name;
        Vector2 to;
        float time;
    };
    const Row rows[] = {
        {"far: the longest flight", {300.0f, 0.0f}, 1.5f},
        {"near: the shortest", {30.0f, 0.0f}, 0.55f},
        {"between: |dx| / 150", {-150.0f, -20.0f}, 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Vector2 v = GreenBolt::lob_velocity({0.0f, 0.0f}, r.to, 420.0f);
        EXPECT_NEAR(v.x, r.to.x / r.time, 1e-3f);
        // Solves dy = vy * t + g * t * t / 2 for vy. In the third row that is (-20 - 210) / 1 =
        // -230, an upward launch.
        EXPECT_NEAR(v.y, (r.to.y - 0.5f * 420.0f * r.time * r.time) / r.time, 1e-3f);
    }
}

// A mortar lands where it was aimed and leaves a hostile pool there; stepping the flight at
// the physics rate lands it within a few pixels of the exact arc.
TEST(GreenBolt, MortarLandsOnItsTargetAndLeavesAHostilePool) {
    struct Row {
        const char* name;
        Vector2 from;
        float target_x;
    };
    const Row rows[] = {
        {"far, level", {0.0f, 190.0f}, 280.0f},
        {"near, from above", {0.0f, 120.0f}, 40.0f},
        {"leftward", {0.0f, 150.0f}, -160.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightFixture f;
        // The floor's top edge is y = 200, the height every row aims at.
        f.solid({-400.0f, 200.0f, 800.0f, 32.0f});
        engine::Ref<GreenBolt> bolt = mortar(f.level, r.from, {r.target_x, 200.0f});
        steps_until_gone(f, bolt);
        EXPECT_FALSE(bolt.get());
        ASSERT_EQ(f.ignited.size(), 1u);
        // Stepping may shift the landing a few pixels along x, but the pool's y must be exactly
        // the floor's top.
        EXPECT_NEAR(f.ignited[0].x, r.target_x, 6.0f);
        EXPECT_FLOAT_EQ(f.ignited[0].y, 200.0f);
        // The registry is shared between fixtures, so a count of one also shows that the previous
        // row's pool went away with its world.
        ASSERT_EQ(NaphthaPool::registry().size(), 1u);
        EXPECT_FALSE(NaphthaPool::registry()[0]->friendly());
    }
}

TEST(GreenBolt, KillsTheHeroAtAnyAgeAndPassesWallsWhileUnarmed) {
    struct Row {
        const char* name;
        bool is_mortar;
        bool wall_at_launch;
        const char* death;
        size_t pools;
    };
    const Row rows[] = {
        {"straight bolt through a wall it starts in", false, true, "green_bolt shieldable", 0},
        {"a mortar that hits the hero leaves no pool", true, false, "green_mortar shieldable", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightFixture f;
        Hero* hero = f.hero({60.0f, 0.0f});
        // The wall covers x from -8 to 8 around the launch point. At 150 px/s the bolt travels 18
        // px in its first 0.12 s, so it is out of the wall before it is armed.
        if (r.wall_at_launch) f.solid({-8.0f, -30.0f, 16.0f, 60.0f});
        engine::Ref<GreenBolt> bolt = r.is_mortar ? mortar(f.level, {0.0f, -10.0f}, {60.0f, 0.0f})
                                                  : straight(f.level, {0.0f, 0.0f}, {1.0f, 0.0f});
        steps_until_gone(f, bolt);
        EXPECT_EQ(hero->deaths, std::vector<std::string>{r.death});
        EXPECT_EQ(f.ignited.size(), r.pools);
    }
    {
        SCOPED_TRACE("a hero touched in the first 0.12 s still dies");
        FightFixture f;
        Hero* hero = f.hero({0.0f, 0.0f});
        engine::Ref<GreenBolt> bolt = straight(f.level, {0.0f, 0.0f}, {1.0f, 0.0f});
        // Two steps are about 0.03 s, well inside the unarmed time, which spares walls but not the
        // hero.
        f.step(2);
        EXPECT_FALSE(bolt.get());
        EXPECT_EQ(hero->deaths, std::vector<std::string>{"green_bolt shieldable"});
    }
    {
        SCOPED_TRACE("a mortar striking a wall with no floor below leaves nothing");
        FightFixture f;
        f.solid({100.0f, -200.0f, 16.0f, 200.0f});
        engine::Ref<GreenBolt> bolt = mortar(f.level, {0.0f, -150.0f}, {300.0f, -150.0f});
        steps_until_gone(f, bolt);
        EXPECT_TRUE(f.ignited.empty());
    }
}

TEST(GreenBolt, SpentByAgeOrDistanceFromTheHero) {
    struct Row {
        const char* name;
        bool hero;
        // The bounds are in steps of 1/60 s: 180 is an age of 3 s, and 118 to 122 surrounds the 2
        // s it takes to get out of the hero's range.
        int min_steps;
        int max_steps;
    };
    const Row rows[] = {
        {"no hero: only the age ends it", false, 180, 181},
        {"beyond 320 px from the hero", true, 118, 122},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightFixture f;
        if (r.hero) f.hero({0.0f, 500.0f});  // below the flight, out of its way
        // 40 px above the hero's line it passes 320 px away 317.5 px along: 300 px (2 s) from here.
        engine::Ref<GreenBolt> bolt = straight(f.level, {-17.5f, 460.0f}, {-1.0f, 0.0f});
        EXPECT_TRUE(bolt->is_in_group(Groups::ENEMY_PROJECTILES));
        const int steps = steps_until_gone(f, bolt);
        EXPECT_GE(steps, r.min_steps);
        EXPECT_LE(steps, r.max_steps);
    }
}
