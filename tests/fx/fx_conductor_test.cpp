/*
 * Feeds single events to an effects director in a small scene and checks what comes back: bursts
 * in order and place, camera shake, hit stop, flash, freeze and lights. Tables of expected
 * reactions go through one checker that builds a new scene for each row, and the other tests
 * follow effects over time. The scene helper records the bursts played and runs frames by a given
 * span or up to a given time. Spans are in real seconds, while many effects count game time, so
 * the time scale, the pause and the hit stop decide what a wait amounts to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/os.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/fx/fx_shaders.hpp"
#include "src/fx/glow_light.hpp"
#include "src/fx/muster_drain.hpp"
#include "src/fx/zone_light.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "fx/fx_scene.hpp"

using engine::Color;
using engine::Vector2;
using P = JuicePreset;

namespace {

// The strength is the alpha that the flash colour starts with, and the time is its length in
// seconds.
struct Flash {
    Color color;
    float strength;
    double time;
};

// What one event should bring: its presets in order and the camera requests it makes.
struct Reaction {
    // Rows fill these fields by position, so their order is part of each table: trauma, hit stop,
    // flash, sustain, freeze, hero. Fields left out at the end mean that the event must not bring
    // that effect, and the checker tests for it.
    const char* name;
    std::function<void(Events&)> emit;
    std::vector<P> presets;
    float trauma = 0.0f;
    double hit_stop = 0.0;
    std::optional<Flash> flash = std::nullopt;
    float sustain = 0.0f;
    double freeze = 0.0;
    bool with_player = true;  // a hero at (100, 200) in the scene
};

// Values are read straight after the emit with no frame run, so nothing has decayed yet and they
// can be compared with the full amounts. A new scene per row keeps trauma, flashes and combo state
// from adding up across rows.
void check(const Reaction& r) {
    SCOPED_TRACE(r.name);
    FxScene s;
    if (r.with_player) s.add_player({100, 200});
    r.emit(s.bus());
    // The whole list is compared, so a burst too many, one missing or two swapped fail the row.
    EXPECT_EQ(s.presets(), r.presets);
    EXPECT_NEAR(s.juice().trauma(), r.trauma, 1e-5f);
    EXPECT_NEAR(s.juice().hit_stop_left(), r.hit_stop, 1e-9);
    EXPECT_NEAR(s.juice().freeze_left(), r.freeze, 1e-9);
    EXPECT_NEAR(s.juice().sustain_level(), r.sustain, 1e-6f);
    if (r.flash) {
        // The strength is folded into the alpha: a crimson flash of 0.34 is expected as crimson
        // with alpha 0.34.
        EXPECT_EQ(s.juice().flash_color(), r.flash->color.with_alpha(r.flash->strength));
        EXPECT_NEAR(s.juice().flash_time(), r.flash->time, 1e-9);
    } else {
        EXPECT_EQ(s.juice().flash_left(), 0.0) << "no flash";
    }
}

}  // namespace

// Child order is checked as well as presence, because siblings on the same z level are drawn in
// child order. Within the overlay the flash comes last and so covers the vignette and the drain.
TEST(FxConductor, SetsUpItsChildrenInOrder) {
    FxScene s;
    std::vector<std::string> names;
    for (engine::Node* c : s.fx->children()) names.push_back(c->name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Bursts", "MusterDrain", "Screen", "CameraJuice", "ZoneLight", "Ambient"}));
    EXPECT_EQ(s.fx->stage().bursts()->z_index(), FxStage::BURSTS_Z);

    auto* screen = dynamic_cast<engine::CanvasLayer*>(s.fx->find_child("Screen", false));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->layer(), 3);
    names.clear();
    for (engine::Node* c : screen->children()) {
        names.push_back(c->name());
        EXPECT_EQ(static_cast<engine::ColorRect*>(c)->mouse_filter(), engine::MouseFilter::IGNORE);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Vignette", "Drain", "Flash"}));
    // The plain casts rest on the name check above, which fixes which child stands at which index.
    auto* vignette = static_cast<engine::ColorRect*>(screen->child(0));
    auto* drain = static_cast<engine::ColorRect*>(screen->child(1));
    auto* flash = static_cast<engine::ColorRect*>(screen->child(2));
    EXPECT_TRUE(vignette->is_visible());
    EXPECT_EQ(vignette->material()->shader()->name(), "src/fx/vignette");
    // The fallback of -1 differs from the expected 0, so a uniform that was never set does not
    // pass as one that rests at zero.
    EXPECT_EQ(vignette->material()->uniform_float("hurt", -1.0f), 0.0f);
    EXPECT_FALSE(drain->is_visible());
    EXPECT_EQ(drain->material()->shader()->name(), "src/fx/desaturate");
    EXPECT_EQ(drain->material()->uniform_float("amount", -1.0f), 0.0f);
    EXPECT_FALSE(flash->is_visible());
    EXPECT_EQ(flash->color(), Color(1, 1, 1, 0));
    EXPECT_EQ(s.fx->stage().hit_flash_shader()->name(), "src/fx/hit_flash");
    EXPECT_EQ(s.fx->zones().zone_light()->color(), Color(1, 1, 1, 1));

    // The camera juice is bound to the overlay's flash and drain.
    s.juice().flash(UiInk::GOLD, 0.5f);
    EXPECT_TRUE(flash->is_visible());
    s.juice().drain(0.5f, 1.0);
    EXPECT_TRUE(drain->is_visible());
}

// The numbers after the presets are trauma, hit stop, flash, sustain and freeze. The ambush row,
// for instance, wants no trauma and no stop, a violet flash of 0.12 for 0.4 s, and a sustained
// shake of 0.22. The first two rows differ in the kill's cause alone: "melee" adds the arc and
// doubles the stop from 0.035 to 0.07 s.
TEST(FxConductor, CombatReactions) {
    // The place lies left of and above the hero at (100, 200); the table does not check places,
    // which the next test does.
    const Vector2 at{40, 60};
    // clang-format off
    const Reaction rows[] = {
        {"a melee kill: puff, arc, a long stop",
         [&](Events& e) { e.enemy_killed_by.emit(100, "melee", at); }, {P::ENEMY_DEATH_PUFF, P::SAGARIS_ARC}, 0.22f, 0.07},
        {"an arrow kill: puff, a short stop, no arc",
         [&](Events& e) { e.enemy_killed_by.emit(100, "arrow", at); }, {P::ENEMY_DEATH_PUFF}, 0.22f, 0.035},
        {"a sagaris style bonus", [&](Events& e) { e.style_bonus.emit("sagaris", 50, at); },
         {P::GOLD_SPARKLE, P::IMPACT_SPARKS}},
        {"an airborne style bonus", [&](Events& e) { e.style_bonus.emit("airborne", 50, at); }, {P::GOLD_SPARKLE}},
        {"the hero hit", [](Events& e) { e.player_hit.emit("acolyte", {1, 0}); }, {P::BLOOD_SPIT, P::IMPACT_SPARKS},
         0.42f, 0.06},
        {"the hero dies", [](Events& e) { e.player_died.emit(); }, {P::BLOOD_SPIT, P::IMPACT_SPARKS, P::SOUL_MOTES},
         0.78f, 0.1, Flash{UiInk::CRIMSON, 0.34f, 0.26}},
        {"a shield block", [&](Events& e) { e.shield_absorbed.emit(at); }, {P::IMPACT_SPARKS}, 0.22f, 0.0,
         Flash{UiInk::LAPIS, 0.18f, 0.15}},
        {"a pot bursts", [&](Events& e) { e.explosion_spawned.emit(at, 1.0f); }, {P::EXPLOSION_DEBRIS}, 0.42f, 0.05,
         Flash{UiInk::SAFFRON, 0.2f, 0.2}},
        {"naphtha lit", [&](Events& e) { e.naphtha_ignited.emit(at); }, {P::FIRE_EMBERS}},
        {"a seal blocks", [&](Events& e) { e.seal_blocked.emit(at); }, {P::WAX_CHIPS, P::IMPACT_SPARKS}, 0.11f},
        {"a seal breaks", [&](Events& e) { e.seal_broken.emit(at); },
         {P::SAGARIS_ARC, P::WAX_CHIPS, P::GREEN_CAST_MOTES}, 0.42f, 0.07},
        {"a swing", [&](Events& e) { e.melee_swung.emit(at, -1); }, {P::SAGARIS_ARC}},
        {"a beam aimed", [&](Events& e) { e.beam_telegraphed.emit(at, at + Vector2{100, 0}); }, {P::GREEN_CAST_MOTES}},
        {"a beam fired", [&](Events& e) { e.beam_fired.emit(at, at + Vector2{100, 0}); }, {P::IMPACT_SPARKS}, 0.22f, 0.0,
         Flash{UiInk::GREEN, 0.14f, 0.2}},
        {"an ambush", [&](Events& e) { e.ambush_incoming.emit({-1, 0}, at); },
         {P::UNWRITE_BURST, P::GREEN_CAST_MOTES, P::GREEN_CAST_MOTES, P::GREEN_CAST_MOTES, P::GREEN_CAST_MOTES,
          P::GREEN_CAST_MOTES},
         0.0f, 0.0, Flash{UiInk::VIOLET, 0.12f, 0.4}, 0.22f},
        {"a chariot mounted", [&](Events& e) { e.chariot_mounted.emit(at); }, {P::DUST_LAND, P::GOLD_SPARKLE}, 0.42f,
         0.0, Flash{UiInk::GOLD_LIGHT, 0.16f, 0.3}},
        {"a chariot wrecked", [&](Events& e) { e.chariot_wrecked.emit(at, 3); }, {P::EXPLOSION_DEBRIS, P::IMPACT_PLUME},
         0.78f, 0.08, Flash{UiInk::ENV_DAWN, 0.2f, 0.35}, 0.3f},
        {"a trample kill", [&](Events& e) { e.chariot_trample_kill.emit(at); }, {P::TRAMPLE_BURST}, 0.11f, 0.03},
    };
    // clang-format on
    for (const Reaction& r : rows) check(r);
}

// The indices follow from the emit order: the kill plays bursts 0 and 1, the swing 2, the hit 3
// and 4, the ambush 5 to 10, eleven in all. An event that gains or loses a burst shifts the later
// indices, so the count is asserted first.
TEST(FxConductor, ReactionsPlaceTheirBurstsAsTheyShould) {
    FxScene s;
    s.add_player({100, 200});
    s.bus().enemy_killed_by.emit(100, "melee", {40, 60});  // left of the hero
    s.bus().melee_swung.emit({100, 200}, -1);
    s.bus().player_hit.emit("acolyte", {1, 0});
    s.bus().ambush_incoming.emit({-1, 0}, {500, 100});
    ASSERT_EQ(s.played.size(), 11u);
    EXPECT_EQ(s.played[1].args.facing, -1) << "the arc of a kill left of the hero faces left";
    // Facing -1 from x 100 gives 90, and the arc sits 2 px higher than the swing's own place.
    EXPECT_EQ(s.played[2].at, Vector2(90, 198)) << "a swing's arc stands 10 px ahead";
    EXPECT_EQ(s.played[2].args.facing, -1);
    EXPECT_EQ(s.played[3].at, Vector2(100, 200)) << "blood at the hero";
    // The hit arrives with (1, 0) and the blood leaves with the opposite direction.
    EXPECT_EQ(s.played[3].args.dir, Vector2(-1, 0)) << "back toward the source";
    EXPECT_EQ(s.played[5].at, Vector2(410, 100)) << "the unwriting at the ambush's edge, 90 px out";
    EXPECT_EQ(s.played[6].at, Vector2(500, 100));
    // The motes spread from the ambush's place to its edge: burst 6 at 500, burst 8 halfway at
    // 455, burst 10 at 410.
    EXPECT_EQ(s.played[8].at, Vector2(455, 100));
    EXPECT_EQ(s.played[10].at, Vector2(410, 100));
}

// The director compares each multiplier with the one before. The run 1, 2, 3, 4, 4 therefore gives
// rings for 2, 3 and 4, and none for the starting 1 or the repeated 4.
TEST(FxConductor, CombosRingOnlyOnARise) {
    FxScene s;
    s.bus().enemy_killed_by.emit(100, "arrow", {70, 80});
    for (int mult : {1, 2, 3, 4, 4}) s.bus().combo_changed.emit(mult, mult);
    std::vector<int> rings;
    for (const auto& p : s.played)
        if (p.preset == P::COMBO_RING) {
            rings.push_back(p.args.mult);
            EXPECT_EQ(p.at, Vector2(70, 80)) << "at the kill that raised it";
        }
    EXPECT_EQ(rings, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(s.bursts_of_type<GlowLight>().size(), 3u) << "a pop glow per ring";

    s.played.clear();
    // Falling back to 1 plays nothing but has to be remembered; otherwise the later 2 would be
    // compared with the old 4 and stay silent.
    s.bus().combo_changed.emit(0, 1);  // the window closed
    EXPECT_TRUE(s.played.empty());
    s.bus().combo_changed.emit(2, 2);
    EXPECT_EQ(s.count(P::COMBO_RING), 1) << "the next rise to 2 rings again";
}

// A second blast soon after the first gets a weaker flash and no light of its own, so a chain of
// pots does not flood the screen. Shake and hit stop are not held back.
TEST(FxConductor, ExplosionsCloseTogetherShareOneFullFlashAndLight) {
    struct Row {
        const char* name;
        double gap;  // real s between two pots
        float second_flash;
        size_t lights;
    };
    // The limit lies between the two gaps. At 0.2 s the second flash drops from 0.2 to 0.06 and
    // one light remains; at 0.3 s it has its full 0.2 and its own light, while the first light
    // still burns.
    const Row rows[] = {
        {"0.2 s apart: chained", 0.2, 0.06f, 1},
        {"0.3 s apart: both full", 0.3, 0.2f, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FxScene s;
        s.bus().explosion_spawned.emit({0, 0}, 1.0f);
        s.run_for(r.gap);
        // Trauma decays during the gap, so the second blast is measured against the level just
        // before it, not against the first peak.
        const float trauma_before = s.juice().trauma();
        s.bus().explosion_spawned.emit({10, 0}, 1.0f);
        EXPECT_NEAR(s.juice().flash_color().a, r.second_flash, 1e-6f);
        EXPECT_GT(s.juice().trauma(), trauma_before) << "every blast shakes";
        EXPECT_GT(s.juice().hit_stop_left(), 0.0) << "and stops time";
        EXPECT_EQ(s.count(P::EXPLOSION_DEBRIS), 2);
        EXPECT_EQ(s.bursts_of_type<GlowLight>().size(), r.lights);
    }
}

// The vignette lasts 0.5 s of real time and fades faster than a straight line. With half the time
// left its value is 0.25, the square of 0.5.
TEST(FxConductor, HurtVignetteCountsRealTimeAndRestarts) {
    FxScene s;
    const auto hurt = [&] { return s.fx->combat().vignette_material()->uniform_float("hurt", -1.0f); };
    s.juice().freeze(0.35);  // the time scale at 0.06
    s.bus().player_hit.emit("acolyte", {0, -3});
    EXPECT_EQ(hurt(), 1.0f);
    // The whole wait lies inside the 0.35 s freeze. Counted in game time, just 0.25 × 0.06 = 0.015
    // s would have passed and the vignette would hardly have moved.
    s.run_for(0.25);
    EXPECT_NEAR(s.fx->combat().hurt_left(), 0.25, 1e-6) << "real time, also under a freeze";
    EXPECT_NEAR(hurt(), 0.25f, 1e-4f);
    EXPECT_NEAR(s.fx->stage().clock(), 0.25, 1e-6);

    s.bus().player_hit.emit("caster", {3, 4});
    EXPECT_EQ(hurt(), 1.0f) << "a second hit restarts at full strength";
    // The direction is normalised before it reaches the shader: (3, 4) has length 5 and becomes
    // (0.6, 0.8).
    const auto* dir = std::get_if<Vector2>(s.fx->combat().vignette_material()->uniform("hurt_dir"));
    ASSERT_NE(dir, nullptr);
    EXPECT_NEAR(dir->x, 0.6f, 1e-6f);
    EXPECT_NEAR(dir->y, 0.8f, 1e-6f);
    // Longer than the 0.5 s the vignette lasts, so it must have come to rest at zero and not below
    // it.
    s.run_for(0.6);
    EXPECT_EQ(hurt(), 0.0f) << "it ends at exactly 0";

    s.tree.set_paused(true);
    s.bus().player_hit.emit("caster", {1, 0});
    s.run_for(0.3);
    EXPECT_EQ(hurt(), 1.0f) << "the vignette stands still while paused";
}

// The effects clock recovers real time by dividing the scaled frame time by the time scale, with
// 0.05 as the smallest divisor. Above that floor it matches real time; at a scale of 0.01 it falls
// behind, and 0.5 s of real time counts as 0.5 × 0.01 / 0.05 = 0.1 s.
TEST(FxConductor, ClockCountsAScaleBelowTheFloorAsTheFloor) {
    FxScene s;
    s.tree.set_time_scale(0.01);
    // Without yielding, the camera juice would set the scale itself and the 0.01 would not last.
    s.juice().yield_time_scale(true);  // nothing puts the scale back
    s.run_for(0.5);
    EXPECT_NEAR(s.fx->stage().clock(), 0.5 * 0.01 / 0.05, 1e-6);
}

// The blow and the death arrive together, and their stops overlap instead of adding up. The longer
// one, 0.1 s, holds the scale at 0.22, then a slow phase at 0.35 runs until about 0.42 s, and then
// full speed returns.
TEST(FxConductor, AFatalHitStopsThenSlowsThenReturns) {
    FxScene s;
    s.add_player({100, 200});
    s.bus().player_hit.emit("acolyte", {1, 0});
    s.bus().player_died.emit();
    // The hit's 0.42 and the death's 0.78 make 1.2, which is capped at 1.
    EXPECT_FLOAT_EQ(s.juice().trauma(), 1.0f);
    s.run_to(0.09);
    EXPECT_DOUBLE_EQ(s.tree.time_scale(), 0.22);
    // Stops of 0.06 and 0.1 s added together would still hold 0.22 here.
    s.run_to(0.11);
    EXPECT_DOUBLE_EQ(s.tree.time_scale(), 0.35);
    s.run_to(0.41);
    EXPECT_DOUBLE_EQ(s.tree.time_scale(), 0.35);
    s.run_to(0.43);
    EXPECT_DOUBLE_EQ(s.tree.time_scale(), 1.0);
}

// While someone else's slow motion runs, the camera juice must leave the time scale alone. Stops
// asked for in that span wait until the scale is handed back.
TEST(FxConductor, TheWardensSlowMotionOwnsTheScaleAndItsBlastsStopAfter) {
    FxScene s;
    // The warden's death, in its order: the kill, its death, then its own slow motion.
    s.bus().enemy_killed_by.emit(1000, "arrow", {300, 100});
    s.bus().warden_died.emit({300, 100});
    // The test plays the warden's part: it sets the scale itself first and then announces it, and
    // at the end it restores 1.0 before it announces the end.
    s.tree.set_time_scale(0.35);
    s.bus().slowmo_started.emit(0.9f);
    EXPECT_EQ(s.juice().hit_stop_left(), 0.0) << "the kill's stop is dropped";
    // Seven blasts from 0.11 to 0.77 s fall inside the 0.9 s of slow motion. Each one asks for a
    // stop, and the scale must stay at 0.35 right after each.
    for (int blast = 0; blast < 7; ++blast) {
        s.run_to(0.11 * (blast + 1));
        s.bus().explosion_spawned.emit({300.0f + blast, 100.0f}, 1.4f);
        EXPECT_DOUBLE_EQ(s.tree.time_scale(), 0.35) << "blast " << blast;
    }
    s.run_to(0.9);
    EXPECT_DOUBLE_EQ(s.tree.time_scale(), 0.35);
    s.tree.set_time_scale(1.0);
    s.bus().slowmo_ended.emit();
    // The merged stop lasts 0.05 s, so it still holds at 0.04 s and is over at 0.06 s. Seven stops
    // in a row would have taken 0.35 s.
    s.run_for(0.04);
    EXPECT_DOUBLE_EQ(s.tree.time_scale(), 0.22) << "the blasts' stops merged into one, run after the hand-back";
    s.run_for(0.02);
    EXPECT_DOUBLE_EQ(s.tree.time_scale(), 1.0);
    EXPECT_EQ(s.count(P::EXPLOSION_DEBRIS), 7);
}

// A glow is tied to a pool by place and group, and it looks for that pool on a later frame instead
// of at the event. The pool can therefore join its group after the signal has gone out.
TEST(FxConductor, NaphthaGlowsLiveWithTheirPools) {
    FxScene s;
    auto* pool = s.root->make_child<engine::Node2D>("Pool");
    pool->set_position({50, 50});
    s.bus().naphtha_ignited.emit({50, 50});
    s.bus().naphtha_ignited.emit({300, 50});  // its pool never joins the group
    // Joining after both events is the case under test: a search made inside the event would find
    // no pool for either glow.
    pool->add_to_group("naphtha_pools");
    ASSERT_EQ(s.fx->combat().pool_glow_count(), 2u);
    s.run_for(FxScene::FRAME);
    EXPECT_EQ(s.fx->combat().pool_glow_count(), 1u) << "a glow without a pool goes out at the first check";
    s.run_for(0.5);
    EXPECT_EQ(s.fx->combat().pool_glow_count(), 1u);
    pool->queue_free();
    // A queued free takes effect as a frame ends, so the first frame removes the pool and the
    // second finds it gone.
    s.run_for(2 * FxScene::FRAME);
    EXPECT_EQ(s.fx->combat().pool_glow_count(), 0u) << "out in the frame after the pool burns out";
    // The glow leaves the count first, and its node is gone from the burst layer after one more
    // frame.
    s.run_for(FxScene::FRAME);
    EXPECT_TRUE(s.bursts_of_type<GlowLight>().empty());
}

// The first beam is about 2.2 px long, too short for a strip, yet its sparks and flash still play.
TEST(FxConductor, AShortBeamDrawsNoStripButKeepsItsEffects) {
    FxScene s;
    s.bus().beam_fired.emit({10, 10}, {12, 11});
    EXPECT_TRUE(s.bursts_of_type<engine::AnimatedSprite2D>().empty());
    EXPECT_EQ(s.count(P::IMPACT_SPARKS), 1);
    EXPECT_GT(s.juice().flash_left(), 0.0);
    s.bus().beam_fired.emit({10, 10}, {170, 10});
    auto beams = s.bursts_of_type<engine::AnimatedSprite2D>();
    ASSERT_EQ(beams.size(), 1u);
    // The scale is the beam's length over 16 px: 160 / 16 = 10.
    EXPECT_NEAR(beams[0]->scale().x, 10.0f, 1e-5f) << "stretched along its 160 px";
    EXPECT_EQ(beams[0]->z_index(), FxCombat::BEAM_Z);
    s.run_for(0.3);
    // The extra frame gives the faded strip's node time to be freed.
    s.run_for(FxScene::FRAME);
    EXPECT_TRUE(s.bursts_of_type<engine::AnimatedSprite2D>().empty()) << "faded and freed after 0.28 s";
}

// The flash is a material put on the sprite below the hero, with an amount that falls from 1 to 0.
// It is made once and used again by later hits, so repeated hits do not swap materials.
TEST(FxConductor, HitFlashesTheHerosSprite) {
    FxScene s;
    engine::Node2D* hero = s.add_player({100, 200});
    auto* sprite = static_cast<engine::CanvasItem*>(hero->find_child("Sprite", true));
    s.bus().player_hit.emit("acolyte", {1, 0});
    ASSERT_NE(sprite->material(), nullptr);
    EXPECT_EQ(sprite->material()->shader(), s.fx->stage().hit_flash_shader());
    EXPECT_EQ(sprite->material()->uniform_float("amount", -1.0f), 1.0f);
    const auto first = sprite->material();
    // The stop's 0.06 s at scale 0.22 gives about 0.013 s of game time, and the other 0.34 s run
    // at full speed. That makes about 0.35 s, well past the 0.16 s needed.
    s.run_for(0.4);  // 0.16 s of game time, slowed at first by the hit's own stop
    EXPECT_EQ(sprite->material()->uniform_float("amount", -1.0f), 0.0f);
    s.bus().player_hit.emit("acolyte", {1, 0});
    EXPECT_EQ(sprite->material(), first) << "a sprite keeps its flash material";
}

// The missing hero is handled in two ways. Death and the freeing of the civilians fall back to the
// origin, while a promotion is skipped as a whole, though with a hero it brings motes, sparkles
// and a flash.
TEST(FxConductor, WithoutAHeroDeathPlaysAtTheOriginAndPromotionPlaysNothing) {
    FxScene s;
    s.bus().player_died.emit();
    ASSERT_EQ(s.played.size(), 3u);
    for (const auto& p : s.played) EXPECT_EQ(p.at, Vector2());
    s.played.clear();
    // The death's flash is still running, so the test checks that its remaining time is unchanged
    // instead of checking for zero.
    const double flash_left = s.juice().flash_left();
    s.bus().promoted.emit("GAMEPLAY_COLUMN_BARDIYA_NAME", "swift", "GAMEPLAY_COLUMN_BARDIYA_PASSIVE");
    EXPECT_TRUE(s.played.empty());
    EXPECT_EQ(s.juice().flash_left(), flash_left) << "no flash of its own";
    s.bus().all_civilians_freed.emit(3);
    // The sparkle stands 20 px above the hero's place, here 20 px above the origin.
    EXPECT_EQ(s.played[0].at, Vector2(0, -20));
}

// Several pairs differ in the event's text alone. A painter scatters pages where a dancer releases
// motes, and a dog called by "whistle" flashes and shakes where one that comes by "rescue" just
// leaves a trail. The jail row expects nothing at all: building it must stay silent.
TEST(FxConductor, WorldAndAllyReactions) {
    const Vector2 at{40, 60};
    // clang-format off
    const Reaction rows[] = {
        {"a pickup", [&](Events& e) { e.pickup_collected.emit("naphtha", at); }, {P::GOLD_SPARKLE}, 0.0f, 0.0,
         Flash{UiInk::GOLD_LIGHT, 0.08f, 0.12}},
        {"an amphora", [&](Events& e) { e.amphora_broken.emit(at); }, {P::AMPHORA_SHARDS}, 0.154f},
        {"a column shakes", [&](Events& e) { e.column_telegraphed.emit(at); }, {P::STONE_GRIT}, 0.0f, 0.0,
         std::nullopt, 0.3f},
        {"a column falls", [&](Events& e) { e.column_fell.emit(at); }, {P::IMPACT_PLUME}, 0.78f, 0.06,
         Flash{UiInk::ENV_DAWN, 0.13f, 0.2}},
        {"a banner torn", [&](Events& e) { e.banner_torn.emit(at); }, {P::CLOTH_TATTERS}},
        {"into water", [&](Events& e) { e.water_entered.emit(at); }, {P::WATER_SPLASH}},
        {"out of water", [&](Events& e) { e.water_exited.emit(at); }, {P::WATER_SPLASH}},
        {"an arena starts", [](Events& e) { e.arena_started.emit(5); }, {}, 0.42f, 0.0, std::nullopt, 0.2f},
        {"an arena cleared", [](Events& e) { e.arena_cleared.emit(); }, {}, 0.252f, 0.0, Flash{UiInk::GOLD, 0.15f, 0.4}},
        {"a checkpoint with no station near", [&](Events& e) { e.checkpoint_reached.emit(at); },
         {P::GOLD_SPARKLE, P::FIRE_EMBERS}, 0.22f, 0.0, Flash{UiInk::SAFFRON, 0.14f, 0.5}},
        {"a secret", [&](Events& e) { e.secret_found.emit(at); }, {P::AMPHORA_SHARDS, P::GOLD_SPARKLE}, 0.22f, 0.0,
         Flash{UiInk::GOLD_LIGHT, 0.14f, 0.4}},
        {"a flag", [&](Events& e) { e.flag_raised.emit(at); }, {P::GOLD_SPARKLE}},
        {"a jail built", [&](Events& e) { e.captive_type.emit("poet", at); }, {}},
        {"a captive freed", [&](Events& e) { e.captive_freed.emit(at); },
         {P::SAGARIS_ARC, P::GOLD_SPARKLE, P::SOUL_MOTES, P::CAGE_SHARDS}, 0.22f, 0.0,
         Flash{UiInk::GOLD_LIGHT, 0.2f, 0.4}},
        {"a civilian freed", [&](Events& e) { e.civilian_freed.emit("dancer", at); },
         {P::CAGE_SHARDS, P::CLOTH_TATTERS, P::GOLD_SPARKLE}, 0.22f, 0.0, Flash{UiInk::GOLD_LIGHT, 0.16f, 0.34}},
        {"a painter performs", [&](Events& e) { e.civilian_performed.emit("painter", at); },
         {P::GOLD_SPARKLE, P::LEDGER_PAGES}},
        {"a dancer performs", [&](Events& e) { e.civilian_performed.emit("dancer", at); },
         {P::GOLD_SPARKLE, P::SOUL_MOTES}},
        {"every civilian freed", [](Events& e) { e.all_civilians_freed.emit(4); }, {P::GOLD_SPARKLE, P::SOUL_MOTES},
         0.42f, 0.0, Flash{UiInk::GOLD_LIGHT, 0.34f, 0.9}},
        {"the shepherd freed", [&](Events& e) { e.shepherd_freed.emit(at); }, {P::CAGE_SHARDS, P::SUMMON_FLASH}, 0.42f,
         0.0, Flash{UiInk::GOLD_LIGHT, 0.28f, 0.6}},
        {"the dog whistled", [&](Events& e) { e.shepherd_summoned.emit("whistle", at); },
         {P::SUMMON_FLASH, P::PAW_TRAIL}, 0.22f, 0.0, Flash{UiInk::GOLD_LIGHT, 0.2f, 0.5}},
        {"the dog by rescue", [&](Events& e) { e.shepherd_summoned.emit("rescue", at); }, {P::PAW_TRAIL}},
        {"the dog kills", [&](Events& e) { e.shepherd_kill.emit(at); },
         {P::ENEMY_DEATH_PUFF, P::GOLD_SPARKLE, P::PAW_TRAIL}, 0.132f},
        {"the dog departs", [&](Events& e) { e.shepherd_departed.emit(at); },
         {P::PAW_TRAIL, P::PAW_TRAIL, P::PAW_TRAIL, P::GOLD_SPARKLE}},
        {"a hollowed hero freed", [&](Events& e) { e.hollowed_freed.emit(at); },
         {P::WAX_CHIPS, P::SOUL_MOTES, P::GOLD_SPARKLE}, 0.22f, 0.0, Flash{UiInk::GOLD_LIGHT, 0.18f, 0.45}},
        {"a hollowed hero joins", [&](Events& e) { e.hollowed_joined.emit(at); }, {P::SOUL_MOTES, P::COMBO_RING}, 0.0f,
         0.0, Flash{UiInk::GOLD_LIGHT, 0.12f, 0.35}},
        {"a promotion", [](Events& e) { e.promoted.emit("K", "swift", "B"); }, {P::SOUL_MOTES, P::GOLD_SPARKLE}, 0.0f,
         0.0, Flash{UiInk::GOLD_LIGHT, 0.2f, 0.6}},
    };
    // clang-format on
    for (const Reaction& r : rows) check(r);
}

// The warden's phase picks the reaction by number: 0 to 3 each have their own, and 7 stands for
// values outside that range, which must do nothing. The win's one sparkle belongs to the hero that
// the checker adds; with no level there is no wave to bring others.
TEST(FxConductor, BossAndWinReactions) {
    const Vector2 at{300, 120};
    // clang-format off
    const Reaction rows[] = {
        {"the warden arrives", [&](Events& e) { e.warden_spawned.emit(at); },
         {P::GREEN_CAST_MOTES, P::UNWRITE_BURST, P::LEDGER_PAGES}, 0.42f, 0.0, Flash{UiInk::VIOLET, 0.26f, 0.55}, 0.24f},
        {"the warden blinks", [&](Events& e) { e.warden_phase.emit(0, at); }, {P::UNWRITE_BURST}, 0.0f, 0.0,
         Flash{UiInk::VIOLET, 0.13f, 0.18}},
        {"the warden's fan", [&](Events& e) { e.warden_phase.emit(1, at); }, {P::GREEN_CAST_MOTES}, 0.132f},
        {"the warden's summon", [&](Events& e) { e.warden_phase.emit(2, at); },
         {P::GREEN_CAST_MOTES, P::GREEN_CAST_MOTES}, 0.0f, 0.0, std::nullopt, 0.18f},
        {"the warden's dash", [&](Events& e) { e.warden_phase.emit(3, at); }, {P::GREEN_CAST_MOTES}, 0.0f, 0.0,
         std::nullopt, 0.34f},
        {"another phase value", [&](Events& e) { e.warden_phase.emit(7, at); }, {}},
        {"the warden dies", [&](Events& e) { e.warden_died.emit(at); },
         {P::UNWRITE_BURST, P::ENEMY_DEATH_PUFF, P::LEDGER_PAGES}, 1.0f, 0.0, Flash{UiInk::BONE, 0.45f, 0.8}, 0.55f},
        {"the goal unsealed", [](Events& e) { e.ledger_unlocked.emit(); }, {}, 0.42f, 0.0,
         Flash{UiInk::GREEN, 0.17f, 0.5}},
        {"the win", [](Events& e) { e.mission_won.emit(); }, {P::GOLD_SPARKLE}, 0.42f, 0.0,
         Flash{UiInk::GOLD_LIGHT, 0.24f, 1.2}},
        {"the muster starts", [&](Events& e) { e.muster_started.emit(at); }, {}, 0.7f, 0.0,
         Flash{FxBeats::MUSTER_FLASH, 0.85f, 0.05}, 0.0f, 0.3},
        {"the muster ends", [](Events& e) { e.muster_ended.emit(); }, {}, 0.0f, 0.0, Flash{UiInk::GOLD, 0.3f, 1.1}},
    };
    // clang-format on
    for (const Reaction& r : rows) check(r);
}

// Two clocks meet here. The 0.3 s delay before the overlay counts real time and runs on under a
// pause, while the overlay's own ramp stands still until the game goes on.
TEST(FxConductor, MusterBeatBeginsTheOverlayAlsoWhilePaused) {
    FxScene s;
    s.tree.set_paused(true);
    s.bus().muster_started.emit({0, 0});
    // The waits of 0.28 and then 0.04 s bracket the 0.3 s delay, one check just before it and one
    // just after.
    s.run_for(0.28);
    EXPECT_FALSE(s.fx->beats().muster_drain()->is_active());
    s.run_for(0.04);
    EXPECT_TRUE(s.fx->beats().muster_drain()->is_active()) << "begun 0.3 s of real time later";
    s.run_for(1.0);
    EXPECT_EQ(s.fx->beats().muster_drain()->amount(), 0.0f) << "its own ramp waits for the game to go on";
    s.tree.set_paused(false);
    s.run_for(0.7);
    EXPECT_FLOAT_EQ(s.fx->beats().muster_drain()->amount(), 1.0f);
    s.bus().muster_ended.emit();
    // The end does not cut the overlay off; it fades out and is inactive by 2.1 s.
    s.run_for(2.1);
    EXPECT_FALSE(s.fx->beats().muster_drain()->is_active());
}

// The wave starts at the stone and runs to whichever end of the columns is farther away, dropping
// sparks as it goes.
TEST(FxConductor, BeatRestorationWaveRunsToTheFarEnd) {
    struct Row {
        const char* name;
        int from_col, to_col;
        float stone_x;
        float far;
        double time;
    };
    // Columns 10 to 29 cover x 160 to 480, since the right end is the far edge of the last column,
    // 30 × 16. From 168 the right end is 312 px away and the left 8, so the wave goes right.
    // Columns 10 to 13 cover 160 to 224; from 192 both ends are 32 px away, and the tie goes left.
    // That short way still takes 0.5 s.
    const Row rows[] = {
        {"near the left of 20 columns", 10, 29, 168.0f, 480.0f, 0.6},  // 312 px right
        {"the middle of 4 columns: the left end", 10, 13, 192.0f, 160.0f, 0.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FxScene s;
        s.bus().beat_restored.emit(r.from_col, r.to_col, {r.stone_x, 150.0f});
        auto glows = s.bursts_of_type<GlowLight>();
        ASSERT_EQ(glows.size(), 1u);
        GlowLight* wave = glows[0];
        ASSERT_NE(s.fx->stage().bursts()->find_child("Curtain", false), nullptr);
        // The wave's centre stands 14 px above the stone: 150 - 14 = 136.
        EXPECT_EQ(wave->position(), Vector2(r.stone_x, 136.0f));
        s.run_for(r.time + 0.02);
        EXPECT_NEAR(wave->position().x, r.far, 1e-3f);
        EXPECT_EQ(s.count(P::GOLD_SPARKLE), 9) << "nine sparks along the way";
        EXPECT_EQ(s.played.back().at.x, r.far);
        // Together with the first wait this passes 1.6 times the wave's time, when its light and
        // curtain are due to be gone.
        s.run_for(0.6 * r.time + 0.05);
        EXPECT_TRUE(s.bursts_of_type<GlowLight>().empty()) << "wave and curtain freed after 1.6 × its time";
        EXPECT_EQ(s.fx->stage().bursts()->find_child("Curtain", false), nullptr);
    }
}

// The scene has no dressed level, so there is no place for a wave to start or end. With no hero
// either, not even the win's own sparkle plays, and the count stays 0 past the 1.2 s of the win's
// flash.
TEST(FxConductor, AWinWithoutSeamOrGoalHasNoWave) {
    FxScene s;
    s.bus().mission_won.emit();
    EXPECT_TRUE(s.bursts_of_type<GlowLight>().empty());
    s.run_for(1.3);
    EXPECT_EQ(s.count(P::GOLD_SPARKLE), 0);
}

// The start and end are timed from the scene's beginning, and the same run in a release build must
// show neither.
TEST(FxConductor, QaMusterPlaysOnlyInADebugBuild) {
    const std::vector<std::string> saved = engine::Os::user_args();
    // The arguments are process-wide and have to be in place before the scene is built. The old
    // ones are put back at the end so that later tests do not play the muster.
    engine::Os::set_user_args({"--qa-muster-fx"});
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug build" : "release build");
        engine::DebugBuildScope build(debug);
        FxScene s;
        s.tree.set_paused(true);  // its delays run on game time, also while paused
        s.run_for(1.05);
        EXPECT_EQ(s.juice().freeze_left() > 0.0, debug) << "the muster's start after 1.0 s";
        // In all 5.95 s of real time have passed. The 0.3 s freeze at scale 0.06 gave 0.018 s of
        // game time, so about 5.67 s of game time have run, just past the end at 5.5 s.
        s.run_for(4.9);  // game time: the freeze at the start slowed it for 0.3 s
        EXPECT_EQ(s.juice().flash_color() == FxBeats::MUSTER_EXHALE.with_alpha(0.3f), debug) << "its end after 5.5 s";
    }
    engine::Os::set_user_args(saved);
}
