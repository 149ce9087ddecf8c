/*
 * Fires arrows, sling stones, water blasts and flames into a simulated level and checks how far
 * they go, what they strike and how they end. Launch helpers place a projectile, the fixture steps
 * the level by 1/60 s, and targets log each call they receive as text while the fixture collects
 * sounds and one-shot effects. References to projectiles turn null when these are freed, which is
 * how the tests notice that a shot is spent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "src/weapons/arrow.hpp"
#include "src/weapons/glandes.hpp"
#include "src/weapons/naphtha_flame.hpp"
#include "src/weapons/waterhammer_shot.hpp"
#include "tests/weapons/fight_fixture.hpp"

using namespace fight_test;

namespace {

// Ownership passes to the parent in add_child, so the position is set through the pointer it
// returns. The caller must not keep that plain pointer past the arrow's end; tests that watch for
// it wrap it in a Ref.
Arrow* shoot_arrow(engine::Node* parent, Vector2 at, Vector2 dir, float speed = Arrow::SPEED, int damage = 1) {
    auto arrow = Arrow::instantiate();
    arrow->direction = dir;
    arrow->speed = speed;
    arrow->damage = damage;
    Arrow* a = parent->add_child(std::move(arrow));
    a->set_global_position(at);
    return a;
}

NaphthaFlame* puff(engine::Node* parent, Vector2 at, Vector2 velocity, bool ignites = false) {
    auto flame = std::make_unique<NaphthaFlame>();
    flame->velocity = velocity;
    flame->ignites = ignites;
    flame->set_spawn_at(at);
    return parent->add_child(std::move(flame));
}

// A water blast logs a shove and then a hit for one strike. Skipping entries that begin with
// "shove" makes that count as 1, as for the other projectiles.
size_t strikes(const Target* t) {
    size_t n = 0;
    for (const std::string& c : t->calls) n += c.rfind("shove", 0) == 0 ? 0 : 1;
    return n;
}

}  // namespace

TEST(Arrow, FliesItsLifetimeThenIsSpent) {
    struct Row {
        const char* name;
        float speed;
        float reach;
    };
    // Reach is speed times 1.2 s: 500 px/s gives 600 px, and 408 px corresponds to 340 px/s.
    const Row rows[] = {
        {"default speed: about 408 px", Arrow::SPEED, 408.0f},
        {"a faster arrow goes farther in the same time", 500.0f, 600.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightFixture f;
        engine::Ref<Arrow> arrow = shoot_arrow(f.level, {0.0f, 0.0f}, {1.0f, 0.0f}, r.speed);
        EXPECT_TRUE(arrow->is_in_group(Groups::PLAYER_PROJECTILES));
        int steps = 0;
        float x = 0.0f;
        while (arrow.get() && steps < 200) {
            // Read before the step, because the arrow no longer exists after its last one. The
            // value may therefore lag by a step, about 8 px at 500 px/s, which the tolerance below
            // covers.
            x = arrow->global_position().x;
            f.step();
            ++steps;
        }
        // Spent in the step its age passes 1.2 s (72 or 73 steps of 1/60 s, by rounding).
        EXPECT_GE(steps, 72);
        EXPECT_LE(steps, 73);
        EXPECT_NEAR(x, r.reach, 8.0f);
    }
}

TEST(Arrow, SparksOnlyWhenTheHitIsBlocked) {
    struct Row {
        const char* name;
        bool blocks;
        bool wall;
        const char* call;
        size_t sparks;
    };
    // A blocked hit logs the same call as a landed one, so the spark is the only thing that tells
    // them apart. The 2 in the text is the damage passed to the arrow.
    const Row rows[] = {
        {"a landed hit", false, false, "ex 2 arrow", 0},
        {"a blocked hit", true, false, "ex 2 arrow", 1},
        {"terrain: spent without effect", false, true, "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightFixture f;
        // The wall row has no target, so every use of t below is guarded.
        Target* t = r.wall ? nullptr : f.target({40.0f, 0.0f});
        if (t) t->blocks = r.blocks;
        if (r.wall) f.solid({40.0f, -20.0f, 16.0f, 40.0f});
        engine::Ref<Arrow> arrow = shoot_arrow(f.level, {0.0f, 0.0f}, {1.0f, 0.0f}, Arrow::SPEED, 2);
        f.step(10);
        EXPECT_FALSE(arrow.get());
        if (t) {
            ASSERT_EQ(t->calls.size(), 1u);
            EXPECT_EQ(t->calls[0], r.call);
        }
        EXPECT_EQ(f.one_shots.size(), r.sparks);
    }
}

// Two hitboxes in one step, or a hitbox and the wall behind it: a projectile strikes once.
TEST(PlayerProjectiles, StrikeOnlyOnceWhenTwoContactsComeInOneStep) {
    // clang-format off
    using Launch = std::function<void(engine::Node*, Vector2)>;
    struct Row { const char* name; Launch launch; bool wall; };
    const Row rows[] = {
        {"arrow, two hitboxes", [](engine::Node* p, Vector2 at) { shoot_arrow(p, at, {1, 0}); }, false},
        {"arrow, hitbox and body", [](engine::Node* p, Vector2 at) { shoot_arrow(p, at, {1, 0}); }, true},
        {"stone", [](engine::Node* p, Vector2 at) { Glandes::fire(p, at, {1, 0}); }, false},
        {"water blast, two hitboxes", [](engine::Node* p, Vector2 at) { WaterhammerShot::fire(p, at, {1, 0}); }, false},
        {"water blast, hitbox and body", [](engine::Node* p, Vector2 at) { WaterhammerShot::fire(p, at, {1, 0}); }, true},
        {"flame, two hitboxes", [](engine::Node* p, Vector2 at) { puff(p, at, {200, 0}); }, false},
        {"flame, hitbox and body", [](engine::Node* p, Vector2 at) { puff(p, at, {200, 0}); }, true},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightFixture f;
        Target* a = f.target({30.0f, 0.0f});
        Target* b = r.wall ? nullptr : f.target({30.0f, 0.0f});
        // The wall spans x 26 to 34, centred on the same point as the target.
        if (r.wall) f.solid({26.0f, -8.0f, 8.0f, 16.0f});
        // Launching at the targets' own centre makes both contacts begin together; from farther
        // off they might arrive in different steps.
        r.launch(f.level, {30.0f, 0.0f});
        f.step(3);
        // Bodies are reported before areas: the wall spends it before the hitbox is struck.
        EXPECT_EQ(strikes(a) + (b ? strikes(b) : 0), b ? 1u : 0u);
    }
}

TEST(Glandes, RicochetsOffFourSurfacesAndEndsAtTheFifth) {
    FightFixture f;
    f.solid({-16.0f, -50.0f, 16.0f, 100.0f});  // left wall, face at x 0
    f.solid({100.0f, -50.0f, 16.0f, 100.0f});  // right wall, face at x 100
    engine::Ref<Glandes> stone = Glandes::fire(f.level, {50.0f, 0.0f}, {1.0f, 0.0f});
    float x_at_first = -1.0f;
    int steps = 0;
    // The cap of 170 steps lies below the 180 of a 3 s life, so a stone gone by then was ended by
    // a surface and not by age.
    while (stone.get() && steps < 170) {
        // Taken before the step so that the step of the first bounce can be recognised by the
        // change from 0 to 1.
        const int before = stone->bounces();
        f.step();
        ++steps;
        if (stone.get() && before == 0 && stone->bounces() == 1) x_at_first = stone->global_position().x;
    }
    EXPECT_FALSE(stone.get()) << "ends well before its 3 s";
    // It turns before its centre reaches the wall, 2 px off the face.
    EXPECT_NEAR(x_at_first, 98.0f, 0.01f);
    size_t ricochets = 0;
    for (const auto& c : f.cues) {
        EXPECT_EQ(c.cue, "arrow_hit");
        EXPECT_FLOAT_EQ(c.volume_db, -8.0f);
        EXPECT_FLOAT_EQ(c.pitch, 1.4f);
        ++ricochets;
    }
    // Four surfaces give a ricochet sound each; the fifth gives the single spark checked below and
    // no sound.
    EXPECT_EQ(ricochets, 4u);
    ASSERT_EQ(f.one_shots.size(), 1u);
    EXPECT_EQ(f.one_shots[0], Arrow::SPARK_STRIP);
}

// A stone loosed with its muzzle inside a wall strikes that wall at once: a spark, and it is
// spent there instead of flying out through the other side.
TEST(Glandes, FiredFromInsideAWallStrikesTheWall) {
    FightFixture f;
    f.solid({0.0f, -50.0f, 40.0f, 100.0f});
    engine::Ref<Glandes> stone = Glandes::fire(f.level, {20.0f, 0.0f}, {1.0f, 0.0f});
    f.step();
    EXPECT_FALSE(stone.get());
    ASSERT_EQ(f.one_shots.size(), 1u);
    EXPECT_EQ(f.one_shots[0], Arrow::SPARK_STRIP);
    EXPECT_TRUE(f.cues.empty()) << "no ricochet";
}

TEST(Glandes, VanishesAfterThreeSecondsInTheOpenAndStrikesAsAnArrow) {
    FightFixture f;
    engine::Ref<Glandes> stone = Glandes::fire(f.level, {0.0f, 0.0f}, {0.0f, -1.0f});
    // One step short of 3 s, which is 180 steps; the three steps after it go past the limit with
    // room for rounding.
    f.step(179);
    EXPECT_TRUE(stone.get());
    f.step(3);
    EXPECT_FALSE(stone.get());

    // A separate flight at y 100, clear of the first stone's upward path. The target blocks, since
    // a blocked arrow would spark and a stone must not.
    Target* t = f.target({40.0f, 100.0f});
    t->blocks = true;
    Glandes::fire(f.level, {0.0f, 100.0f}, {1.0f, 0.0f});
    f.step(20);
    ASSERT_EQ(t->calls.size(), 1u);
    EXPECT_EQ(t->calls[0], "ex 2 arrow");
    EXPECT_TRUE(f.one_shots.empty()) << "a blocked stone shows no spark";
}

TEST(WaterhammerShot, ShovesBeforeItHurts) {
    struct Row {
        const char* name;
        Vector2 dir;
        const char* shove;
    };
    // Gives the diagonal a length of 1. Its x part is 0.707, so 400 becomes 282.8, logged as 282
    // without the fraction, while the upward -150 stays the same in every direction.
    const float d = std::sqrt(0.5f);
    const Row rows[] = {
        {"forward", {1.0f, 0.0f}, "shove 400 -150"},
        {"backward", {-1.0f, 0.0f}, "shove -400 -150"},
        {"straight up: no horizontal push", {0.0f, -1.0f}, "shove 0 -150"},
        {"diagonal: only the x part", {d, d}, "shove 282 -150"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightFixture f;
        Target* t = f.target(r.dir * 30.0f);
        engine::Ref<WaterhammerShot> blast = WaterhammerShot::fire(f.level, {0.0f, 0.0f}, r.dir);
        f.step(12);
        EXPECT_FALSE(blast.get());
        // Exactly two entries, in this order: the push must reach the target before the damage
        // does.
        ASSERT_EQ(t->calls.size(), 2u);
        EXPECT_EQ(t->calls[0], r.shove);
        EXPECT_EQ(t->calls[1], "ex 1 waterhammer");
    }
    FightFixture f;
    // This kind of target logs just the plain hit of 1, with neither a shove nor a damage kind.
    PlainTarget* plain = f.target<PlainTarget>({30.0f, 0.0f});
    WaterhammerShot::fire(f.level, {0.0f, 0.0f}, {1.0f, 0.0f});
    f.step(12);
    EXPECT_EQ(plain->calls, std::vector<std::string>{"plain 1"});
}

TEST(WaterhammerShot, GrowsAndFadesOverItsLife) {
    FightFixture f;
    engine::Ref<WaterhammerShot> blast = WaterhammerShot::fire(f.level, {0.0f, 0.0f}, {1.0f, 0.0f});
    // All 29 steps count towards the blast's age, about 0.483 s. That gives a scale of 2.16 and an
    // opacity of about 0.033, just before it ends at 0.5 s.
    f.step(29);
    ASSERT_TRUE(blast.get());
    EXPECT_NEAR(blast->scale().x, 1.0f + 2.4f * 29.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(blast->modulate().a, 1.0f - (29.0f / 60.0f) / 0.5f, 1e-3f);
    // 32 steps in all, past the 30 that make up its life.
    f.step(3);
    EXPECT_FALSE(blast.get());
}
