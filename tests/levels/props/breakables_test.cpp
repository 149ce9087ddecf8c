/*
 * Breaks jars, a false wall, a hanging banner and loose chips in a PropScene, whose heard, cues
 * and drops lists collect the events, sounds and pickups that result. A test places a prop,
 * strikes it directly through take_hit and compares those lists and the node counts. Events and
 * drops are read straight after the hit, while freed props and new chips show after a step. Jar
 * drops are also checked against a second generator that replays the same draws, so the number and
 * order of the jar's random calls matter as much as their values.
 */
#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "prop_fixture.hpp"
#include "src/fx/kit/one_shot_fx.hpp"
#include "src/levels/props/amphora.hpp"
#include "src/levels/props/false_wall.hpp"
#include "src/levels/props/hanging_banner.hpp"
#include "src/levels/props/shard.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/weapons/loadout.hpp"

using namespace prop_test;

namespace {

// The seed is set before the jar joins the scene. The returned pointer is borrowed and dangles
// once a broken jar has been freed by a step.
Amphora* place_jar(PropScene& s, int seed, Vector2 at = {120, 224}) {
    auto jar = std::make_unique<Amphora>();
    jar->seed_value = seed;
    return s.add(std::move(jar), at);
}

// What a jar broken by `hits` drops, drawn in the jar's order: one per hit, six per chip (seven
// chips), then the roll and the kind.
std::string expected_drop(int seed, size_t hits) {
    engine::Random r(Amphora::SEED_BASE + static_cast<uint64_t>(seed));
    for (size_t i = 0; i < hits; ++i) r.randf_range(-1.0f, 1.0f);
    // The values are thrown away; the calls only bring the generator to the point the jar has
    // reached. A 2-point jar broken by two hits makes 2 + 7 * 6 = 44 calls before the drop roll,
    // so one extra draw anywhere in the jar shifts both the roll and the kind.
    for (int chip = 0; chip < Amphora::SHARD_COUNT + Amphora::RIM_SHARDS; ++chip) {
        r.randi();
        for (int k = 0; k < 5; ++k) r.randf();
    }
    if (r.randf() >= Amphora::DROP_CHANCE) return "";
    return std::string(Loadout::drop_for(r.randi()));
}

bool blocks(PropScene& s, Vector2 at) {
    // Probes a 4 by 4 square against the TERRAIN layer alone, so props on other layers do not
    // count. It asks the physics world directly and needs no step between a change and the
    // question.
    engine::ShapeQuery q;
    q.shape = engine::Shape2D::rectangle({4, 4});
    q.transform = engine::Transform2D::make(at, 0.0f, {1, 1});
    q.collision_mask = CollisionLayers::TERRAIN;
    return !s.tree.ext<engine::PhysicsWorld>().intersect_shape(q).empty();
}

}  // namespace

