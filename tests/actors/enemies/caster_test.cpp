#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/line_2d.hpp"
#include "src/actors/enemies/clergy_casters.hpp"
#include "src/actors/enemies/clergy_kit.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/glandes.hpp"
#include "src/weapons/green_bolt.hpp"
#include "src/weapons/loadout.hpp"
#include "tests/actors/enemies/clergy_fixture.hpp"

using namespace clergy_test;

namespace {

constexpr Vector2 POST{200.0f, 100.0f};

// Steps until the caster starts a bolt tell; the step count.
int until_tell(ClergyFixture& f, Caster* c) {
    return f.steps_until([c] { return c->tell() > 0; });
}

int bolts(ClergyFixture& f) { return static_cast<int>(f.all<GreenBolt>().size()); }

}  // namespace

// A plain caster: a 12-step tell, a bolt 4 px below it aimed at the hero, then 2.2 s before
// the next tell.
TEST(Caster, CastsABoltAfterItsTellThenRestsTwoPointTwoSeconds) {
    ClergyFixture f;
    Hero* hero = f.hero(POST + Vector2{-120.0f, 0.0f});
    Caster* c = f.caster(POST);
    const int first = until_tell(f, c);
    EXPECT_GE(first, 60);  // the first cool-down: 1.0 to 2.6 s
    EXPECT_LE(first, 157);
    EXPECT_EQ(c->sprite()->animation(), "cast");

    f.step(11);
    EXPECT_EQ(bolts(f), 0);
    f.step();
    ASSERT_EQ(bolts(f), 1);
    GreenBolt* bolt = f.all<GreenBolt>()[0];
    EXPECT_NEAR(bolt->position().x, c->global_position().x, 1e-3f);
    EXPECT_NEAR(bolt->position().y, c->global_position().y + 4.0f, 1e-3f);
    const Vector2 aim = (hero->global_position() - c->global_position()).normalized();
    EXPECT_NEAR(bolt->direction.x, aim.x, 0.05f);
    EXPECT_EQ(c->sprite()->animation(), "idle");

    f.step(131);
    EXPECT_EQ(c->tell(), 0);
    f.step();
    EXPECT_EQ(c->tell(), Caster::TELL_FRAMES);
}

// Beyond 290 px horizontally the caster only hovers: a tell, a cool-down, a telegraph and a
// flash hold where they are and carry on when the hero comes back.
TEST(Caster, CountersWaitWhileTheHeroIsFar) {
    ClergyFixture f;
    Hero* hero = f.hero(POST + Vector2{-120.0f, 0.0f});
    Caster* bolt_caster = f.caster(POST);
    until_tell(f, bolt_caster);
    f.step(5);
    ASSERT_EQ(bolt_caster->tell(), 7);
    hero->set_position(POST + Vector2{-300.0f, 0.0f});
    f.step(200);
    EXPECT_EQ(bolt_caster->tell(), 7);
    EXPECT_EQ(bolts(f), 0);
    hero->set_position(POST + Vector2{-120.0f, 0.0f});
    f.step(6);
    EXPECT_EQ(bolts(f), 0);
    f.step();
    EXPECT_EQ(bolts(f), 1);

    ClergyFixture g;
    Hero* far_hero = g.hero(POST + Vector2{-120.0f, 0.0f});
    Caster* scribe = g.caster(POST, true);
    g.steps_until([scribe] { return scribe->is_telegraphing(); });
    g.step(20);  // 22 steps of the 42 left
    far_hero->set_position(POST + Vector2{-300.0f, 0.0f});
    g.step(300);
    EXPECT_TRUE(scribe->is_telegraphing());
    EXPECT_EQ(g.count("beam_fired"), 0u);
    far_hero->set_position(POST + Vector2{-120.0f, 0.0f});
    g.step(21);
    EXPECT_EQ(g.count("beam_fired"), 0u);
    g.step();
    EXPECT_EQ(g.count("beam_fired"), 1u);
    g.step(4);
    far_hero->set_position(POST + Vector2{-300.0f, 0.0f});
    g.step(100);
    EXPECT_TRUE(scribe->is_flashing());
}

