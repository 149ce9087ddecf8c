/*
 * Checks the stone that the hero strikes: how its scene is put together, how hits, seals and
 * breaking affect it, and how its sprite is tinted and scaled. Most tests place a stone in a small
 * prop scene, strike or seal it, step frames, and compare its state with the log of events the
 * scene heard. Breaking is checked in two stages, since the signals come at once but the node goes
 * only when the frame ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/area_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "props/prop_fixture.hpp"
#include "src/fx/kit/one_shot_fx.hpp"
#include "src/levels/ledger_stone.hpp"

using namespace prop_test;

namespace {

// The beat range is set before the stone enters the tree. With the default of -1 it restores no
// beat when it breaks. The position matters too, because it appears in the logged beat_restored
// text.
LedgerStone* place_stone(PropScene& s, int beat_from = -1, int beat_to = -1) {
    auto stone = LedgerStone::create();
    stone->beat_from = beat_from;
    stone->beat_to = beat_to;
    return s.add(std::move(stone), {200, 160});
}

}  // namespace

TEST(LedgerStone, SceneHoldsTheSpriteTheShapeAndADirectHitbox) {
    // The scene path can be instantiated only once the scenes are registered.
    LedgerStone::register_scenes();
    std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(LedgerStone::SCENE_PATH);
    // The typed pointer is taken before ownership moves into the tree; afterwards `made` is empty
    // and the root keeps the stone alive.
    auto* stone = dynamic_cast<LedgerStone*>(made.get());
    ASSERT_NE(stone, nullptr);
    PropScene s;
    s.root->add_child(std::move(made));
    ASSERT_NE(stone->sprite(), nullptr);
    EXPECT_EQ(stone->find_child("Sprite"), stone->sprite());
    EXPECT_EQ(stone->sprite()->region_rect(), LedgerStone::ALTAR_REGION);
    EXPECT_EQ(stone->sprite()->scale(), Vector2(2, 2));
    EXPECT_NE(stone->sprite()->texture(), nullptr);
    ASSERT_NE(stone->hitbox(), nullptr);
    EXPECT_EQ(stone->hitbox()->parent(), stone) << "strikes hit the hitbox's parent";
    EXPECT_EQ(stone->hitbox()->collision_layer(), CollisionLayers::HITBOX);
    EXPECT_EQ(stone->hp, LedgerStone::MAX_HP);
    EXPECT_EQ(stone->shape_nodes().size(), 1u);
}

// Each row gets its own scene and stone. Points may fall below zero: 5 damage on 3 points leaves
// -2. Sparks are counted per blow and not per point, so five hits on a sealed stone give five,
// though the last one deals 5.
TEST(LedgerStone, HitsSealsAndBreaking) {
    struct Row {
        const char* name;
        int beat_from, beat_to;
        bool sealed;
        std::vector<int> hits;  // all in one frame
        int hp_after;
        std::vector<std::string> heard;
        int broken;
        int sparks;
    };
    // clang-format off
    const Row rows[] = {
        {"three hits break the goal", -1, -1, false, {1, 1, 1}, 0, {}, 1, 0},
        {"two hits leave one point", -1, -1, false, {1, 1}, 1, {}, 0, 0},
        {"five damage breaks a fresh stone at once", -1, -1, false, {5}, -2, {}, 1, 0},
        {"a beat stone restores its beat before breaking", 4, 9, false, {3}, 0, {"beat_restored 4 9 (200,160)"}, 1, 0},
        {"a blow after the breaking one changes nothing", 4, 9, false, {3, 1}, 0, {"beat_restored 4 9 (200,160)"}, 1,
         0},
        {"a sealed stone keeps its points and sparks per hit", -1, -1, true, {1, 1, 1, 1, 5}, 3, {}, 0, 5},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PropScene s;
        LedgerStone* stone = place_stone(s, r.beat_from, r.beat_to);
        if (r.sealed) stone->seal();
        int broken = 0;
        std::vector<std::string> order;
        // Notes how many events had been heard when the stone broke. For a beat stone, "broken
        // after 1" proves that beat_restored came first.
        stone->broken.connect([&] {
            ++broken;
            order.push_back("broken after " + std::to_string(s.heard.size()));
        });
        // The reference reads null once the stone is freed, so it can be tested after the step,
        // when the raw pointer must not be used.
        engine::Ref<LedgerStone> ref(stone);
        // No frame passes between hits, so the breaking blow leaves the node in place and a
        // further one still reaches it. That blow must neither lower the points nor announce the
        // break again.
        for (int d : r.hits) stone->take_hit(d);
        EXPECT_EQ(stone->hp, r.hp_after);
        EXPECT_EQ(s.heard, r.heard);
        EXPECT_EQ(broken, r.broken);
        if (broken) {
            EXPECT_EQ(order[0], "broken after " + std::to_string(r.heard.size())) << "beat_restored first";
        }
        EXPECT_EQ(s.count<OneShotFX>(), r.sparks);
        s.step();
        EXPECT_EQ(ref.get() == nullptr, r.broken == 1) << "a broken stone is freed at the end of the frame";
    }
}

TEST(LedgerStone, UnsealAnnouncesOnlyOnASealedStoneAndPopsTheSprite) {
    PropScene s;
    LedgerStone* stone = place_stone(s);
    stone->unseal();
    EXPECT_TRUE(s.heard.empty()) << "never sealed: nothing to announce";

    stone->seal();
    EXPECT_TRUE(stone->is_sealed());
    // The tint is driven by stepping, so frames must pass before it shows.
    s.step(30);
    EXPECT_NE(stone->sprite()->modulate(), engine::Color{}) << "the sealed pulse tints it";
    stone->unseal();
    // The second call finds the stone already open, which is why the log holds a single
    // ledger_unlocked.
    stone->unseal();
    EXPECT_EQ(s.heard, std::vector<std::string>{"ledger_unlocked"});
    EXPECT_FALSE(stone->is_sealed());
    EXPECT_EQ(stone->sprite()->modulate(), engine::Color{});
    s.step(11);  // 0.18 s: the top of the pop
    // The pop peaks at 1.2 times the resting scale of 2, hence 2.4.
    EXPECT_NEAR(stone->sprite()->scale().x, 2.4f, 0.01f);
    s.step(14);  // 0.22 s more: back
    EXPECT_NEAR(stone->sprite()->scale().x, 2.0f, 0.01f);
    EXPECT_EQ(stone->sprite()->modulate(), engine::Color{}) << "an open stone does not pulse";
    stone->take_hit(1);
    EXPECT_EQ(stone->hp, 2) << "open again: hits count";
}

// Recomputes the expected tint at each step. The sine is mapped to 0..1, so the violet share runs
// from 0.35 to 0.35 + 0.35 = 0.70. One full swing takes 2π / 3.4, about 1.85 s, and the steps must
// cover it for both ends to be reached.
TEST(LedgerStone, TheSealedPulseSwingsBetweenAThirdAndTwoThirdsViolet) {
    PropScene s;
    LedgerStone* stone = place_stone(s);
    stone->seal();
    float least = 1.0f, most = 0.0f;
    for (int i = 1; i <= 120; ++i) {
        s.step();
        const double clock = i * TICK;
        const float pulse = 0.5f + 0.5f * std::sin(3.4f * static_cast<float>(clock));
        const float k = 0.35f + 0.35f * pulse;
        const engine::Color want = engine::Color{}.lerp(LedgerStone::C_VIOLET, k);
        const engine::Color got = stone->sprite()->modulate();
        ASSERT_NEAR(got.g, want.g, 1e-3f) << "step " << i;
        // Undoes the blend from white on the green channel: green is 1 - k(1 - violet green), so
        // this division gives back k.
        const float share = (1.0f - got.g) / (1.0f - LedgerStone::C_VIOLET.g);
        least = std::min(least, share);
        most = std::max(most, share);
    }
    EXPECT_NEAR(least, 0.35f, 0.01f);
    EXPECT_NEAR(most, 0.70f, 0.01f);
}
