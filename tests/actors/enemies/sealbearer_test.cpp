#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "src/actors/enemies/clergy_kit.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/levels/props/shard.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/glandes.hpp"
#include "src/weapons/loadout.hpp"
#include "tests/actors/enemies/clergy_fixture.hpp"

using namespace clergy_test;

namespace {

constexpr Vector2 SPOT{200.0f, 100.0f};  // standing on the floor below, facing west

struct SealWorld : ClergyFixture {
    Hero* hero = nullptr;
    Sealbearer* seal = nullptr;
    // A hero at `hero_dx` (none when nullopt) and a sealbearer standing at SPOT.
    explicit SealWorld(std::optional<float> hero_dx = std::nullopt, float x = SPOT.x) {
        solid({-400.0f, SPOT.y + 22.0f, 1600.0f, 32.0f});
        if (hero_dx) hero = ClergyFixture::hero({x + *hero_dx, SPOT.y});
        seal = spawn<Sealbearer>({x, SPOT.y});
        step();
    }
    void put_hero(float dx, float dy = 0.0f) { hero->set_position(seal->global_position() + Vector2{dx, dy}); }
};

}  // namespace

// The seal turns aside arrows and stones from the side it faces, and only those; a melee
// strike breaks it without damage; everything else hurts.
TEST(Sealbearer, SealBlocksFrontalArrowsOnly) {
    struct Row {
        const char* name;
        bool broken_first;
        HitKind kind;
        StrikeWith with;
        Vector2 from;  // from the sealbearer
        StrikeResult result;
        int hp;
        bool sealed;
        std::vector<std::string> heard;
    };
    // clang-format off
    const Row rows[] = {
        {"arrow from the front", false, HitKind::ARROW, StrikeWith::EX_OR_PLAIN, {-40, 0}, StrikeResult::BLOCKED, 4, true, {"seal_blocked (160,100)"}},
        {"arrow from behind", false, HitKind::ARROW, StrikeWith::EX_OR_PLAIN, {40, 0}, StrikeResult::LANDED, 3, true, {}},
        {"arrow from exactly above", false, HitKind::ARROW, StrikeWith::EX_OR_PLAIN, {0, -50}, StrikeResult::LANDED, 3, true, {}},
        {"melee on the seal", false, HitKind::MELEE, StrikeWith::EX_OR_PLAIN, {-20, 0}, StrikeResult::LANDED, 4, false, {"seal_broken"}},
        {"fire from the front", false, HitKind::FIRE, StrikeWith::EX_OR_PLAIN, {-20, 0}, StrikeResult::LANDED, 3, true, {}},
        {"blast from the front", false, HitKind::BLAST, StrikeWith::EX_OR_PLAIN, {-20, 0}, StrikeResult::LANDED, 3, true, {}},
        {"trample from the front", false, HitKind::TRAMPLE, StrikeWith::NEEDS_PLAIN, {-20, 0}, StrikeResult::LANDED, 3, true, {}},
        {"water blast from the front", false, HitKind::WATERHAMMER, StrikeWith::EX_OR_PLAIN, {-20, 0}, StrikeResult::LANDED, 3, true, {}},
        {"a bite from the front", false, HitKind::ZHIYAN, StrikeWith::EX_OR_PLAIN, {-20, 0}, StrikeResult::LANDED, 3, true, {}},
        {"a plain hit", false, HitKind::ARROW, StrikeWith::PLAIN_ONLY, {-20, 0}, StrikeResult::LANDED, 3, true, {}},
        {"arrow from the front, seal broken", true, HitKind::ARROW, StrikeWith::EX_OR_PLAIN, {-40, 0}, StrikeResult::LANDED, 3, false, {"seal_broken"}},
        {"second melee strike", true, HitKind::MELEE, StrikeWith::EX_OR_PLAIN, {-20, 0}, StrikeResult::LANDED, 3, false, {"seal_broken"}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SealWorld w;
        Sealbearer* s = w.seal;
        if (r.broken_first) strike(s, {1, s->global_position(), HitKind::MELEE});
        const Vector2 from = s->global_position() + r.from;
        EXPECT_EQ(strike(s, {1, from, r.kind, r.with}), r.result);
        EXPECT_EQ(s->hp, r.hp);
        EXPECT_EQ(s->is_sealed(), r.sealed);
        EXPECT_EQ(w.heard, r.heard);
        if (r.result == StrikeResult::BLOCKED) {
            EXPECT_FLOAT_EQ(s->block_flash(), Sealbearer::BLOCK_FLASH);
            EXPECT_EQ(s->sprite()->animation(), "block");
        }
    }
}

// Through the real shots: a blocked arrow shows its spark; a stone shows none; an arrow from
// behind lands.
TEST(Sealbearer, RealShotsMeetTheSeal) {
    struct Row {
        const char* name;
        bool stone;
        float from_dx;
        int hp;
        size_t sparks;
    };
    const Row rows[] = {
        {"arrow from the front", false, -60.0f, 4, 1},
        {"stone from the front", true, -60.0f, 4, 0},
        {"arrow from behind", false, 60.0f, 3, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SealWorld w;
        const Vector2 from = w.seal->global_position() + Vector2{r.from_dx, 0.0f};
        const Vector2 dir{r.from_dx < 0.0f ? 1.0f : -1.0f, 0.0f};
        if (r.stone) {
            Glandes::fire(w.level, from, dir);
        } else {
            auto arrow = Arrow::create();
            arrow->direction = dir;
            arrow->set_position(from);
            w.level->add_child(std::move(arrow));
        }
        w.step(20);
        EXPECT_EQ(w.seal->hp, r.hp);
        EXPECT_EQ(w.count("seal_blocked"), r.hp == 4 ? 1u : 0u);
        size_t sparks = 0;
        for (const std::string& s : w.one_shots) sparks += s == "assets/sprites/fx/hit_spark_2.png" ? 1 : 0;
        EXPECT_EQ(sparks, r.sparks);
    }
}

// The break stuns it for 1 s whatever the hero does; a tell under way holds its count and
// bashes after the stun.
TEST(Sealbearer, BreakingTheSealStunsForOneSecondAndHoldsTheTell) {
    SealWorld w(-20.0f);
    w.step(4);
    ASSERT_EQ(w.seal->tell(), 8);
    strike(w.seal, {1, w.hero->global_position(), HitKind::MELEE});
    EXPECT_TRUE(w.seal->is_stunned());
    EXPECT_EQ(w.seal->sprite()->animation(), "stun");
    ASSERT_EQ(w.one_shots.size(), 1u);
    w.step(59);
    EXPECT_TRUE(w.seal->is_stunned());
    EXPECT_FLOAT_EQ(w.seal->velocity.x, 0.0f);
    EXPECT_EQ(w.seal->tell(), 8);
    w.step();
    EXPECT_FALSE(w.seal->is_stunned());
    w.step(7);
    EXPECT_TRUE(w.hero->deaths.empty());
    w.step();
    EXPECT_EQ(w.hero->deaths, (std::vector<std::string>{"sealbearer_bash shieldable"}));
}

// The bash lands 12 steps after the tell starts and reaches whoever stands within 30 px
// horizontally and 22 px vertically then, on either side.
TEST(Sealbearer, BashLandsTwelveStepsAfterTheTell) {
    struct Row {
        const char* name;
        float dx;
        float dy;
        bool dies;
    };
    const Row rows[] = {
        {"still in front", -20.0f, 0.0f, true}, {"moved behind it", 20.0f, 0.0f, true},
        {"29 px away", -29.0f, 0.0f, true},     {"30 px away", -30.0f, 0.0f, false},
        {"21 px above", -10.0f, -21.0f, true},  {"22 px above", -10.0f, -22.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SealWorld w(-20.0f);
        ASSERT_EQ(w.seal->tell(), Sealbearer::TELL_FRAMES);
        ASSERT_FALSE(w.cues.empty());
        EXPECT_EQ(w.cues.back().cue, "enemy_cast");
        EXPECT_FLOAT_EQ(w.cues.back().pitch, 0.72f);
        w.put_hero(r.dx, r.dy);
        w.step(4);
        EXPECT_EQ(w.seal->sprite()->modulate(), UiInk::GREEN);  // 8 left: 8 / 3 is even
        w.step(7);
        EXPECT_TRUE(w.hero->deaths.empty());
        w.step();
        EXPECT_EQ(w.hero->deaths.size(), r.dies ? 1u : 0u);
        EXPECT_EQ(w.cues.back().cue, "melee_hit");
        EXPECT_EQ(w.seal->sprite()->modulate(), engine::Color{});
    }
}

// It turns only toward a hero more than 6 px away, and winds up only at a hero on the side it
// faces.
TEST(Sealbearer, TellsOnlyAtAHeroInFront) {
    struct Row {
        const char* name;
        float dx;
        int facing;
        bool tells;
    };
    const Row rows[] = {
        {"4 px in front", -4.0f, -1, true},
        {"4 px behind: neither turns nor tells", 4.0f, -1, false},
        {"20 px behind: turns first", 20.0f, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SealWorld w(r.dx);
        EXPECT_EQ(w.seal->facing, r.facing);
        EXPECT_EQ(w.seal->tell() > 0, r.tells);
    }
}

// After a bash no new tell for 0.7 s, and it keeps walking into the hero meanwhile.
TEST(Sealbearer, RecoversForPointSevenSecondsAfterABash) {
    SealWorld w(-20.0f);
    w.step(12);
    ASSERT_EQ(w.hero->deaths.size(), 1u);
    for (int i = 0; i < 41; ++i) {
        w.put_hero(20.0f * static_cast<float>(w.seal->facing));  // in front
        w.step();
        EXPECT_EQ(w.seal->tell(), 0);
        EXPECT_NE(w.seal->velocity.x, 0.0f);
    }
    w.put_hero(20.0f * static_cast<float>(w.seal->facing));  // in front
    w.step();
    EXPECT_EQ(w.seal->tell(), Sealbearer::TELL_FRAMES);
}

// Beyond 290 px it sleeps: it stands, its strip pauses, and a tell holds until the hero is back.
TEST(Sealbearer, SleepsWhileTheHeroIsFarAndHoldsItsTell) {
    SealWorld w(-20.0f);
    w.step(3);
    ASSERT_EQ(w.seal->tell(), 9);
    w.put_hero(-300.0f);
    w.step(100);
    EXPECT_EQ(w.seal->tell(), 9);
    EXPECT_FLOAT_EQ(w.seal->velocity.x, 0.0f);
    EXPECT_FALSE(w.seal->sprite()->is_playing());
    w.put_hero(-20.0f);
    w.step(8);
    EXPECT_TRUE(w.hero->deaths.empty());
    w.step();
    EXPECT_EQ(w.hero->deaths.size(), 1u);
}

TEST(Sealbearer, WithoutAHeroItStandsStill) {
    SealWorld w;
    w.step(30);
    EXPECT_FLOAT_EQ(w.seal->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(w.seal->global_position().x, SPOT.x);
    EXPECT_TRUE(w.seal->is_on_floor());
}

// Death: 400 points with the recorded kind, in order; elites take 10 hits; freed 0.62 s later.
TEST(Sealbearer, DiesWithItsThreeEventsInOrder) {
    struct Row {
        const char* name;
        int hp;
        HitKind kind;
        const char* reported;
    };
    const Row rows[] = {
        {"arrows from behind", 4, HitKind::ARROW, "arrow"},
        {"elite under flames", 10, HitKind::FIRE, "fire"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SealWorld w;
        engine::Ref<Sealbearer> ref(w.seal);
        w.seal->hp = r.hp;
        const Vector2 behind = w.seal->global_position() + Vector2{40.0f, 0.0f};
        for (int i = 0; i < r.hp - 1; ++i) strike(w.seal, {1, behind, r.kind});
        EXPECT_TRUE(w.heard.empty());
        EXPECT_FALSE(w.seal->is_dying());
        strike(w.seal, {1, behind, r.kind});
        const std::string kind = r.reported;
        EXPECT_EQ(w.heard,
                  (std::vector<std::string>{"enemy_killed_by 400 " + kind, "enemy_killed 400",
                                            "enemy_slain sealbearer " + kind}));
        EXPECT_FALSE(w.seal->is_in_group(Groups::ENEMIES));
        EXPECT_FALSE(w.seal->is_sealed());
        EXPECT_EQ(w.seal->sprite()->animation(), "death");
        EXPECT_EQ(w.cues.back().cue, "enemy_die_caster");
        EXPECT_FLOAT_EQ(w.cues.back().pitch, 0.8f);
        EXPECT_EQ(strike(w.seal, {1, behind - Vector2{80.0f, 0.0f}, HitKind::ARROW}), StrikeResult::LANDED);
        EXPECT_EQ(w.heard.size(), 3u);
        w.step();
        EXPECT_EQ(w.all<Shard>().size(), static_cast<size_t>(Sealbearer::SHARDS));
        EXPECT_FALSE(ClergyKit::hitbox(*w.seal)->is_monitorable());
        EXPECT_TRUE(dynamic_cast<engine::CollisionShape2D*>(w.seal->find_child("Collision", false))->is_disabled());
        const int gone = w.steps_until([&] { return !ref.get(); }, 80);
        EXPECT_GE(gone, 37);  // 0.32 s and a 0.3 s fade
        EXPECT_LE(gone, 39);
    }
}

// The generator is seeded with the whole spawn x × 13 + 5; the six shards take six draws
// each, then a draw below 0.75 drops DROPS[randi % 4] 8 px above it.
TEST(Sealbearer, DropsTheSameForTheSameSpawnX) {
    for (float x : {200.0f, 216.5f, 232.0f, 248.0f, 264.0f, 280.0f, 296.0f, 312.0f}) {
        SCOPED_TRACE(x);
        engine::Random expect(static_cast<uint64_t>(static_cast<int64_t>(x) * 13 + 5));
        for (int chip = 0; chip < Sealbearer::SHARDS; ++chip) {
            expect.randi();
            for (int draw = 0; draw < 5; ++draw) expect.randf_range(0.0f, 1.0f);
        }
        const bool drops = expect.randf() < Sealbearer::DROP_CHANCE;
        const std::string kind = drops ? std::string(Loadout::DROPS[expect.randi() % 4]) : "";
        for (int attempt = 0; attempt < 2; ++attempt) {
            SealWorld w(std::nullopt, x);
            w.seal->take_hit(4);
            w.step();
            const auto pickups = w.all<Pickup>();
            ASSERT_EQ(pickups.size(), drops ? 1u : 0u);
            if (drops) {
                EXPECT_EQ(pickups[0]->kind, kind);
            }
        }
    }
}
