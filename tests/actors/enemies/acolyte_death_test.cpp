#include <gtest/gtest.h>

#include <map>

#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/levels/level_loader.hpp"
#include "src/weapons/loadout.hpp"
#include "tests/actors/enemies/foes_fixture.hpp"

using namespace foes_test;
using Breed = Acolyte::Breed;

namespace {

// One blow of a sequence: a kind-bearing hit, or a plain one (a burning pool's).
struct Blow {
    int damage;
    std::optional<HitKind> kind;  // none: plain take_hit
};

void deal(Acolyte& a, const Blow& b) {
    if (b.kind)
        EXPECT_FALSE(a.take_hit_ex(b.damage, {0, 0}, *b.kind));  // it never blocks
    else
        a.take_hit(b.damage);
}

}  // namespace

TEST(Acolyte, DiesWithItsBreedsPointsAndTheLastKindBearingHit) {
    struct Row {
        const char* name;
        Breed breed;
        int hp;
        std::vector<Blow> blows;
        std::vector<std::string> deaths;
    };
    // clang-format off
    const Row rows[] = {
        {"plain by an arrow", Breed::STANDARD, 1, {{1, HitKind::ARROW}},
         {"killed_by 100 arrow (40,100)", "killed 100", "slain acolyte arrow (40,100)"}},
        {"rusher by melee", Breed::RUSHER, 1, {{1, HitKind::MELEE}},
         {"killed_by 150 melee (40,100)", "killed 150", "slain rusher melee (40,100)"}},
        {"lobber by a pool only", Breed::LOBBER, 1, {{1, std::nullopt}},
         {"killed_by 100 env (40,100)", "killed 100", "slain lobber env (40,100)"}},
        {"an arrow, then a pool finishes it", Breed::STANDARD, 2, {{1, HitKind::ARROW}, {1, std::nullopt}},
         {"killed_by 100 arrow (40,100)", "killed 100", "slain acolyte arrow (40,100)"}},
        {"not yet dead", Breed::STANDARD, 3, {{1, HitKind::FIRE}, {1, std::nullopt}}, {}},
        {"blows after death count for nothing", Breed::STANDARD, 1,
         {{1, HitKind::BLAST}, {5, HitKind::MELEE}, {1, std::nullopt}},
         {"killed_by 100 blast (40,100)", "killed 100", "slain acolyte blast (40,100)"}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FoesFixture f;
        f.place_hero({1000, 100});
        Acolyte* a = f.acolyte({40, 100}, r.breed);
        a->hp = r.hp;
        for (const Blow& b : r.blows) deal(*a, b);
        EXPECT_EQ(f.deaths, r.deaths);
        EXPECT_EQ(a->is_dying(), !r.deaths.empty());
    }
}

TEST(Acolyte, DeathLeavesTheFightPlaysItsEffectsAndFreesAfterTheStrip) {
    FoesFixture f;
    f.place_hero({60, 100});
    Acolyte* a = f.acolyte({40, 100});
    f.step();
    ASSERT_TRUE(a->is_winding_up());
    auto* hitbox = dynamic_cast<engine::Area2D*>(a->find_child("Hitbox", false));
    auto* body = dynamic_cast<engine::CollisionShape2D*>(a->find_child("Collision", false));
    bool in_group_at_events = true;
    f.events->enemy_killed_by.connect(
        nullptr, [&](int, const std::string&, Vector2) { in_group_at_events = a->is_in_group(Groups::ENEMIES); });

    f.tree.physics_step(TICK);
    strike(a, {1, {0, 0}, HitKind::ARROW});
    EXPECT_FALSE(in_group_at_events);
    EXPECT_FALSE(a->is_winding_up());
    EXPECT_EQ(a->sprite()->animation(), "death");
    EXPECT_EQ(f.cues, std::vector<std::string>{"enemy_die_acolyte"});
    EXPECT_EQ(f.one_shots,
              std::vector<std::string>{"assets/sprites/fx/explosion_6.png 6 14 " + FoesFixture::at(a->position()) +
                                       " level"});
    // Undetectable and bodiless only at the end of the frame: a second striker in this
    // step still finds it, and its blow counts for nothing.
    EXPECT_TRUE(hitbox->is_monitorable());
    EXPECT_FALSE(body->is_disabled());
    strike(a, {3, {0, 0}, HitKind::MELEE});
    EXPECT_EQ(f.deaths.size(), 3u);
    f.tree.process_step(TICK, TICK);
    f.tree.flush_end_of_frame();
    EXPECT_FALSE(hitbox->is_monitorable());
    EXPECT_TRUE(body->is_disabled());

    engine::Ref<Acolyte> ref(a);
    const Vector2 where = a->position();
    f.step(16);  // 17 frames in all: 0.283 s of the 0.3 s strip
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_EQ(a->position(), where);  // it stands still while it dies
    EXPECT_TRUE(f.hero->deaths.empty());
    f.step(2);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(Acolyte, ShoveFliesUnderGravityEndsTheTellAndKeepsTheCoolDowns) {
    FoesFixture f;
    f.place_hero({50, 100});
    Acolyte* a = f.acolyte({0, 100});
    f.step(3);
    ASSERT_TRUE(a->is_winding_up());
    a->shove({60, -120});
    EXPECT_FALSE(a->is_winding_up());
    EXPECT_TRUE(a->is_flying());
    const Vector2 start = a->position();
    f.step(44);
    EXPECT_TRUE(a->is_flying());
    f.step();  // 0.75 s: 45 steps
    EXPECT_FALSE(a->is_flying());
    // Semi-implicit: each step adds 700/60 to the fall, then moves.
    float vy = -120.0f, y = start.y;
    for (int i = 0; i < 45; ++i) {
        vy += 700.0f / 60;
        y += vy / 60;
    }
    EXPECT_NEAR(a->position().x, start.x + 60.0f * 0.75f, 1e-2);
    EXPECT_NEAR(a->position().y, y, 1e-2);
    EXPECT_EQ(a->resting_height(), a->position().y);
    EXPECT_FALSE(a->is_dying());

    // A shove also ends a lunge under way and leaves the re-tell wait alone.
    FoesFixture g;
    g.place_hero({50, 100});
    Acolyte* b = g.acolyte({0, 100});
    g.step(14);
    ASSERT_TRUE(b->is_lunging());
    b->shove({0, 0});
    EXPECT_FALSE(b->is_lunging());
    EXPECT_EQ(b->retell_cooldown(), 0.0f);
    g.step(45);
    EXPECT_FALSE(b->is_lunging());
}

TEST(Acolyte, ShoveAgainstTerrainStopsAtIt) {
    FoesFixture f;
    f.place_hero({0, 0});
    f.solid({{-40, 130}, {80, 16}});  // a floor 13.5 px under its feet
    Acolyte* a = f.acolyte({0, 100});
    a->shove({0, 0});
    f.step(45);
    EXPECT_NEAR(a->position().y, 130.0f - 16.5f, 0.01);
    EXPECT_FALSE(a->is_dying());
}

TEST(Acolyte, ShovedBelowTheKillLineDiesAsEnvAndMayDrop) {
    FoesFixture f;
    f.place_hero({0, 380});
    Acolyte* a = f.acolyte({0, 380});
    a->hp = 2;
    a->take_hit_ex(1, {0, 0}, HitKind::ARROW);
    a->shove({0, 0});
    // Each step adds 700/60 px/s to the fall before moving: 20 px are passed on the 14th step.
    f.step(13);
    EXPECT_FALSE(a->is_dying());
    f.step();
    ASSERT_TRUE(a->is_dying());
    EXPECT_EQ(a->last_kind(), HitKind::ENV);
    ASSERT_EQ(f.deaths.size(), 3u);
    EXPECT_EQ(f.deaths[0].substr(0, 16), "killed_by 100 en");
}

// On a level taller than 25 rows the kill line lies below its bottom edge (the hero's line), so
// a shove over its lower floors is a shove, not a death.
TEST(Acolyte, TheKillLineIsTheLevelsOwn) {
    auto tall = std::make_shared<LevelData>();
    tall->height = 40;  // 640 px: the line is 768
    LevelLoader::set_current(tall);
    FoesFixture f;
    f.place_hero({0, 380});
    Acolyte* a = f.acolyte({0, 380});
    a->shove({0, 0});
    f.step(40);  // 0.67 s of the shove's flight: about 150 px down
    EXPECT_FALSE(a->is_dying());
    EXPECT_GT(a->position().y, 500.0f);
    LevelLoader::set_current(nullptr);
}

TEST(Acolyte, WaterBlastOnOneHitPointKillsBeforeTheShoveMovesIt) {
    FoesFixture f;
    f.place_hero({100, 100});
    Acolyte* a = f.acolyte({0, 100});
    shove(a, {400, -150});
    strike(a, {1, {0, 0}, HitKind::WATERHAMMER});
    ASSERT_TRUE(a->is_dying());
    f.step(5);
    EXPECT_EQ(a->position(), Vector2(0, 100));
    a->shove({400, 0});  // ignored while dying
    EXPECT_FALSE(a->is_flying());
    EXPECT_EQ(f.deaths.front(), "killed_by 100 waterhammer (0,100)");
}

TEST(Acolyte, DropsFollowTheBreedsChancesAndRepeatAtTheSamePoint) {
    // Deaths at 600 different points: each seeds its own generator from where it stands.
    struct Row {
        const char* name;
        Breed breed;
        float pots_min, pots_max;    // share of deaths dropping pots
        float other_min, other_max;  // share dropping another kind of the pool
    };
    const Row rows[] = {
        // 0.16 spread over four kinds: pots in 4 % of deaths, the others in 12 %.
        {"plain", Breed::STANDARD, 0.01f, 0.08f, 0.07f, 0.18f},
        // Pots in half the deaths (plus 2 % from the pool), another kind in 6 % of them.
        {"lobber", Breed::LOBBER, 0.42f, 0.60f, 0.02f, 0.11f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FoesFixture f;
        constexpr int N = 600;
        for (int i = 0; i < N; ++i) f.acolyte({float(37 * i % 997), float(13 * i % 211)}, r.breed)->take_hit(1);
        f.step();
        std::map<std::string, int> kinds;
        for (Pickup* p : f.children_of_type<Pickup>()) ++kinds[p->kind];
        int others = 0;
        for (const auto& [kind, n] : kinds) {
            EXPECT_GE(Loadout::drop_index(kind), 0) << kind;
            if (kind != "pots") others += n;
        }
        EXPECT_GE(kinds["pots"], int(r.pots_min * N));
        EXPECT_LE(kinds["pots"], int(r.pots_max * N));
        EXPECT_GE(others, int(r.other_min * N));
        EXPECT_LE(others, int(r.other_max * N));
    }

    // The same acolyte at the same point drops the same thing every run.
    auto drop_at = [](Vector2 p, Breed breed) {
        FoesFixture f;
        f.acolyte(p, breed)->take_hit(1);
        f.step();
        const auto drops = f.children_of_type<Pickup>();
        return drops.empty() ? std::string("none") : drops[0]->kind;
    };
    for (int i = 0; i < 40; ++i) {
        const Vector2 p{float(i * 29), float(80 + i)};
        EXPECT_EQ(drop_at(p, Breed::LOBBER), drop_at(p, Breed::LOBBER));
    }
}

TEST(Acolyte, DropIsTossedUpFromWhereItDied) {
    // Find a point whose acolyte drops (a lobber drops half the time).
    for (int i = 0; i < 20; ++i) {
        FoesFixture f;
        const Vector2 p{float(10 * i), 120};
        f.acolyte(p, Breed::LOBBER)->take_hit(1);
        f.tree.physics_step(TICK);
        f.tree.process_step(TICK, TICK);
        f.tree.flush_end_of_frame();
        const auto drops = f.children_of_type<Pickup>();
        if (drops.empty()) continue;
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0]->position(), p);
        EXPECT_EQ(drops[0]->velocity, Vector2(0, -70));
        return;
    }
    FAIL() << "no lobber dropped anything in 20 deaths";
}
