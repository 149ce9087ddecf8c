/*
 * Strikes a captive's cage with different kinds of hit and follows the release that melee starts.
 * Hits arrive through strike, which reports LANDED or BLOCKED, or through take_hit_ex, where true
 * means blocked. A refusal leaves the cage shut and plays its sound and lock tell, while the
 * release runs on a fixed timeline that ends with the cage freeing itself. The step counts assume
 * 1/60 s per step.
 */
#include <gtest/gtest.h>

#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/line_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "prop_fixture.hpp"
#include "src/fx/kit/one_shot_fx.hpp"
#include "src/levels/props/captive_cage.hpp"

using namespace prop_test;

TEST(CaptiveCage, ThreeChildrenInTheOrderTheEffectsRelyOn) {
    PropScene s;
    auto cage = std::make_unique<CaptiveCage>();
    cage->hero = "gordafarid";
    CaptiveCage* c = s.add(std::move(cage), {104, 224});
    ASSERT_EQ(c->child_count(), 3);
    // Children are taken by index on purpose: captive, bars, hitbox is the order under test, and a
    // lookup by name would not notice a swap.
    auto* captive = dynamic_cast<engine::AnimatedSprite2D*>(c->child(0));
    ASSERT_NE(captive, nullptr);
    EXPECT_EQ(captive->sprite_frames()->frame_count("idle"), 2);
    EXPECT_TRUE(captive->is_playing());
    EXPECT_EQ(captive->modulate(), CaptiveCage::CAGED_TINT);
    EXPECT_EQ(captive->position(), Vector2(0, -18));
    EXPECT_EQ(c->child(1), c->bars());
    EXPECT_EQ(c->bars()->find_child("SagarisLockTell"), c->lock_tell());
    EXPECT_EQ(dynamic_cast<engine::Polygon2D*>(c->lock_tell()), nullptr) << "a line stays when the polygons hide";
    auto* hitbox = dynamic_cast<engine::Area2D*>(c->child(2));
    ASSERT_NE(hitbox, nullptr);
    EXPECT_EQ(hitbox->collision_layer(), CollisionLayers::HITBOX);
    EXPECT_EQ(hitbox->collision_mask(), CollisionLayers::PLAYER_SHOT);
    engine::CollisionShape2D* shape = hitbox->shape_nodes().at(0);
    EXPECT_EQ(shape->shape()->size, Vector2(26, 40));
    // A 40 px high shape centred 20 px above the origin reaches from the cage's base to 40 px over
    // it, here from y 224 up to 184.
    EXPECT_EQ(shape->position(), Vector2(0, -20));
}

TEST(CaptiveCage, OnlyMeleeFreesEveryOtherKindIsRefusedWithTheTell) {
    struct Row {
        HitKind kind;
        bool blocked;
        bool freed;
    };
    const Row rows[] = {
        {HitKind::MELEE, false, true},    {HitKind::ARROW, true, false},   {HitKind::FIRE, true, false},
        {HitKind::BLAST, true, false},    {HitKind::TRAMPLE, true, false}, {HitKind::WATERHAMMER, true, false},
        {HitKind::SHEPHERD, true, false}, {HitKind::ZHIYAN, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(hit_kind_id(r.kind));
        // A new scene for each kind keeps a freed cage, or sparks from the previous row, out of
        // the next one.
        PropScene s;
        CaptiveCage* c = s.add<CaptiveCage>({104, 224});
        EXPECT_EQ(strike(c, {1, {0, 0}, r.kind}), r.blocked ? StrikeResult::BLOCKED : StrikeResult::LANDED);
        EXPECT_EQ(c->is_freed(), r.freed);
        EXPECT_EQ(s.count<OneShotFX>(), 1) << "a spark either way";
        if (r.freed) {
            EXPECT_EQ(s.heard, std::vector<std::string>{"captive_freed (104,224)"});
            EXPECT_EQ(s.cues, (std::vector<PropKit::Cue>{{"pickup", 3.0f, 1.0f, 0.0f}}));
            EXPECT_EQ(c->captive()->modulate(), engine::Color{}) << "full colour once free";
        } else {
            EXPECT_TRUE(s.heard.empty());
            EXPECT_EQ(s.cues, (std::vector<PropKit::Cue>{{"arrow_hit", -5.0f, 1.0f, 70.0f}}));
            // Read before any step: the tell jumps to 1.7 within the hit itself and is back at its
            // normal size and colour 0.3 s later.
            EXPECT_EQ(c->lock_tell()->scale(), Vector2(1.7f, 1.7f));
            s.run(0.3);
            EXPECT_NEAR(c->lock_tell()->scale().x, 1.0f, 1e-4f);
            EXPECT_EQ(c->lock_tell()->modulate(), engine::Color{});
        }
    }
}

TEST(CaptiveCage, APlainHitDoesNothingAndAfterTheReleaseNothingIsBlocked) {
    PropScene s;
    CaptiveCage* c = s.add<CaptiveCage>({104, 224});
    // With PLAIN_ONLY the fire hit does not even cause the refusal sound, unlike the FIRE row of
    // the previous test, which goes through the default way of striking.
    strike(c, {1, {0, 0}, HitKind::FIRE, StrikeWith::PLAIN_ONLY});  // a friendly pool's tick
    EXPECT_FALSE(c->is_freed());
    EXPECT_TRUE(s.cues.empty());

    // This melee hit frees the cage. The three hits that follow meet a freed cage, so even an
    // arrow and a blast, refused before the release, must now return false.
    EXPECT_FALSE(c->take_hit_ex(1, {}, HitKind::MELEE));
    for (HitKind k : {HitKind::MELEE, HitKind::ARROW, HitKind::BLAST})
        EXPECT_FALSE(c->take_hit_ex(1, {}, k)) << "ignored and not blocked";
    EXPECT_EQ(s.heard.size(), 1u) << "captive_freed once";
    EXPECT_EQ(s.cues.size(), 1u);
    // The hitbox is checked after a step, not straight after the hit.
    s.step();
    EXPECT_FALSE(c->hitbox()->is_monitorable()) << "no later hit can find the hitbox";
}

TEST(CaptiveCage, TheReleaseFadesTheBarsRaisesTheHeroAndFreesTheCage) {
    PropScene s;
    CaptiveCage* c = s.add<CaptiveCage>({104, 224});
    // The cage frees itself at the end of the release, so its survival is read through the Ref.
    engine::Ref<CaptiveCage> ref(c);
    c->take_hit_ex(1, {}, HitKind::MELEE);
    s.step(16);  // 0.267 s
    EXPECT_NEAR(c->bars()->modulate().a, 0.0f, 1e-4f);
    EXPECT_NEAR(c->bars()->scale().x, 1.25f, 1e-4f);
    EXPECT_NEAR(c->bars()->scale().y, 0.85f, 1e-4f);
    s.step(11);  // 0.45 s: past the rise
    // The captive started at -18, so the rise is 8 px.
    EXPECT_NEAR(c->captive()->position().y, -26.0f, 1e-3f);
    s.step(28);  // 0.917 s
    ASSERT_NE(ref.get(), nullptr) << "the release lasts 0.93 s";
    // The total is now 57 steps, or 0.95 s, just past the 0.93 s, while the 55 steps before it
    // stopped short.
    s.step(2);
    EXPECT_EQ(ref.get(), nullptr);
}