TEST(Amphora, JarsAlternateTwoAndThreePointsAndShowTheirCracks) {
    struct Row {
        const char* name;
        int seed;
        std::vector<int> hits;
        std::vector<int> frames;  // after each hit that leaves it whole
        bool broken;
    };
    // Points come from the seed's parity, 2 + seed % 2: seed 0 has 2 points, while seeds 1, 3 and
    // 5 have 3. One hit therefore leaves the seed 5 jar with 2 points.
    const Row rows[] = {
        {"a 2-point jar shows frame 1, then breaks", 0, {1, 1}, {1}, true},
        {"a 3-point jar shows frames 1 and 2", 1, {1, 1, 1}, {1, 2}, true},
        {"a pot blast breaks any jar at once", 3, {3}, {}, true},
        {"a naphtha tick wears one point", 5, {1}, {1}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PropScene s;
        Amphora* jar = place_jar(s, r.seed);
        EXPECT_EQ(jar->max_hp(), 2 + r.seed % 2);
        EXPECT_EQ(jar->sprite()->frame(), 0);
        std::vector<int> frames;
        for (int d : r.hits) {
            jar->take_hit(d);
            // The breaking hit adds no frame, so three hits on a 3-point jar record just {1, 2}.
            // No step runs in this test, which keeps the pointer usable after the break.
            if (!jar->is_broken()) frames.push_back(jar->sprite()->frame());
        }
        EXPECT_EQ(frames, r.frames);
        EXPECT_EQ(jar->is_broken(), r.broken);
        EXPECT_EQ(s.heard_any("amphora_broken"), r.broken);
    }
}

TEST(Amphora, DropsFollowTheJarsOwnGeneratorInEveryAttempt) {
    int dropped = 0;
    for (int seed = 0; seed < 12; ++seed) {
        SCOPED_TRACE(seed);
        // One hit per point, so the last hit is the one that breaks the jar: two for seed 4, three
        // for seed 5.
        const std::vector<int> hits(static_cast<size_t>(2 + seed % 2), 1);
        std::string kinds[2];
        // The second pass uses a fresh scene, so an equal result cannot come from state left in
        // the first one.
        for (std::string& kind : kinds) {
            PropScene s;
            Amphora* jar = place_jar(s, seed);
            for (int d : hits) jar->take_hit(d);
            // The kind has to be read before the step below, which frees the jar.
            kind = jar->dropped_kind();
            if (kind.empty()) {
                EXPECT_TRUE(s.drops.empty());
            } else {
                EXPECT_EQ(s.drops, (std::vector<PropKit::Drop>{{kind, {120, 210}, {0, -60}}}));
            }
            EXPECT_EQ(s.heard, std::vector<std::string>{"amphora_broken (120,224)"});
            s.step();
            EXPECT_EQ(s.count<Amphora>(), 0) << "freed";
            EXPECT_EQ(s.count<Shard>(), 7) << "5 of clay and 2 of the rim";
        }
        EXPECT_EQ(kinds[0], kinds[1]) << "the same hits drop the same way";
        EXPECT_EQ(kinds[0], expected_drop(seed, hits.size()));
        dropped += kinds[0].empty() ? 0 : 1;
    }
    // Twelve seeds must give both outcomes; otherwise the comparisons above would also pass if
    // jars dropped nothing, or dropped something each time.
    EXPECT_GT(dropped, 0);
    EXPECT_LT(dropped, 12);
}

TEST(FalseWall, FourPointsBreakItOpenAndItStopsBlocking) {
    PropScene s;
    auto wall = std::make_unique<FalseWall>();
    FalseWall* w = s.add(std::move(wall), {232, 128});
    // The Ref reads null after the wall is freed, which the raw pointer cannot report.
    engine::Ref<FalseWall> ref(w);
    s.step();
    EXPECT_TRUE(blocks(s, {232, 150})) << "solid like terrain";
    EXPECT_EQ(w->hitbox()->shape_nodes()[0]->shape()->size, Vector2(20, 48));
    for (int i = 0; i < 3; ++i) w->take_hit(1);
    EXPECT_EQ(w->hp(), 1);
    EXPECT_TRUE(s.heard.empty());
    EXPECT_EQ(s.count<OneShotFX>(), 3) << "a spark per hit";
    // The first of these takes the last point. The second reaches the broken wall before a step
    // has freed it, and must add neither another event nor another cue.
    w->take_hit(1);
    w->take_hit(1);
    EXPECT_EQ(s.heard, std::vector<std::string>{"secret_found (232,128)"});
    EXPECT_EQ(s.cues, (std::vector<PropKit::Cue>{{"amphora_break", 2.0f, 0.7f, 0.0f}}));
    EXPECT_FALSE(blocks(s, {232, 150})) << "open at once";
    s.step();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(s.count<Shard>(), FalseWall::DUST_CHIPS);
    EXPECT_FALSE(blocks(s, {232, 150}));
}

TEST(HangingBanner, OneHitTearsItDownAndLaterHitsDoNothing) {
    PropScene s;
    HangingBanner* b = s.add<HangingBanner>({88, 32});
    engine::Ref<HangingBanner> ref(b);
    s.step(20);
    EXPECT_NE(b->cloth()->rotation(), 0.0f) << "it sways while whole";
    b->take_hit(1);
    b->take_hit(9);
    EXPECT_EQ(s.heard, std::vector<std::string>{"banner_torn (88,32)"});
    // The two runs bracket the 0.75 s: the banner must still exist after 0.7 s and be gone after
    // 0.8 s.
    s.run(0.7);
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_GT(b->cloth()->position().x, 9.0f);
    s.run(0.1);
    EXPECT_EQ(ref.get(), nullptr) << "freed 0.75 s after the tear";
}

TEST(Shard, ABurstDrawsSixValuesPerChipAndTheChipsFadeAndGo) {
    PropScene s;
    s.solid({0, 240, 400, 16});
    engine::Random random(77);
    auto strip = engine::Texture::load(Amphora::SHARD_STRIP);
    ASSERT_NE(strip, nullptr);
    // Both bursts share one generator. The first three chips carry the strip and the last two have
    // none, which is why chips[0] and chips[4] are compared further down.
    Shard::burst(s.root, {100, 200}, UiInk::MUDBRICK, 3, random, strip);
    Shard::burst(s.root, {100, 200}, engine::Color{0.5f, 0.25f, 0.1f}, 2, random);
    engine::Random replay(77);
    // Five chips at six draws make 30. A plain randi stands in for each draw of either kind, which
    // relies on all of them advancing the state equally.
    for (int i = 0; i < 30; ++i) replay.randi();
    EXPECT_EQ(random.state(), replay.state()) << "six draws for each of five chips";
    EXPECT_EQ(s.count<Shard>(), 0) << "chips join at the end of the frame";
    s.step();
    std::vector<Shard*> chips;
    for (engine::Node* n : s.root->children())
        if (auto* c = dynamic_cast<Shard*>(n)) chips.push_back(c);
    ASSERT_EQ(chips.size(), 5u);
    EXPECT_EQ(chips[0]->collision_layer(), 0u) << "nothing collides with a chip";
    auto* art = dynamic_cast<engine::Sprite2D*>(chips[0]->find_child("Chip"));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->region_rect().size.x, strip->width() / 4.0f);
    // The strip is four frames wide, so a chip with strip_frame 2 starts its region at half the
    // strip's width.
    EXPECT_EQ(art->region_rect().position.x, strip->width() / 4.0f * chips[0]->strip_frame);
    EXPECT_EQ(chips[4]->find_child("Chip")->name(), "Chip");
    EXPECT_EQ(dynamic_cast<engine::Sprite2D*>(chips[4]->find_child("Chip")), nullptr) << "no strip: a polygon";
    EXPECT_LT(chips[0]->linear_velocity().y, 0.0f) << "thrown upward";

    engine::Ref<Shard> first(chips[0]);
    s.run(1.35);
    ASSERT_NE(first.get(), nullptr);
    // Half alpha means about 0.25 s of the 0.5 s fade remains, so the next 0.3 s is enough to
    // remove the chips.
    EXPECT_NEAR(first->modulate().a, 0.5f, 0.03f) << "fading over its last 0.5 s";
    s.run(0.3);
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(s.count<Shard>(), 0);
}
