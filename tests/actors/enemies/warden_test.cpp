/*
 * Drives the warden boss through its fights one step at a time and checks what it reports and
 * where it ends up. Tests place a hero, spawn the warden between two leash bounds, then step until
 * a phase, flare or blink begins or ends; they read the results from the fixture's log, cues,
 * one-shot strips, explosions and the hero's recorded deaths. Hits are given by direct calls and
 * take effect at once, while movement, tells and fades need steps. Flares and blinks make the
 * warden ignore damage, so a test that must hurt it waits for them to pass. The last tests cover
 * death, whose blasts and slow motion run on real time, and a warden with no hero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "src/actors/enemies/boss_scenes.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/weapons/green_bolt.hpp"
#include "tests/actors/enemies/boss_fixture.hpp"

using boss_test::BossFixture;
using engine::Vector2;

namespace {

// Adds one warden to the boss fixture. The raw pointer serves while the warden lives; the ref is
// what a test asks once the warden may have been freed.
struct WardenFixture : BossFixture {
    Warden* warden = nullptr;
    engine::Ref<Warden> ref;

    Warden* spawn(Vector2 at, float leash_min = 0.0f, float leash_max = 1000.0f) {
        // Leash and position are set before add_child, because entering the tree already announces
        // the boss with its position: the log reads "boss_spawned warden (200, 100)" before any
        // step has run.
        auto w = Warden::create();
        w->leash_min = leash_min;
        w->leash_max = leash_max;
        w->set_position(at);
        warden = root->add_child(std::move(w));
        ref = warden;
        return warden;
    }
    bool hittable() const { return !warden->is_flaring() && !warden->is_blinking(); }
    // Hits of at most 5 until hp is `hp`, waiting out flares and blinks; the last one of the
    // given kind (plain take_hit for ENV).
    void wear_down_to(int hp, HitKind kind = HitKind::ENV) {
        // The guard counts waiting steps and blows alike, so a warden that never becomes hittable
        // ends the loop instead of hanging the test.
        for (int guard = 0; warden->hp() > hp && guard < 5000; ++guard) {
            if (!hittable()) {
                step();
                continue;
            }
            // Five is one short of the six points that cause a blink, so no single blow blinks
            // from a zero count. From 26 down to 3 the blows are 5, 5, 5, 5 and 3; the second and
            // fourth bring on a blink, and the last leaves 3 points counted.
            const int blow = std::min(5, warden->hp() - hp);
            if (kind == HitKind::ENV)
                warden->take_hit(blow);
            else
                warden->take_hit_ex(blow, {}, kind);
        }
        // A failed ASSERT returns from this helper only, so the calling test still runs on after
        // it is reported.
        ASSERT_EQ(warden->hp(), hp);
    }
    // The numbers of the phases begun, in order. The prefix "warden_phase " is 13 characters long,
    // so "warden_phase 3" gives 3. A blink is logged as 0 and appears in the list too.
    std::vector<int> attacks() const {
        std::vector<int> out;
        for (const std::string& l : lines("warden_phase ")) out.push_back(std::stoi(l.substr(13)));
        return out;
    }
    std::vector<GreenBolt*> bolts() const {
        std::vector<GreenBolt*> out;
        // Looks at direct children of the root only and keeps their order, which the fan test
        // relies on to tell the middle bolt from the outer two.
        for (engine::Node* n : root->children())
            if (auto* b = dynamic_cast<GreenBolt*>(n)) out.push_back(b);
        return out;
    }
    // The phase's physics steps are over once the flare has run out.
    void step_past_flare() {
        ASSERT_NE(step_until([&] { return warden->is_flaring(); }), -1);
        ASSERT_NE(step_until([&] { return !warden->is_flaring(); }), -1);
    }
};

// Gives -1 when the owner, the named child or its shape is absent, so a broken rig fails the width
// comparison instead of dereferencing null.
float shape_width(engine::Node* owner, const char* name) {
    auto* s = owner ? dynamic_cast<engine::CollisionShape2D*>(owner->find_child(name, false)) : nullptr;
    return s && s->shape() ? s->shape()->size.x : -1.0f;
}

}  // namespace

TEST(Warden, EntersSizedFromItsRigAndAnnouncesItself) {
    WardenFixture f;
    f.spawn_hero({100, 100});
    Warden* w = f.spawn({200, 100});

    // No step has run yet: the three events come from entering the tree, in this order, and
    // include a first health report at full hp.
    EXPECT_EQ(f.log,
              (std::vector<std::string>{"boss_spawned warden (200, 100)", "warden_spawned", "warden_damaged 26/26"}));
    EXPECT_EQ(w->hp(), Warden::MAX_HP);
    EXPECT_EQ(shape_width(w, "Collision"), 38.0f);
    ASSERT_NE(w->hitbox(), nullptr);
    EXPECT_EQ(shape_width(w->hitbox(), "HitShape"), 53.0f);
    EXPECT_EQ(w->hitbox()->collision_layer(), CollisionLayers::HITBOX);
    EXPECT_EQ(w->hitbox()->collision_mask(), CollisionLayers::PLAYER_SHOT);
    // With layer 0 nothing can detect the sweep area; it only looks for the player, and not before
    // a dash switches its monitoring on.
    EXPECT_EQ(w->sweep_area()->collision_layer(), 0u);
    EXPECT_EQ(w->sweep_area()->collision_mask(), CollisionLayers::PLAYER);
    EXPECT_FALSE(w->sweep_area()->is_monitoring());
    EXPECT_EQ(shape_width(w->sweep_area(), "SweepShape"), 40.0f);
    EXPECT_TRUE(w->is_in_group(Groups::ENEMIES));

    const auto& frames = *w->sprite()->sprite_frames();
    EXPECT_EQ(frames.frame_count("idle"), 2);
    EXPECT_EQ(frames.frame_count("death"), 4);
    EXPECT_FALSE(frames.animation_loop("sweep"));
    EXPECT_EQ(w->sprite()->animation(), "idle");
    EXPECT_EQ(w->sprite()->position().y, -1.0f);
}

TEST(Warden, AttacksInTurnAndSummonsOnlyTwice) {
    WardenFixture f;
    f.spawn_hero({200, 100});
    f.spawn({300, 100}, 100, 500);

    // The warden is never hit here, so no blink puts a 0 among the attacks.
    ASSERT_NE(f.step_until([&] { return f.attacks().size() >= 10; }, 20000), -1);
    // 1 is the fan, 2 the summons and 3 the dash. Once both summons are spent the turn skips 2, so
    // the tail is 1, 3, 1, 3 rather than a pause or a third summons.
    EXPECT_EQ(f.attacks(), (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 3, 1, 3}));
    EXPECT_EQ(f.warden->summons_used(), Warden::MAX_SUMMONS);
    EXPECT_EQ(f.summoned(), 4u) << "two acolytes per summons";
    EXPECT_EQ(f.count("warden_damaged 26/26"), 1) << "no hit, no damage events";
}

TEST(Warden, FanLeavesAfterTheFlareAndTwelveStepsOfTell) {
    WardenFixture f;
    f.spawn_hero({150, 100});
    Warden* w = f.spawn({250, 100});

    ASSERT_NE(f.step_until([&] { return w->phase() == Warden::Phase::FAN; }), -1);
    EXPECT_TRUE(w->is_flaring());
    // Both cues sound as the phase begins, while the flare is still on and well before a bolt
    // exists.
    EXPECT_EQ(f.cues, (std::vector<std::string>{"warden_roar", "warden_fan"}));
    EXPECT_EQ(w->sprite()->animation(), "cast");
    ASSERT_NE(f.step_until([&] { return !w->is_flaring(); }), -1);
    EXPECT_TRUE(f.bolts().empty());

    // Twelve steps of tell, then the fan on the step after.
    f.step(12);
    EXPECT_TRUE(f.bolts().empty());
    f.step();
    std::vector<GreenBolt*> bolts = f.bolts();
    ASSERT_EQ(bolts.size(), 3u);
    EXPECT_EQ(w->phase(), Warden::Phase::REPOSITION);
    // The timer is still full on the step that fires: even one step of 1/60 s would take off about
    // 0.017, far more than the tolerance.
    EXPECT_NEAR(w->phase_timer(), Warden::REPOSITION_TIME, 1e-4);

    const float turn = engine::deg_to_rad(Warden::FAN_SPREAD_DEGREES);
    // The outer bolts are compared with the middle one turned by the spread to either side, so the
    // check holds whatever the exact aim is.
    EXPECT_LT(bolts[0]->direction.distance_to(bolts[1]->direction.rotated(-turn)), 1e-4f);
    EXPECT_LT(bolts[2]->direction.distance_to(bolts[1]->direction.rotated(turn)), 1e-4f);
    // Hero and warden start at the same height but the warden hovers, so the aim is only nearly
    // level; -0.99 allows about 8 degrees.
    EXPECT_LT(bolts[1]->direction.x, -0.99f) << "aimed at the hero on the left";
    for (GreenBolt* b : bolts) {
        EXPECT_EQ(b->speed, Warden::BOLT_SPEED);
        EXPECT_FALSE(b->is_mortar());
    }
}

TEST(Warden, SummonsTwoAcolytesInsideTheLeashWithSparks) {
    WardenFixture f;
    f.spawn_hero({150, 100});
    // The east bound is close on purpose: from x 250 the right-hand acolyte would stand at 294 and
    // is held at 270, while the left one at 206 is within bounds.
    Warden* w = f.spawn({250, 100}, 100, 270);

    ASSERT_NE(f.step_until([&] { return w->phase() == Warden::Phase::SUMMON; }), -1);
    // Cleared so that the count of two below covers only the sparks that come with the acolytes.
    f.one_shots.clear();
    ASSERT_NE(f.step_until([&] { return f.summoned() > 0; }), -1);
    ASSERT_EQ(f.summoned(), 2u);
    const Vector2 at = w->position();
    std::vector<Vector2> points;
    for (engine::Node* n : f.tree.nodes_in_group(boss_test::SUMMONED))
        points.push_back(dynamic_cast<engine::Node2D*>(n)->position());
    EXPECT_NEAR(points[0].x, std::max(100.0f, at.x - 44), 0.01f);
    EXPECT_NEAR(points[1].x, std::min(270.0f, at.x + 44), 0.01f) << "x clamped to the leash";
    EXPECT_NEAR(points[0].y, at.y - 18, 0.2f) << "the hover has moved it since, by less than a step's";
    ASSERT_EQ(f.one_shots.size(), 2u);
    EXPECT_EQ(f.one_shots[0].strip, BossScenes::SPARK_STRIP);
    EXPECT_EQ(f.one_shots[1].at.x, points[1].x);
}

TEST(Warden, IgnoresHitsWhileItFlares) {
    WardenFixture f;
    f.spawn_hero({150, 100});
    Warden* w = f.spawn({250, 100});
    ASSERT_NE(f.step_until([&] { return w->is_flaring(); }), -1);

    f.log.clear();
    w->take_hit(3);
    // False means the blow was not blocked, not that it hurt: strike() would report a landed hit
    // although hp stays at 26.
    EXPECT_FALSE(w->take_hit_ex(4, {}, HitKind::MELEE));
    EXPECT_EQ(w->hp(), Warden::MAX_HP);
    EXPECT_EQ(w->damage_since_blink(), 0) << "lost damage does not count toward a blink";
    EXPECT_TRUE(f.log.empty()) << "no warden_damaged for an ignored hit";
    EXPECT_EQ(w->last_hit_kind(), HitKind::MELEE) << "the kind is kept even when the hit is ignored";

    ASSERT_NE(f.step_until([&] { return !w->is_flaring(); }), -1);
    w->take_hit(3);
    EXPECT_EQ(w->hp(), 23);
    EXPECT_EQ(f.log, (std::vector<std::string>{"warden_damaged 23/26"}));
}

// Damage adds up over hits until it reaches six, and the hit that gets there starts the blink
// inside take_hit, with no step needed. The count then restarts at zero: 5 and 3 make 8, and the 2
// above six are not carried over.
TEST(Warden, BlinksAfterEverySixPointsOfDamage) {
    struct Row {
        const char* name;
        std::vector<int> hits;
        bool blinks;
        int left;  // damage counted toward the next blink afterwards
    };
    const Row rows[] = {
        {"one hit of six", {6}, true, 0},
        {"five then three drops the excess", {5, 3}, true, 0},
        {"five alone", {5}, false, 5},
        {"two and two", {2, 2}, false, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WardenFixture f;
        f.spawn_hero({150, 100});
        Warden* w = f.spawn({250, 100});
        for (int d : r.hits) w->take_hit(d);
        EXPECT_EQ(w->is_blinking(), r.blinks);
        EXPECT_EQ(w->damage_since_blink(), r.left);
        EXPECT_EQ(f.count("warden_phase 0"), r.blinks ? 1 : 0);
        EXPECT_EQ(std::count(f.cues.begin(), f.cues.end(), "warden_blink"), r.blinks ? 1 : 0);
    }
}

TEST(Warden, BlinkReappearsAtTheFarEdgeOfTheHoldBandOnItsOwnSide) {
    struct Row {
        const char* name;
        float warden_x, hero_x, leash_max;
        // The hero's x plus or minus 150, then clamped to the leash. With the hero at 250 that is
        // 400 or 100; a leash ending at 350 cuts 400 down to 350.
        float lands_x;
    };
    const Row rows[] = {
        {"right of the hero", 300, 250, 1000, 400},
        {"left of the hero", 200, 250, 1000, 100},
        {"exactly above counts as right", 250, 250, 1000, 400},
        {"held by the leash", 300, 250, 350, 350},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WardenFixture f;
        f.spawn_hero({r.hero_x, 160});
        Warden* w = f.spawn({r.warden_x, 100}, 0, r.leash_max);
        w->take_hit(6);
        ASSERT_TRUE(w->is_blinking());

        // Fading out where it was, untouchable.
        f.step(3);
        EXPECT_EQ(w->position().x, r.warden_x);
        EXPECT_LT(w->visual()->modulate().a, 1.0f);
        w->take_hit(5);
        // Only the six points that started the blink are gone, 26 - 6 = 20; the five given during
        // the fade are lost.
        EXPECT_EQ(w->hp(), 20);

        ASSERT_NE(f.step_until([&] { return !w->is_blinking(); }), -1);
        // Exact, because the new x is set in one go and the reposition that follows has not moved
        // it yet; its timer is still full as well.
        EXPECT_EQ(w->position().x, r.lands_x);
        EXPECT_EQ(w->visual()->modulate().a, 1.0f);
        EXPECT_EQ(w->phase(), Warden::Phase::REPOSITION);
        EXPECT_NEAR(w->phase_timer(), Warden::REPOSITION_AFTER_BLINK, 1e-6);
        ASSERT_FALSE(f.one_shots.empty());
        EXPECT_EQ(f.one_shots.back().at.x, r.lands_x) << "a spark where it reappears";
    }
}

TEST(Warden, ABlinkInterruptsTheDashAndTheRotationGoesOn) {
    WardenFixture f;
    f.spawn_hero({150, 100});
    Warden* w = f.spawn({250, 100}, 0, 1000);
    // DASH is already the phase during the flare, when a hit would be ignored, so the wait also
    // asks for the flare to be over.
    ASSERT_NE(f.step_until([&] { return w->phase() == Warden::Phase::DASH && !w->is_flaring(); }, 5000), -1);
    f.step(5);
    w->take_hit(6);
    EXPECT_FALSE(w->is_dashing());
    ASSERT_NE(f.step_until([&] { return !w->is_blinking(); }), -1);
    EXPECT_EQ(w->phase(), Warden::Phase::REPOSITION);
    ASSERT_NE(f.step_until([&] { return f.attacks().size() >= 5; }, 5000), -1);
    // The blink shows as 0 after the dash's 3, and the next attack is 1: the interrupted dash
    // counts as taken and is not repeated.
    EXPECT_EQ(f.attacks(), (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST(Warden, EveryMoveStaysInsideTheLeash) {
    struct Row {
        const char* name;
        float hero_x;
        float expect_x;
    };
    // Leash 250..320: a hero far to the right pulls it to the east bound, one too close pushes
    // it to the west bound.
    const Row rows[] = {
        {"drifting toward a far hero", 900, 320},
        {"drifting away from a near hero", 300, 250},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WardenFixture f;
        f.spawn_hero({r.hero_x, 100});
        Warden* w = f.spawn({290, 100}, 250, 320);
        // Sixty steps are 1 s, inside the first reposition, so only drifting has moved it. That is
        // long enough to cover the 30 px to the east bound or the 40 px to the west one, and being
        // clamped there makes the exact comparison valid.
        f.step(60);  // the first reposition: 1.1 s
        EXPECT_EQ(w->position().x, r.expect_x);
    }
}

TEST(Warden, DashSweepsTheHeroAndEndsAtOnceAtALeashBound) {
    WardenFixture f;
    f.spawn_hero({360, 100});
    Warden* w = f.spawn({300, 100}, 250, 400);
    ASSERT_NE(f.step_until([&] { return w->is_dashing(); }, 5000), -1);
    EXPECT_TRUE(w->sweep_area()->is_monitoring());
    EXPECT_EQ(f.cues.back(), "warden_sweep +3");
    const int steps = f.step_until([&] { return !w->is_dashing(); });
    ASSERT_NE(steps, -1);
    // At 1/60 s a step, 0.62 s is about 37 steps, so a smaller count shows that reaching x 400
    // ended the dash early.
    EXPECT_LT(steps, 37) << "stopped by the bound, not by the 0.62 s";
    EXPECT_EQ(w->position().x, 400.0f);
    EXPECT_EQ(w->phase(), Warden::Phase::REPOSITION);
    EXPECT_NEAR(w->phase_timer(), Warden::REPOSITION_AFTER_DASH, 1e-6);
    EXPECT_FALSE(w->sweep_area()->is_monitoring());

    // Found by tag, since other attacks come before the dash in the rotation and may have left
    // their own entries in the hero's list.
    const auto swept = std::find_if(f.hero->deaths.begin(), f.hero->deaths.end(),
                                    [](const auto& d) { return d.tag == "warden_sweep"; });
    ASSERT_NE(swept, f.hero->deaths.end());
    const auto& d = *swept;
    EXPECT_EQ(d.tag, "warden_sweep");
    EXPECT_EQ(d.shieldable, Shieldable::YES);
    ASSERT_TRUE(d.from.has_value());
    EXPECT_GT(d.from->x, 300.0f) << "from the warden as it sweeps through";
}

TEST(Warden, AHeroExactlyAboveAtTheEndOfTheTellGetsADashToTheRight) {
    WardenFixture f;
    f.spawn_hero({150, 40});
    Warden* w = f.spawn({250, 100}, 0, 1000);
    ASSERT_NE(f.step_until([&] { return w->phase() == Warden::Phase::DASH && !w->is_flaring(); }, 5000), -1);
    for (int i = 0; i < 60 && !w->is_dashing(); ++i) {
        // Put back at the warden's x before every step, so the two are level on whichever step the
        // tell ends. With no side to choose from, the dash must go right.
        f.hero->set_position({w->position().x, 40});
        f.step();
    }
    ASSERT_TRUE(w->is_dashing());
    const float x = w->position().x;
    f.step(2);
    EXPECT_GT(w->position().x, x);
}

TEST(Warden, DeathPaysWithDropsAndSendsItsEventsInOrder) {
    struct Row {
        const char* name;
        // Plain hits carry no kind, so the kill is credited to the last blow that had one: arrows
        // and then a plain hit give "arrow", plain hits alone give "env", and a final melee blow
        // replaces the earlier fire.
        HitKind wear;     // kind of the blows before the last
        bool plain_kill;  // the last blow is a plain take_hit (a pool, a crushing column)
        const char* kind;
    };
    const Row rows[] = {
        {"arrow, then a pool finishes it", HitKind::ARROW, true, "arrow"},
        {"only plain hits", HitKind::ENV, true, "env"},
        {"a melee kill", HitKind::FIRE, false, "melee"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WardenFixture f;
        f.spawn_hero({150, 100});
        Warden* w = f.spawn({250, 100});
        f.wear_down_to(3, r.wear);
        ASSERT_NE(f.step_until([&] { return f.hittable(); }), -1);
        // 3 hp left with damage toward a blink: the killing blow must not blink.
        f.log.clear();
        // Read before the killing blow, since warden_died carries the position at that moment.
        const Vector2 at = w->global_position();
        if (r.plain_kill)
            w->take_hit(7);
        else
            w->take_hit_ex(7, {}, HitKind::MELEE);

        const std::string died = engine::strfmt("warden_died (%g, %g)", at.x, at.y);
        // The whole log is compared, so the order is fixed: health first, then the three kill
        // events, the boss's own death, and slow motion last. The blow of 7 on 3 hp reports 0, not
        // -4.
        EXPECT_EQ(f.log,
                  (std::vector<std::string>{"warden_damaged 0/26", engine::strfmt("enemy_killed_by 2000 %s", r.kind),
                                            "enemy_killed 2000", engine::strfmt("enemy_slain warden %s", r.kind), died,
                                            "slowmo_started 0.9"}));
        EXPECT_TRUE(w->is_dying());
        EXPECT_FALSE(w->is_blinking());
        EXPECT_FALSE(w->is_in_group(Groups::ENEMIES));
        EXPECT_EQ(f.tree.time_scale(), Warden::SLOWMO_SCALE);
        EXPECT_EQ(w->sprite()->animation(), "death");
        EXPECT_EQ(f.cues.back(), "warden_death");

        f.step();
        EXPECT_FALSE(w->hitbox()->is_monitorable());
        std::vector<Pickup*> drops;
        for (engine::Node* n : f.root->children())
            if (auto* p = dynamic_cast<Pickup*>(n)) drops.push_back(p);
        ASSERT_EQ(drops.size(), 2u);
        EXPECT_EQ(drops[0]->kind, "spara");
        EXPECT_EQ(drops[1]->kind, "pots");
        // The tolerance leaves room for the drops having begun to move in the step just taken.
        EXPECT_NEAR(drops[1]->global_position().x - drops[0]->global_position().x, 18.0f, 2.0f);
        EXPECT_EQ(drops[1]->velocity.x, 40.0f);

        w->take_hit(5);
        EXPECT_EQ(f.count("warden_damaged 0/26"), 1) << "a dying warden takes no more hits";
        EXPECT_EQ(f.lines("enemy_killed ").size(), 1u);
    }
}

TEST(Warden, SevenBlastsAndTheEndOfSlowMotionComeOnRealTime) {
    struct Row {
        const char* name;
        bool paused;
    };
    const Row rows[] = {{"running", false}, {"paused at the death", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WardenFixture f;
        f.spawn_hero({150, 100});
        Warden* w = f.spawn({250, 100});
        f.wear_down_to(1);
        ASSERT_NE(f.step_until([&] { return f.hittable(); }), -1);
        const Vector2 at = w->global_position();
        w->take_hit(1);
        f.tree.set_paused(r.paused);

        // Real frames of 1/60 s; blast i at i x 0.11 s.
        struct Check {
            int frames;  // real frames since the death
            size_t blasts;
            bool ended;
        };
        // The frames lie clear of the event times. Frame 10 is 0.17 s, after the blasts at 0 and
        // 0.11; frame 30 is 0.5 s, after the fifth at 0.44; the seventh comes at 0.66. Slow motion
        // ends at 0.9 s, between frames 52 (0.87 s) and 56 (0.93 s).
        const Check checks[] = {{3, 1, false},  {10, 2, false}, {30, 5, false},
                                {42, 7, false}, {52, 7, false}, {56, 7, true}};
        int done = 0;
        for (const Check& c : checks) {
            f.step(c.frames - done);
            done = c.frames;
            SCOPED_TRACE(c.frames);
            EXPECT_EQ(f.explosions.size(), c.blasts);
            EXPECT_EQ(f.count("slowmo_ended"), c.ended ? 1 : 0);
            EXPECT_EQ(f.tree.time_scale(), c.ended ? 1.0 : Warden::SLOWMO_SCALE);
        }
        ASSERT_EQ(f.explosions.size(), 7u);
        const float ys[] = {-11, -16, -21, -26, -21, -16, -11};
        for (int i = 0; i < 7; ++i) {
            // The blasts go left to right in 10 px steps and form an arch: the first is at (-30,
            // -11) from the place of death, the fourth at (0, -26), the last at (30, -11).
            EXPECT_EQ(f.explosions[i], at + Vector2(-30.0f + 10.0f * static_cast<float>(i), ys[i]));
        }
        EXPECT_EQ(f.lines("explosion_spawned").front(), "explosion_spawned 1.4");
        int explosion_strips = 0;
        for (const auto& s : f.one_shots) explosion_strips += s.strip == Warden::EXPLOSION_STRIP && s.fps == 13.0f;
        EXPECT_EQ(explosion_strips, 7);

        // Its own fade runs on game time: it holds while paused and frees it about 1.1 s in.
        EXPECT_TRUE(f.ref.is_valid());
        f.tree.set_paused(false);
        f.step(90);
        EXPECT_FALSE(f.ref.is_valid());
    }
}

TEST(Warden, ACascadeWhoseMissionIsGoneStillEndsTheSlowMotion) {
    WardenFixture f;
    f.spawn_hero({150, 100});
    Warden* w = f.spawn({250, 100});
    f.wear_down_to(1);
    ASSERT_NE(f.step_until([&] { return f.hittable(); }), -1);
    w->take_hit(1);
    f.tree.root()->remove_child(f.root);  // the mission is left: its root and the warden are gone
    f.root = nullptr;
    f.step(60);
    // Even the blast due at 0 s is absent, so it is not fired inside take_hit but on a later
    // frame, by which time the mission is gone. The clock itself must outlive the warden, or time
    // would stay slowed.
    EXPECT_TRUE(f.explosions.empty());
    EXPECT_EQ(f.count("slowmo_ended"), 1);
    EXPECT_EQ(f.tree.time_scale(), 1.0);
}

TEST(Warden, WaitsWhereItIsWithoutAHero) {
    WardenFixture f;
    Warden* w = f.spawn({250, 100});
    f.step(300);
    // Exact after 5 s: without a hero there is neither drift nor hover, and the reposition timer
    // does not count down, so no attack ever begins.
    EXPECT_EQ(w->position(), Vector2(250, 100));
    EXPECT_EQ(w->phase_timer(), Warden::REPOSITION_TIME);
    EXPECT_TRUE(f.lines("warden_phase").empty());
}