// It backs off inside 104 px, closes in beyond 150 px, and never leaves its post by more than
// 64 px.
TEST(Caster, StrafesWithinItsLeash) {
    struct Row {
        const char* name;
        float hero_dx;
        float end_dx;
        float tolerance = 1e-3f;
    };
    const Row rows[] = {
        {"hero close on the right: backs off to the leash", 20.0f, -64.0f},
        {"hero close on the left", -20.0f, 64.0f},
        {"hero inside 104 px: backs off to 104 px", 50.0f, -54.0f, 34.0f / 60.0f},
        {"hero far: closes in up to the leash", 250.0f, 64.0f},
        {"hero at a middle distance: holds", 120.0f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ClergyFixture f;
        f.hero(POST + Vector2{r.hero_dx, 0.0f});
        Caster* c = f.caster(POST);
        f.step(300);
        EXPECT_NEAR(c->global_position().x, POST.x + r.end_dx, r.tolerance);
        EXPECT_EQ(c->visual()->scale().x, r.hero_dx < 0.0f ? -1.0f : 1.0f);
    }
}

TEST(Caster, HopsAsideOnlyFromFlatArrowsComingAtIt) {
    struct Row {
        const char* name;
        Vector2 offset;
        Vector2 dir;
        bool stone;
        bool dodges;
    };
    const Row rows[] = {
        {"flat arrow from the left", {-40.0f, 0.0f}, {1.0f, 0.0f}, false, true},
        {"flat arrow from the right", {40.0f, 0.0f}, {-1.0f, 0.0f}, false, true},
        {"arrow rising at it, x 0.35", {-40.0f, 8.0f}, {0.35f, -0.9367f}, false, true},
        {"arrow flying away", {-40.0f, 0.0f}, {-1.0f, 0.0f}, false, false},
        {"arrow too far to the side", {-70.0f, 0.0f}, {1.0f, 0.0f}, false, false},
        {"arrow too far below", {-40.0f, 20.0f}, {1.0f, 0.0f}, false, false},
        {"steep arrow, x 0.2", {-40.0f, 0.0f}, {0.2f, -0.9798f}, false, false},
        {"sling stone", {-40.0f, 0.0f}, {1.0f, 0.0f}, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ClergyFixture f;
        f.hero(POST + Vector2{-120.0f, 0.0f});
        Caster* c = f.caster(POST);
        if (r.stone) {
            Glandes* stone = Glandes::fire(f.level, POST + r.offset, r.dir);
            f.step();  // it takes its place
            stone->direction = r.dir;
        } else {
            auto arrow = Arrow::create();
            arrow->direction = r.dir;
            arrow->speed = 0.0f;
            arrow->set_position(POST + r.offset);
            f.level->add_child(std::move(arrow));
        }
        f.step();
        EXPECT_EQ(c->is_dodging(), r.dodges);
    }
}

// The hop rises and falls over 0.42 s to 22 px; the next cannot start until 0.8 s after the
// first began.
TEST(Caster, HopsTwentyTwoPixelsAndWaitsPointEightSecondsForTheNext) {
    ClergyFixture f;
    f.hero(POST + Vector2{-120.0f, 0.0f});
    Caster* c = f.caster(POST);
    auto arrow = Arrow::create();
    arrow->speed = 0.0f;
    arrow->set_position(POST + Vector2{-40.0f, 0.0f});
    f.level->add_child(std::move(arrow));

    float widest = 0.0f;
    int steps = 0;
    do {
        f.step();
        ++steps;
        const float bob = Caster::HOVER_AMPLITUDE * std::sin(Caster::HOVER_RATE * static_cast<float>(steps) / 60.0f);
        const float hop = c->global_position().y - POST.y - bob;
        EXPECT_EQ(engine::sign(hop), c->is_dodging() ? c->dodge_direction() : engine::sign(hop));
        widest = std::max(widest, std::fabs(hop));
    } while (c->is_dodging() && steps < 100);
    EXPECT_EQ(steps, 26);  // 0.42 s rounded up to whole steps
    EXPECT_NEAR(widest, Caster::DODGE_HEIGHT, 0.1f);

    const int next = f.steps_until([c] { return c->is_dodging(); }, 60);
    EXPECT_EQ(steps + next, 49);  // the first began at step 1, the next 0.8 s (48 steps) later
}

// The scribe locks its target when it draws the line; a hero still within 7 px of the line at
// the end of the 0.7 s dies, one who left it survives.
TEST(Caster, ScribeBeamKillsAHeroStillOnItsLine) {
    struct Row {
        const char* name;
        Vector2 move;
        bool dies;
    };
    const Row rows[] = {
        {"stays at the target", {0.0f, 0.0f}, true},
        {"steps 5 px off the line", {0.0f, 5.0f}, true},
        {"steps 12 px off the line", {0.0f, 12.0f}, false},
        {"moves back along the line", {-30.0f, 0.0f}, false},  // beyond the target's end
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ClergyFixture f;
        Hero* hero = f.hero(POST + Vector2{-120.0f, 0.0f});
        Caster* scribe = f.caster(POST, true);
        const Vector2 target = hero->global_position();
        f.steps_until([scribe] { return scribe->is_telegraphing(); });
        EXPECT_EQ(scribe->sprite()->animation(), "cast");
        ASSERT_EQ(f.count("beam_telegraphed"), 1u);
        EXPECT_EQ(f.heard.back(), "beam_telegraphed " + at_text(scribe->global_position()) + " " + at_text(target));
        ASSERT_EQ(scribe->beam_line()->points().size(), 2u);
        EXPECT_EQ(scribe->beam_line()->points()[1], target);
        hero->set_position(target + r.move);

        f.step(41);
        EXPECT_EQ(f.count("beam_fired"), 0u);
        EXPECT_TRUE(hero->deaths.empty());
        f.step();
        EXPECT_EQ(f.count("beam_fired"), 1u);
        EXPECT_NEAR(scribe->beam_line()->width(), 3.0f, 1e-3f);
        ASSERT_EQ(hero->deaths.size(), r.dies ? 1u : 0u);
        if (r.dies) {
            EXPECT_EQ(hero->deaths[0], "scribe_beam shieldable");
        }
        EXPECT_EQ(scribe->sprite()->animation(), "idle");
    }
}

// Telegraph 0.7 s, flash 0.14 s (the line then goes), rest 2.8 s, telegraph again.
TEST(Caster, ScribeCyclesTelegraphFlashRest) {
    ClergyFixture f;
    f.hero(POST + Vector2{-120.0f, 0.0f});
    Caster* scribe = f.caster(POST, true);
    f.steps_until([scribe] { return scribe->is_telegraphing(); });
    f.steps_until([scribe] { return !scribe->is_telegraphing(); });
    ASSERT_TRUE(scribe->is_flashing());
    EXPECT_EQ(f.steps_until([scribe] { return !scribe->is_flashing(); }), 9);
    EXPECT_TRUE(scribe->beam_line()->points().empty());
    EXPECT_EQ(f.steps_until([scribe] { return scribe->is_telegraphing(); }), 168);
    EXPECT_EQ(f.count("beam_telegraphed"), 2u);
}

TEST(Caster, ScribeKilledDuringItsTelegraphFiresNothing) {
    ClergyFixture f;
    Hero* hero = f.hero(POST + Vector2{-120.0f, 0.0f});
    Caster* scribe = f.caster(POST, true);
    f.steps_until([scribe] { return scribe->is_telegraphing(); });
    f.step(10);
    strike(scribe, {2, hero->global_position(), HitKind::ARROW});
    f.step(60);
    EXPECT_EQ(f.count("beam_fired"), 0u);
    EXPECT_TRUE(hero->deaths.empty());
    EXPECT_EQ(f.count("enemy_slain caster arrow"), 1u);
}

// Death: out of "enemies", hitbox undetectable and body shape off by the end of the frame, the
// three events in order with 300 points and the recorded kind, freed when the death strip ends.
TEST(Caster, DiesWithItsThreeEventsInOrder) {
    // clang-format off
    struct Blow { int damage; HitKind kind; StrikeWith with; };
    struct Row { const char* name; bool scribe; std::vector<Blow> blows; const char* kind; };
    const Row rows[] = {
        {"two arrows", false, {{1, HitKind::ARROW, StrikeWith::EX_OR_PLAIN}, {1, HitKind::ARROW, StrikeWith::EX_OR_PLAIN}}, "arrow"},
        {"an arrow, then a pool's plain hit", false, {{1, HitKind::ARROW, StrikeWith::EX_OR_PLAIN}, {1, HitKind::FIRE, StrikeWith::PLAIN_ONLY}}, "arrow"},
        {"plain hits only", false, {{1, HitKind::FIRE, StrikeWith::PLAIN_ONLY}, {1, HitKind::FIRE, StrikeWith::PLAIN_ONLY}}, "env"},
        {"one melee swing", false, {{3, HitKind::MELEE, StrikeWith::EX_OR_PLAIN}}, "melee"},
        {"a scribe by a blast", true, {{3, HitKind::BLAST, StrikeWith::EX_OR_PLAIN}}, "blast"},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ClergyFixture f;
        f.hero(POST + Vector2{-120.0f, 0.0f});
        Caster* c = f.caster(POST, r.scribe);
        engine::Ref<Caster> ref(c);
        f.step();
        for (const Blow& b : r.blows) EXPECT_EQ(strike(c, {b.damage, {}, b.kind, b.with}), StrikeResult::LANDED);
        const std::string kind = r.kind;
        EXPECT_EQ(f.heard,
                  (std::vector<std::string>{"enemy_killed_by 300 " + kind, "enemy_killed 300",
                                            "enemy_slain caster " + kind}));
        EXPECT_TRUE(c->is_dying());
        EXPECT_FALSE(c->is_in_group(Groups::ENEMIES));
        EXPECT_EQ(c->sprite()->animation(), "death");
        ASSERT_EQ(f.one_shots.size(), 1u);
        EXPECT_EQ(f.one_shots[0], "assets/sprites/fx/explosion_6.png");
        ASSERT_FALSE(f.cues.empty());
        EXPECT_EQ(f.cues.back().cue, "enemy_die_caster");

        strike(c, {5, {}, HitKind::MELEE});
        EXPECT_EQ(f.heard.size(), 3u);
        f.step();
        EXPECT_FALSE(ClergyKit::hitbox(*c)->is_monitorable());
        EXPECT_TRUE(dynamic_cast<engine::CollisionShape2D*>(c->find_child("Collision", false))->is_disabled());
        // 0.3 s of game time counted from the frame after the death (the fade's first frame).
        EXPECT_EQ(f.steps_until([&] { return !ref.get(); }, 40), 18);
    }
}

// The generator is seeded with 17 x + y; the first cool-down takes one draw, a death two more:
// below 0.4 a pickup of DROPS[randi % 4], tossed up from where it died.
TEST(Caster, DropsWhatItsSpawnSeedGives) {
    for (float x : {200.0f, 216.0f, 232.0f, 248.0f, 264.0f, 280.0f, 296.0f, 312.0f}) {
        SCOPED_TRACE(x);
        ClergyFixture f;
        Caster* c = f.caster({x, 100.0f});
        engine::Random expect(static_cast<uint64_t>(17 * static_cast<int64_t>(x) + 100));
        expect.randf();
        const bool drops = expect.randf() < Caster::DROP_CHANCE;
        const std::string_view kind = drops ? Loadout::DROPS[expect.randi() % 4] : "";
        c->take_hit(2);
        f.step();
        const auto pickups = f.all<Pickup>();
        ASSERT_EQ(pickups.size(), drops ? 1u : 0u);
        if (drops) {
            EXPECT_EQ(pickups[0]->kind, kind);
            EXPECT_EQ(pickups[0]->velocity.y < 0.0f, true);
        }
    }
}

TEST(Caster, SceneHoldsItsNodesSizedFromItsRig) {
    ClergyCasters::register_scenes();
    ClergyFixture f;
    auto made = engine::SceneRegistry::instantiate(Caster::SCENE_PATH);
    ASSERT_TRUE(dynamic_cast<Caster*>(made.get()));
    auto* c = static_cast<Caster*>(f.level->add_child(std::move(made)));
    EXPECT_TRUE(c->is_in_group(Groups::ENEMIES));
    engine::Area2D* box = ClergyKit::hitbox(*c);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->collision_layer(), CollisionLayers::HITBOX);
    EXPECT_EQ(box->collision_mask(), CollisionLayers::PLAYER_SHOT);
    auto* hit_shape = dynamic_cast<engine::CollisionShape2D*>(box->find_child("HitShape", false));
    ASSERT_TRUE(hit_shape && hit_shape->shape());
    EXPECT_EQ(hit_shape->shape()->size, (Vector2{23.0f, 43.0f}));
    EXPECT_EQ(c->sprite()->position().y, -10.0f);
    EXPECT_EQ(c->sprite()->animation(), "idle");
    EXPECT_EQ(c->beam_line()->default_color().a, 0.0f);
}
