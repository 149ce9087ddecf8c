/*
 * Runs naphtha pots, flames and pools in a small simulated level and checks what they ignite, hurt
 * and leave behind. Pots and igniting flames create pools, which sit in a registry shared by the
 * whole program, so each case builds its own fixture and counts pools from an empty registry. A
 * test sets up objects, advances the level in steps of 1/60 s, then reads the fixture's records of
 * explosions, one-shot effects and ignitions or the calls logged by each target. Nodes freed or
 * added during a step change at the end of the frame, which decides when many checks may be made.
 */
#include <gtest/gtest.h>

#include "src/weapons/naphtha_flame.hpp"
#include "src/weapons/naphtha_pool.hpp"
#include "src/weapons/naphtha_pot.hpp"
#include "tests/weapons/fight_fixture.hpp"

using namespace fight_test;

namespace {
constexpr float FLOOR_Y = 100.0f;

// The floor spans x -400 to 400 with its top at y 100. Y grows downward, so a smaller y is higher
// above it.
struct NaphthaFixture : FightFixture {
    NaphthaFixture() { solid({-400.0f, FLOOR_Y, 800.0f, 32.0f}); }
    NaphthaPool* light(Vector2 at, NaphthaPool::Side side = NaphthaPool::Side::FRIENDLY) {
        return NaphthaPool::ignite(level, at, side);
    }
};
}  // namespace

