/*
 * Checks the particle presets on two levels. The tables read the burst and strip records a preset
 * yields for given arguments, which needs no tree. The JuiceScene tests emit into a real tree and
 * follow the nodes: the cap on live bursts, their placement, their lifetime and their release. The
 * number of live bursts is shared by the whole process, so a scene must give back what it emitted
 * before the next one starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture.hpp"
#include "src/fx/kit/fx_materials.hpp"
#include "src/fx/kit/juice.hpp"
#include "src/ui/lib/ui_ink.hpp"

using engine::Color;
using engine::Node2D;
using engine::SceneTree;
using engine::Vector2;

namespace {

// A mission-like tree with a "Bursts" holder at the origin.
struct JuiceScene {
    SceneTree tree;
    Node2D* bursts = tree.root()->make_child<Node2D>("Bursts");

    // The live count is not part of the scene, so bursts left over from an earlier one would shift
    // the numbers here; this reports it at the start.
    JuiceScene() { EXPECT_EQ(Juice::live_bursts(), 0) << "a burst outlived its tree"; }

    // The smallest burst that still counts as one, with the other fields at their defaults.
    Burst small() const {
        Burst b;
        b.amount = 1;
        return b;
    }
    // A failed ASSERT in a helper leaves only the helper, so the calling test goes on with fewer
    // bursts than it asked for.
    void fill(int n) {
        for (int i = 0; i < n; ++i) ASSERT_NE(Juice::emit(bursts, {0, 0}, small()), nullptr);
    }
};

// Gives the records without emitting anything, so the live count is untouched.
std::vector<Burst> bursts_of(JuicePreset preset, JuiceArgs args = {}) { return Juice::bursts(preset, args); }

void expect_near(Vector2 got, Vector2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
}

}  // namespace

TEST(Juice, CapsLiveBurstsAtTwelveAndFreesRoom) {
    JuiceScene s;
    s.fill(Juice::MAX_LIVE_BURSTS);
    EXPECT_EQ(Juice::live_bursts(), 12);
    // Taken at the cap, so that a refused preset can be shown to add no node at all and not just
    // to leave the count alone.
    const int children = s.bursts->child_count();

    EXPECT_EQ(Juice::emit(s.bursts, {0, 0}, s.small()), nullptr) << "a 13th burst is refused";
    Juice::gold_sparkle(s.bursts, {5, 5});
    EXPECT_EQ(s.bursts->child_count(), children) << "a preset at the cap makes nothing";
    EXPECT_EQ(Juice::live_bursts(), 12);

    s.bursts->child(0)->queue_free();
    // `queue_free` only marks the node; the place under the cap comes free when the end of the
    // frame is flushed.
    s.tree.flush_end_of_frame();
    EXPECT_EQ(Juice::live_bursts(), 11);
    Juice::gold_sparkle(s.bursts, {5, 5});
    EXPECT_EQ(Juice::live_bursts(), 12) << "a freed burst makes room for the next";
}

TEST(Juice, PresetKeepsWhatItMadeBeforeTheCap) {
    JuiceScene s;
    // Leaves room for one burst, while the preset wants three. The cap is checked for each burst
    // and not for the preset as a whole.
    s.fill(11);
    Juice::explosion_debris(s.bursts, {0, 0});
    EXPECT_EQ(Juice::live_bursts(), 12);
    EXPECT_EQ(s.bursts->child_count(), 12) << "the chunks go out, the embers and smoke are refused";
}

TEST(Juice, RefusesParentsOutsideTheTree) {
    JuiceScene s;
    // A node that was never added to a tree, so it is a valid parent pointer and still no place to
    // emit into.
    Node2D loose("Loose");
    EXPECT_EQ(Juice::emit(nullptr, {0, 0}, s.small()), nullptr);
    EXPECT_EQ(Juice::emit(&loose, {0, 0}, s.small()), nullptr);
    Juice::impact_plume(&loose, {0, 0});
    EXPECT_EQ(loose.child_count(), 0);
    EXPECT_EQ(Juice::live_bursts(), 0);
}

TEST(Juice, CountDropsWhenParentGoesAndNeverBelowZero) {
    {
        // The inner block destroys the whole scene before the last check, so the count is read
        // with no tree left.
        JuiceScene s;
        Node2D* holder = s.bursts->make_child<Node2D>("Holder");
        Juice::soul_motes(holder, {0, 0});
        Juice::gold_sparkle(s.bursts, {0, 0});
        // Two bursts from the soul motes under the holder and one from the sparkle beside it.
        EXPECT_EQ(Juice::live_bursts(), 3);
        holder->queue_free();
        s.tree.flush_end_of_frame();
        EXPECT_EQ(Juice::live_bursts(), 1) << "bursts freed with their parent leave at once";

        // Taken out of the tree and put back: counted down once, not again when it goes.
        engine::Node* burst = s.bursts->child(0);
        // Removing hands the node's ownership to `out`, so it is still alive when the count is
        // read as 0: leaving the tree is what counts it down, not being destroyed.
        std::unique_ptr<engine::Node> out = s.bursts->remove_child(burst);
        EXPECT_EQ(Juice::live_bursts(), 0);
        s.bursts->add_child(std::move(out));
    }
    // The burst put back has by now left a tree for the second time; counting that exit again
    // would show -1.
    EXPECT_EQ(Juice::live_bursts(), 0) << "leaving the scene brings the count back";
}

TEST(Juice, BurstPlacedAtTheWorldPointWhateverItsParent) {
    JuiceScene s;
    s.bursts->set_position({100, 40});
    Burst b = s.small();
    b.z = 46;
    engine::Particles2D* emitter = Juice::emit(s.bursts, {30, 20}, b);
    ASSERT_NE(emitter, nullptr);
    // The point is given in world space and converted for the parent: with the holder at (100,
    // 40), the emitter's local position has to be (-70, -20).
    expect_near(emitter->global_position(), {30, 20});
    EXPECT_EQ(emitter->z_index(), 46);
    // The burst's z adds to that of its parent and does not replace it.
    EXPECT_TRUE(emitter->is_z_relative());
}

TEST(Juice, BurstFreesItselfOnGameTimeAndHoldsWhilePaused) {
    struct Row {
        const char* name;
        float lifetime, randomness;
        double time_scale;
        bool paused;
        double run;
        bool alive;
    };
    // The life is lifetime × (1 + randomness) + 0.05 s in game time. At half speed 1.40 s of steps
    // are 0.70 s of game time, still short of 0.75. The last row would end after 0.06 s by the
    // formula, so being alive at 0.08 s shows the lower limit at work.
    const Row rows[] = {
        // 0.5 × 1.4 + 0.05 = 0.75 s
        {"alive before its time", 0.5f, 0.4f, 1.0, false, 0.70, true},
        {"gone after its time", 0.5f, 0.4f, 1.0, false, 0.80, false},
        {"slowed time keeps it longer", 0.5f, 0.4f, 0.5, false, 1.40, true},
        {"paused, it stays", 0.5f, 0.4f, 1.0, true, 2.0, true},
        {"never sooner than 0.1 s", 0.01f, 0.0f, 1.0, false, 0.08, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        JuiceScene s;
        Burst b = s.small();
        b.lifetime = r.lifetime;
        b.lifetime_randomness = r.randomness;
        // This reference turns null when the emitter is freed, so it can be asked after the steps,
        // where a raw pointer would dangle.
        engine::Ref<engine::Particles2D> emitter(Juice::emit(s.bursts, {0, 0}, b));
        // Set after the emit, so the burst must follow the tree's clock as it runs and not a
        // deadline fixed at its start.
        s.tree.set_time_scale(r.time_scale);
        s.tree.set_paused(r.paused);
        for (double t = 0; t < r.run - 1e-9; t += 0.01) s.tree.step(0.01);
        EXPECT_EQ(emitter.get() != nullptr, r.alive);
        EXPECT_EQ(Juice::live_bursts(), r.alive ? 1 : 0);
    }
}

TEST(Juice, PresetsThrowTheirBurstsInOrder) {
    struct Row {
        JuicePreset preset;
        // Chip textures in the order the bursts are thrown. Order matters near the cap, where the
        // later bursts are the ones refused.
        std::vector<std::string> chips;
        std::vector<int> amounts;
        bool strip;
    };
    using P = JuicePreset;
    const Row rows[] = {
        {P::MUZZLE_FLASH, {"chip_spark"}, {5}, true},
        {P::IMPACT_SPARKS, {"chip_spark"}, {9}, false},
        {P::BLOOD_SPIT, {"chip_ember"}, {7}, false},
        {P::DUST_LAND, {"chip_dust"}, {8}, true},
        {P::DUST_RUN, {"chip_dust"}, {3}, false},
        {P::EXPLOSION_DEBRIS, {"chip_chunk", "chip_ember", "chip_smoke"}, {14, 24, 12}, false},
        {P::FIRE_EMBERS, {"chip_ember"}, {10}, false},
        {P::AMPHORA_SHARDS, {"chip_ceramic", "chip_dust"}, {12, 6}, false},
        {P::STONE_GRIT, {"chip_dust"}, {10}, false},
        {P::IMPACT_PLUME, {"chip_chunk", "chip_soot"}, {16, 20}, false},
        {P::GREEN_CAST_MOTES, {"chip_green"}, {10}, true},
        {P::WAX_CHIPS, {"chip_wax"}, {8}, false},
        {P::WATER_SPLASH, {"chip_drop"}, {14}, true},
        {P::GOLD_SPARKLE, {"chip_gold"}, {12}, false},
        {P::SOUL_MOTES, {"chip_gold", "chip_spark"}, {22, 14}, false},
        {P::UNWRITE_BURST, {"chip_green", "chip_wax"}, {16, 10}, false},
        {P::COMBO_RING, {"chip_gold"}, {12}, false},
        {P::CAGE_SHARDS, {"chip_bar", "chip_spark"}, {10, 10}, false},
        {P::LEDGER_PAGES, {"chip_wax"}, {26}, false},
        {P::SAGARIS_ARC, {"chip_bar", "chip_spark"}, {9, 6}, false},
        {P::TRAMPLE_BURST, {"chip_ember", "chip_chunk"}, {12, 7}, false},
        {P::WATER_JET, {"chip_drop", "chip_dust"}, {16, 8}, false},
        {P::CLOTH_TATTERS, {"chip_ceramic"}, {10}, false},
        {P::ENEMY_DEATH_PUFF, {"chip_soot", "chip_ember"}, {9, 10}, false},
        {P::SUMMON_FLASH, {"chip_gold", "chip_spark", "chip_dust"}, {20, 16, 10}, false},
        {P::PAW_TRAIL, {"chip_paw"}, {2}, false},
    };
    // A preset added to the enum without a row here changes COUNT and stops the test.
    ASSERT_EQ(std::size(rows), size_t(JuicePreset::COUNT));
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(Juice::name(r.preset)));
        std::vector<std::string> chips;
        std::vector<int> amounts;
        for (const Burst& b : bursts_of(r.preset)) {
            chips.push_back(b.texture_name);
            amounts.push_back(b.amount);
        }
        // Compares whole lists, so a missing, extra or reordered burst fails as well as a wrong
        // name.
        EXPECT_EQ(chips, r.chips);
        EXPECT_EQ(amounts, r.amounts);
        // A null strip means the preset has particles alone; the column says which presets must
        // have one.
        EXPECT_EQ(Juice::strip(r.preset) != nullptr, r.strip);
    }
}

TEST(Juice, PresetFormulasFollowTheirArguments) {
    using P = JuicePreset;
    // Starts from the default arguments and lets the lambda change the one that matters, so each
    // case shows just its own input.
    auto args = [](auto set) {
        JuiceArgs a;
        set(a);
        return a;
    };

    {
        SCOPED_TRACE("combo_ring below 1 plays as 1, above 4 as 4");
        const Burst low = bursts_of(P::COMBO_RING, args([](JuiceArgs& a) { a.mult = 0; }))[0];
        EXPECT_EQ(low.amount, 12);
        EXPECT_FLOAT_EQ(low.speed_min, 116);
        EXPECT_FLOAT_EQ(low.speed_max, 154);
        EXPECT_FLOAT_EQ(low.scale_max, 1.3f);
        // 7 is held at the top step, where the ring has 24 chips, twice the 12 of the lowest.
        const Burst high = bursts_of(P::COMBO_RING, args([](JuiceArgs& a) { a.mult = 7; }))[0];
        EXPECT_EQ(high.amount, 24);
        EXPECT_FLOAT_EQ(high.speed_min, 194);
        EXPECT_FLOAT_EQ(high.speed_max, 256);
        EXPECT_FLOAT_EQ(high.scale_max, 2.2f);
    }
    {
        SCOPED_TRACE("explosion_debris at power 1.4");
        const auto b = bursts_of(P::EXPLOSION_DEBRIS, args([](JuiceArgs& a) { a.power = 1.4f; }));
        ASSERT_EQ(b.size(), 3u);
        EXPECT_EQ(b[0].amount, 18);
        // Speeds scale with power as fractions, 60 × 1.4 = 84 and 210 × 1.4 = 294, hence the
        // tolerance; the amounts are whole numbers and must match exactly.
        EXPECT_NEAR(b[0].speed_min, 84, 1e-3);
        EXPECT_NEAR(b[0].speed_max, 294, 1e-3);
        EXPECT_EQ(b[1].amount, 31);
        EXPECT_NEAR(b[1].speed_min, 98, 1e-3);
        EXPECT_NEAR(b[1].speed_max, 364, 1e-3);
        EXPECT_EQ(b[2].amount, 15);
        EXPECT_FLOAT_EQ(b[2].speed_max, 70) << "smoke speed does not scale";
    }
    {
        SCOPED_TRACE("unwrite_burst at power 0.5");
        const auto b = bursts_of(P::UNWRITE_BURST, args([](JuiceArgs& a) { a.power = 0.5f; }));
        // Half of the 16 and 10 chips that the table above expects with default arguments.
        EXPECT_EQ(b[0].amount, 8);
        expect_near(b[0].emission_extent, {10, 15});
        EXPECT_FLOAT_EQ(b[0].damping, -3.4f);
        EXPECT_EQ(b[1].amount, 5);
    }
    {
        SCOPED_TRACE("fire_embers width 5: a bed 10 px wide and 4 px high");
        // Extents are measured from the middle, so (5, 2) covers twice that each way.
        expect_near(bursts_of(P::FIRE_EMBERS, args([](JuiceArgs& a) { a.width = 5; }))[0].emission_extent, {5, 2});
    }

    struct Dir {
        const char* name;
        JuicePreset preset;
        JuiceArgs args;
        std::vector<Vector2> directions;
    };
    // About (0.944, -0.330). The arc's second burst flies exactly opposite to the first, and
    // facing left mirrors x while y keeps its sign.
    const Vector2 d = Vector2{1, -0.35f}.normalized();
    // clang-format off
    const Dir dirs[] = {
        {"sagaris_arc facing 0 arcs right", P::SAGARIS_ARC, args([](JuiceArgs& a) { a.facing = 0; }), {d, -d}},
        {"sagaris_arc facing left", P::SAGARIS_ARC, args([](JuiceArgs& a) { a.facing = -1; }),
         {Vector2{-d.x, d.y}, Vector2{d.x, -d.y}}},
        {"blood_spit with no dir spits up", P::BLOOD_SPIT, args([](JuiceArgs& a) { a.dir = {0, 0}; }), {{0, -1}}},
        {"water_jet with no dir jets right", P::WATER_JET, args([](JuiceArgs& a) { a.dir = {0.005f, 0}; }),
         {{1, 0}, {1, 0}}},
        {"muzzle_flash dir is normalised", P::MUZZLE_FLASH, args([](JuiceArgs& a) { a.dir = {0, 8}; }), {{0, 1}}},
        {"dust_run rises away from the run", P::DUST_RUN, args([](JuiceArgs& a) { a.facing = 1; }), {{-0.7f, -1}}},
        {"paw_trail falls behind the dog", P::PAW_TRAIL, args([](JuiceArgs& a) { a.facing = -1; }), {{0.4f, 1}}},
        {"trample_burst always left and up", P::TRAMPLE_BURST, {}, {{-1, -0.45f}, {-1, -0.7f}}},
        {"stone_grit falls", P::STONE_GRIT, {}, {{0, 1}}},
    };
    // clang-format on
    for (const Dir& r : dirs) {
        SCOPED_TRACE(r.name);
        const auto b = bursts_of(r.preset, r.args);
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(b.size(), r.directions.size());
        // Length is compared too: the muzzle flash shortens (0, 8) to (0, 1), while the running
        // dust keeps (-0.7, -1), which is no unit vector.
        for (size_t i = 0; i < b.size(); ++i) expect_near(b[i].direction, r.directions[i]);
    }
}

TEST(Juice, BurstsCarryTheirLifeSpreadAndColours) {
    using P = JuicePreset;
    struct Row {
        const char* name;
        JuicePreset preset;
        // Position of the burst within its preset, counted from 0 in throwing order: 2 in the
        // explosion is the smoke.
        size_t index;
        float lifetime, randomness, spread;
        Vector2 gravity;
        bool additive;
        int z;
        std::vector<Color> ramp;
    };
    // clang-format off
    const Row rows[] = {
        {"muzzle sparks", P::MUZZLE_FLASH, 0, 0.22f, 0.4f, 22, {0, 140}, true, 40,
         {UiInk::FLASH, UiInk::GOLD, UiInk::FLAME, UiInk::FLAME.with_alpha(0)}},
        {"explosion embers", P::EXPLOSION_DEBRIS, 1, 0.7f, 0.4f, 180, {0, 330}, true, 46,
         {UiInk::FLASH, UiInk::GOLD_LIGHT, UiInk::SAFFRON, UiInk::FLAME, UiInk::CRIMSON.with_alpha(0)}},
        {"explosion smoke", P::EXPLOSION_DEBRIS, 2, 1.5f, 0.5f, 55, {0, -34}, false, 38,
         {UiInk::SAFFRON.with_alpha(0.9f), UiInk::ENV_DAWN.with_alpha(0.68f), UiInk::MUDBRICK.with_alpha(0.34f),
          UiInk::MUDBRICK.with_alpha(0)}},
        {"soul motes rising", P::SOUL_MOTES, 0, 1.5f, 0.45f, 26, {6, -52}, true, 50,
         {UiInk::FLASH, UiInk::GOLD_LIGHT, UiInk::GOLD, UiInk::SAFFRON, UiInk::SAFFRON.with_alpha(0)}},
        {"unwrite inward", P::UNWRITE_BURST, 0, 0.5f, 0.3f, 180, {0, 0}, true, 47,
         {UiInk::VIOLET.with_alpha(0), UiInk::VIOLET, UiInk::GREEN, UiInk::BONE.with_alpha(0)}},
        {"ledger pages", P::LEDGER_PAGES, 0, 1.9f, 0.5f, 180, {-8, 90}, false, 45,
         {UiInk::BONE, UiInk::BONE, UiInk::VIOLET.with_alpha(0.6f), UiInk::VIOLET.with_alpha(0)}},
        {"summon kick", P::SUMMON_FLASH, 2, 0.55f, 0.4f, 90, {0, 260}, false, 38,
         {UiInk::ENV_DAWN.with_alpha(0.8f), UiInk::MUDBRICK.with_alpha(0.5f), UiInk::MUDBRICK.with_alpha(0)}},
        {"paw trail", P::PAW_TRAIL, 0, 0.8f, 0.25f, 10, {0, 40}, false, 6,
         {UiInk::GOLD_LIGHT.with_alpha(0.85f), UiInk::GOLD.with_alpha(0.55f), UiInk::SAFFRON.with_alpha(0)}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto all = bursts_of(r.preset);
        // Keeps a wrong index in the table from reading past the preset's bursts.
        ASSERT_LT(r.index, all.size());
        const Burst& b = all[r.index];
        EXPECT_FLOAT_EQ(b.lifetime, r.lifetime);
        EXPECT_FLOAT_EQ(b.lifetime_randomness, r.randomness);
        EXPECT_FLOAT_EQ(b.spread, r.spread);
        EXPECT_EQ(b.gravity, r.gravity);
        EXPECT_EQ(b.additive, r.additive);
        EXPECT_EQ(b.z, r.z);
        // Colours, alpha and number of stops must match exactly; each ramp in the table ends at
        // alpha 0, so the chips fade out and do not pop away.
        EXPECT_EQ(b.ramp, r.ramp);
    }

    // Goes through the enum itself and not a table, so a new preset is covered at once.
    for (int p = 0; p < int(P::COUNT); ++p)
        for (const Burst& b : bursts_of(JuicePreset(p))) {
            SCOPED_TRACE(std::string(Juice::name(JuicePreset(p))));
            const Color want = JuicePreset(p) == P::CLOTH_TATTERS ? Color(1.0f, 0.55f, 0.5f) : Color();
            EXPECT_EQ(b.modulate_color, want) << "only the tatters carry a tint";
        }
}

TEST(Juice, StripsOfTheFourPresets) {
    using P = JuicePreset;
    struct Row {
        JuicePreset preset;
        const char* image;
        float fps;
        int z;
        Vector2 offset;
        bool additive;
        // Longer in each row than three frames last at the given rate: the dust puff runs 3 / 15 =
        // 0.2 s and stays for 0.34 s.
        float free_after;
    };
    const Row rows[] = {
        {P::MUZZLE_FLASH, "muzzle_flash_3", 26, 45, {0, 0}, true, 0.2f},
        {P::DUST_LAND, "dust_puff_3", 15, 12, {0, 2}, false, 0.34f},
        {P::GREEN_CAST_MOTES, "green_cast_3", 14, 44, {0, 0}, false, 0.3f},
        {P::WATER_SPLASH, "water_splash_3", 16, 42, {0, 0}, false, 0.3f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.image);
        const JuiceStrip* s = Juice::strip(r.preset);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->image, r.image);
        EXPECT_FLOAT_EQ(s->fps, r.fps);
        EXPECT_EQ(s->z, r.z);
        EXPECT_EQ(s->offset, r.offset);
        EXPECT_EQ(s->additive, r.additive);
        // The muzzle flash is the one strip that turns with its direction; the other three stay
        // upright.
        EXPECT_EQ(s->turned, r.preset == P::MUZZLE_FLASH);
        EXPECT_FLOAT_EQ(s->free_after, r.free_after);
    }
}

TEST(Juice, EmitterTakesTheBurstRecord) {
    JuiceScene s;
    Burst b;
    b.texture_name = "chip_gold";
    b.amount = 22;
    b.lifetime = 1.5f;
    b.lifetime_randomness = 0.45f;
    b.direction = {0, -1};
    b.spread = 26;
    b.speed_min = 26;
    b.speed_max = 74;
    b.gravity = {6, -52};
    b.damping = 0.7f;
    b.ramp = {UiInk::FLASH, UiInk::GOLD.with_alpha(0)};
    b.modulate_color = Color(1, 0.55f, 0.5f);
    b.additive = true;
    b.emission_extent = {6, 10};
    engine::Particles2D* e = Juice::emit(s.bursts, {0, 0}, b);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->texture(), engine::Texture::load("assets/sprites/fx/chip_gold.png"));
    // Two failed loads would compare equal as null above, so this makes sure a texture is really
    // there.
    EXPECT_NE(e->texture(), nullptr);
    EXPECT_EQ(e->amount(), 22);
    EXPECT_TRUE(e->is_one_shot());
    EXPECT_FLOAT_EQ(e->explosiveness(), 1.0f) << "every chip at the same instant";
    EXPECT_FLOAT_EQ(e->lifetime(), 1.5f);
    EXPECT_FLOAT_EQ(e->lifetime_randomness(), 0.45f);
    EXPECT_FLOAT_EQ(e->spread(), 26);
    EXPECT_EQ(e->gravity(), Vector2(6, -52));
    EXPECT_EQ(e->color(), Color(1, 0.55f, 0.5f));
    // Each colour of the ramp becomes one stop of the gradient.
    EXPECT_EQ(e->color_ramp().stops().size(), 2u);
    // A burst with an extent emits from a rectangle; the plain one further down has none and emits
    // from a point.
    EXPECT_EQ(e->emission_shape(), engine::EmissionShape::RECTANGLE);
    EXPECT_EQ(e->emission_rect_extents(), Vector2(6, 10));
    EXPECT_EQ(e->material(), FxMaterials::additive());

    Burst plain = s.small();
    // A gradient needs at least two colours, so this single one must be dropped and not painted
    // over the chips.
    plain.ramp = {UiInk::GOLD};
    engine::Particles2D* p = Juice::emit(s.bursts, {0, 0}, plain);
    EXPECT_TRUE(p->color_ramp().is_empty()) << "a ramp of one colour leaves the chips uncoloured";
    EXPECT_EQ(p->emission_shape(), engine::EmissionShape::POINT);
    EXPECT_EQ(p->material(), nullptr);
}

TEST(Juice, StripShowsEvenWhenItsBurstIsRefused) {
    JuiceScene s;
    s.fill(Juice::MAX_LIVE_BURSTS);
    const int before = s.bursts->child_count();
    // The direction is three units long, which must not matter: the angle of (0, -3) is a quarter
    // turn upwards, -π/2.
    Juice::muzzle_flash(s.bursts, {40, 30}, {0, -3});
    ASSERT_EQ(s.bursts->child_count(), before + 1) << "the strip, without sparks";
    // New children go to the end, so the old child count is the index of the strip.
    auto* strip = dynamic_cast<engine::AnimatedSprite2D*>(s.bursts->child(before));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(Juice::live_bursts(), 12) << "strips are not counted";
    EXPECT_EQ(strip->sprite_frames()->frame_count(Juice::STRIP_ANIMATION), Juice::STRIP_FRAMES);
    EXPECT_FALSE(strip->sprite_frames()->animation_loop(Juice::STRIP_ANIMATION));
    EXPECT_TRUE(strip->is_playing());
    expect_near(strip->global_position(), {40, 30});
    EXPECT_NEAR(strip->global_rotation(), -std::numbers::pi_v<float> / 2, 1e-5f) << "turned to the firing direction";
    EXPECT_EQ(strip->z_index(), 45);
    EXPECT_EQ(strip->material(), FxMaterials::additive());

    // 3 frames at 26 fps end after 0.115 s; the last frame stays up until 0.2 s.
    engine::Ref<engine::AnimatedSprite2D> held(strip);
    // 0.15 s in, the animation has ended but the strip's time has not, so frame 2, the third and
    // last, must still be showing.
    for (int i = 0; i < 15; ++i) s.tree.step(0.01);
    ASSERT_NE(held.get(), nullptr);
    EXPECT_EQ(held.get()->frame(), 2);
    // Six more steps bring the total to 0.21 s, just past the 0.2 s at which the strip is freed.
    for (int i = 0; i < 6; ++i) s.tree.step(0.01);
    EXPECT_EQ(held.get(), nullptr);
}

TEST(Juice, StripPresetsPlaceTheirStrips) {
    JuiceScene s;
    Juice::dust_land(s.bursts, {10, 50});
    ASSERT_EQ(s.bursts->child_count(), 2) << "the puff, then its dust";
    auto* puff = dynamic_cast<engine::AnimatedSprite2D*>(s.bursts->child(0));
    ASSERT_NE(puff, nullptr);
    // The preset's strip offset of (0, 2) is added to the given point: 50 + 2 = 52.
    expect_near(puff->global_position(), {10, 52});
    EXPECT_EQ(puff->z_index(), 12);
    EXPECT_EQ(puff->material(), nullptr);
    EXPECT_FLOAT_EQ(puff->global_rotation(), 0.0f);
    // The strip is added before the particles, so the emitter is the second child.
    EXPECT_NE(dynamic_cast<engine::Particles2D*>(s.bursts->child(1)), nullptr);
}