TEST(NaphthaPot, BurstsOnArmedTerrainContactOrAtTheFuse) {
    struct Row {
        const char* name;
        Vector2 from;
        Vector2 velocity;
        int min_steps;
        int max_steps;
        size_t pools;
    };
    const Row rows[] = {
        // Dropped already touching the floor: that contact comes before it is armed, so it sinks
        // through and bursts at the fuse far below, with no floor in reach.
        {"early contact flies on", {0.0f, FLOOR_Y - 3.0f}, {0.0f, 1.0f}, 95, 97, 0},
        {"lands on the floor: three pools", {0.0f, FLOOR_Y - 40.0f}, {0.0f, 1.0f}, 10, 30, 3},
        {"high in the air: bursts at the fuse, no floor in reach", {0.0f, -2000.0f}, {0.0f, -1.0f}, 95, 97, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NaphthaFixture f;
        engine::Ref<NaphthaPot> pot = NaphthaPot::throw_pot(f.level, r.from, 1, r.velocity);
        int steps = 0;
        // The reference turns null once the pot is freed, which ends the loop; the cap of 200 only
        // stops a pot that never bursts. The step in which it vanishes is not counted. The fuse
        // rows expect about 96 steps, which is 1.6 s.
        while (steps < 200) {
            f.step();
            if (!pot.get()) break;
            ++steps;
        }
        EXPECT_GE(steps, r.min_steps);
        EXPECT_LE(steps, r.max_steps);
        EXPECT_EQ(f.explosions.size(), 1u);
        ASSERT_EQ(f.one_shots.size(), 1u);
        EXPECT_EQ(f.one_shots[0], NaphthaPot::EXPLOSION_STRIP);
        EXPECT_EQ(f.ignited.size(), r.pools);
    }
}

TEST(NaphthaPot, TapThrowMirrorsTheDefaultLob) {
    NaphthaFixture f;
    NaphthaPot* right = NaphthaPot::throw_pot(f.level, {0, 0}, 1);
    NaphthaPot* left = NaphthaPot::throw_pot(f.level, {0, 0}, -1);
    // The velocity is set by the throw itself, so it can be read before the pot has entered the
    // tree.
    EXPECT_EQ(right->velocity, (Vector2{150.0f, -220.0f}));
    EXPECT_EQ(left->velocity, (Vector2{-150.0f, -220.0f}));
    EXPECT_FALSE(right->is_inside_tree()) << "added at the end of the frame";
    f.step();
    EXPECT_TRUE(right->is_inside_tree());
}

TEST(NaphthaPot, BlastReachesSixteenHitboxesAndSparesTheFireproof) {
    NaphthaFixture f;
    std::vector<Target*> targets;
    // The 18 targets stand 2 px apart from x -20 to 14, close enough to the pot at x 0 that the
    // limit of 16 decides who is hit, not distance.
    for (int i = 0; i < 18; ++i) targets.push_back(f.target({-20.0f + 2.0f * i, FLOOR_Y - 30.0f}));
    targets[0]->add_to_group(Groups::FIREPROOF);
    NaphthaPot* pot = NaphthaPot::throw_pot(f.level, {0.0f, FLOOR_Y - 30.0f}, 1);
    // The pot enters the tree at the end of this step; bursting it earlier would act on a node
    // that is not in the level yet.
    f.step();
    pot->burst();
    int struck = 0;
    for (Target* t : targets) {
        if (t->calls.empty()) continue;
        ++struck;
        EXPECT_EQ(t->calls, std::vector<std::string>{"ex 3 blast"});
    }
    EXPECT_TRUE(targets[0]->calls.empty());
    // The fireproof target still takes up one of the 16 places, so 16 - 1 = 15 are struck.
    EXPECT_EQ(struck, 15) << "16 found, the fireproof one passed over";
}

TEST(NaphthaFlame, BurnsTheFirstHitboxEvenFireproofAndAnIgniterLightsAPool) {
    NaphthaFixture f;
    // At 200 px/s the flame covers about 33 px in the 10 steps below, enough to touch a target 30
    // px away. Fireproof does not help here, unlike against the pot's blast.
    Target* t = f.target({30.0f, 50.0f});
    t->add_to_group(Groups::FIREPROOF);
    auto flame = std::make_unique<NaphthaFlame>();
    flame->velocity = {200.0f, 0.0f};
    flame->set_spawn_at({0.0f, 50.0f});
    engine::Ref<NaphthaFlame> puff = f.level->add_child(std::move(flame));
    f.step(10);
    EXPECT_FALSE(puff.get());
    EXPECT_EQ(t->calls, std::vector<std::string>{"ex 2 fire"});
    EXPECT_TRUE(f.ignited.empty());

    struct Row {
        const char* name;
        float height;
        size_t pools;
    };
    // Heights are y positions above a floor at y 100: from 80 the floor is 20 px below and in
    // reach, from 20 it is 80 px below and beyond the 44 px.
    const Row rows[] = {{"floor within 44 px below", 80.0f, 1}, {"no floor in reach", 20.0f, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NaphthaFixture g;
        auto igniter = std::make_unique<NaphthaFlame>();
        // Standing still keeps the igniter over one spot, so only the distance to the floor
        // differs between the rows.
        igniter->velocity = {0.0f, 0.0f};
        igniter->ignites = true;
        igniter->set_spawn_at({-200.0f, r.height});
        g.level->add_child(std::move(igniter));
        g.step(20);
        EXPECT_EQ(g.ignited.size(), r.pools);
    }
}

TEST(NaphthaPool, MergeEvictAndEventRules) {
    using Side = NaphthaPool::Side;
    {
        SCOPED_TRACE("re-light within 13 px refreshes: no new pool, no event, age kept");
        NaphthaFixture f;
        NaphthaPool* p = f.light({0.0f, FLOOR_Y});
        // A second of burning makes the life drop and the age grow, so the checks below can tell a
        // refreshed life from a restarted age.
        f.step(60);
        const float age = p->age();
        EXPECT_EQ(f.light({12.0f, FLOOR_Y}), p);
        EXPECT_EQ(NaphthaPool::registry().size(), 1u);
        EXPECT_EQ(f.ignited.size(), 1u);
        EXPECT_FLOAT_EQ(p->life(), NaphthaPool::LIFETIME);
        EXPECT_FLOAT_EQ(p->age(), age);
        EXPECT_NE(f.light({13.0f, FLOOR_Y}), p) << "13 px is not closer than 13";
    }
    {
        SCOPED_TRACE("a hostile pool beside a friendly one does not merge");
        NaphthaFixture f;
        NaphthaPool* friendly = f.light({0.0f, FLOOR_Y});
        NaphthaPool* hostile = f.light({2.0f, FLOOR_Y}, Side::HOSTILE);
        EXPECT_NE(friendly, hostile);
        EXPECT_EQ(f.ignited.size(), 2u);
        // The pools enter the tree at the end of the first step and burn only in the second, hence
        // one step of 1/60 s off each life.
        f.step(2);
        EXPECT_FLOAT_EQ(hostile->life(), NaphthaPool::HOSTILE_LIFETIME - 1.0f / 60.0f);
        EXPECT_FLOAT_EQ(friendly->life(), NaphthaPool::LIFETIME - 1.0f / 60.0f);
    }
    {
        SCOPED_TRACE("a ninth pool evicts the oldest, whichever side, even one kept alive by refreshes");
        NaphthaFixture f;
        engine::Ref<NaphthaPool> first = f.light({0.0f, FLOOR_Y}, Side::HOSTILE);
        // This head start makes the first pool the oldest by half a second.
        f.step(30);
        std::vector<engine::Ref<NaphthaPool>> rest;
        // Seven more pools bring the count to eight. They lie 20 px apart, beyond the merging
        // distance of 13 px, and the step after each gives them different ages.
        for (int i = 1; i < 8; ++i) {
            rest.emplace_back(f.light({20.0f * i, FLOOR_Y}));
            f.step();
        }
        f.light({1.0f, FLOOR_Y}, Side::HOSTILE);  // refreshes the first; its age stays the greatest
        EXPECT_EQ(NaphthaPool::registry().size(), 8u);
        f.light({300.0f, FLOOR_Y});
        EXPECT_EQ(NaphthaPool::registry().size(), 8u);
        // The evicted pool has already left the registry, but its node is freed only at the end of
        // the frame, so the reference is checked after a step.
        f.step();
        EXPECT_FALSE(first.get());
        for (const auto& r : rest) EXPECT_TRUE(r.get());
        EXPECT_EQ(f.tree.group_size(Groups::NAPHTHA_POOLS), 8u);
    }
    {
        SCOPED_TRACE("pools that have not entered yet count as age 0; the earliest of equals goes");
        NaphthaFixture f;
        std::vector<engine::Ref<NaphthaPool>> pools;
        // No step runs between these calls, so all nine ages are 0 when the ninth pool forces an
        // eviction.
        for (int i = 0; i < 9; ++i) pools.emplace_back(f.light({20.0f * i, FLOOR_Y}));
        f.step();
        EXPECT_FALSE(pools[0].get());
        for (int i = 1; i < 9; ++i) EXPECT_TRUE(pools[i].get());
    }
}

// A pool that has burnt out, or is queued for freeing, is gone: lighting beside it makes a new
// pool and announces it, instead of refreshing a pool that vanishes at the end of the frame.
TEST(NaphthaPool, ARelightBesideAPoolOnItsWayOutMakesANewOne) {
    struct Row {
        const char* name;
        bool burn_out;
    };
    const Row rows[] = {{"life run out", true}, {"queued for freeing", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NaphthaFixture f;
        NaphthaPool* old = f.light({0.0f, FLOOR_Y});
        f.step();
        if (r.burn_out) {
            // One step to enter the tree, 299 of burning and the physics step below make 300
            // burning steps, 5 s in all.
            f.step(299);
            f.physics_only();  // the step its life runs out; the frame has not ended
        } else {
            old->queue_free();
        }
        NaphthaPool* fresh = f.light({4.0f, FLOOR_Y});
        EXPECT_NE(fresh, old);
        EXPECT_EQ(f.ignited.size(), 2u);
        // Frees the old pool and lets the new one enter the tree, without running another physics
        // step that would age it.
        f.tree.flush_end_of_frame();
        ASSERT_EQ(NaphthaPool::registry().size(), 1u);
        EXPECT_EQ(NaphthaPool::registry()[0], fresh);
        EXPECT_TRUE(fresh->is_inside_tree());
    }
}

TEST(NaphthaPool, FriendlyTicksHurtByPlainHitsAndKeepTheKillKind) {
    struct Row {
        const char* name;
        bool arrow_first;
        bool fireproof;
        int hp;
        int steps_to_die;
        const char* kind;
    };
    // Checks come 24 steps apart (0.4 s at 60 steps a second). With the first near step 1, the
    // hurting ones fall near steps 25 and 49, and at 1 point each the second kills a target with 2
    // points.
    const Row rows[] = {
        // The first check finds no overlap yet (overlaps are worked out after the step); the
        // following checks come every 0.4 s.
        {"2 hit points: dies at the second hurting check", false, false, 2, 49, "env"},
        {"last hit by an arrow: reported as an arrow kill", true, false, 2, 49, "arrow"},
        {"fireproof is spared", false, true, 2, -1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NaphthaFixture f;
        Target* t = f.target({0.0f, FLOOR_Y - 8.0f});
        t->hp = r.hp;
        // A hit of 0 damage leaves the points alone but marks the arrow as the last kind. The
        // pool's plain hits carry no kind, so that mark survives until death.
        if (r.arrow_first) t->take_hit_ex(0, {}, HitKind::ARROW);
        if (r.fireproof) t->add_to_group(Groups::FIREPROOF);
        f.light({0.0f, FLOOR_Y});
        int died_at = -1;
        for (int i = 1; i <= 120 && died_at < 0; ++i) {
            f.step();
            if (t->dead()) died_at = i;
        }
        if (r.steps_to_die < 0) {
            EXPECT_EQ(died_at, -1);
            EXPECT_TRUE(t->calls.empty() || r.arrow_first);
            continue;
        }
        // One step of slack allows for rounding in the 0.4 s timer.
        EXPECT_NEAR(died_at, r.steps_to_die, 1);
        EXPECT_EQ(*t->killed_by, r.kind);
        EXPECT_EQ(t->calls.back(), "plain 1");
    }
}

TEST(NaphthaPool, HostileKillsTheHeroUnshieldableAndSparesTargets) {
    NaphthaFixture f;
    Hero* hero = f.hero({0.0f, FLOOR_Y - 19.0f});
    Target* t = f.target({0.0f, FLOOR_Y - 8.0f});
    f.light({0.0f, FLOOR_Y}, NaphthaPool::Side::HOSTILE);
    f.step(2);
    EXPECT_TRUE(hero->deaths.empty()) << "the first check came before any overlap was known";
    // Brings the total to 26 steps, just past the second check, which is the first that can see
    // the hero.
    f.step(24);
    EXPECT_EQ(hero->deaths, std::vector<std::string>{"green_fire unshieldable"});
    EXPECT_TRUE(t->calls.empty());
    // After 206 steps in all, the 180 steps of a hostile pool's 3 s are over.
    f.step(180);
    EXPECT_TRUE(NaphthaPool::registry().empty()) << "burnt out after 3 s";
}
