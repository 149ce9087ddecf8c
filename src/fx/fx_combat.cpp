/*
 * Answers combat events with particles, glows, shake, hit-stops and flashes, and keeps the few
 * effects that last beyond their event. connect() ties the handlers to the bus, and
 * bind_vignette() has to run before any hit arrives, because the hurt code writes to its material
 * untested. Two ticks carry the lasting effects on: tick_hurt() fades the vignette that a hit has
 * set to full, and tick_pool_glows() retires the lights of burnt-out naphtha. Some handlers depend
 * on earlier ones: a kill leaves its position for the combo ring, and a blast its time for the
 * next blast.
 */
#include "src/fx/fx_combat.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/ui/color_rect.hpp"
#include "services/events.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/fx_shaders.hpp"
#include "src/fx/fx_stage.hpp"
#include "src/fx/glow_light.hpp"
#include "src/fx/kit/fx_materials.hpp"
#include "src/lib/palette.hpp"
#include "src/lib/sprite_strips.hpp"

using engine::Color;
using engine::Vector2;
using P = JuicePreset;
using S = FxStage;

FxCombat::FxCombat(FxStage& stage) : _stage(stage) {}

// The material is kept as well as handed to the rectangle, since later hits and ticks change its
// uniforms through this pointer. It starts with hurt at 0.
void FxCombat::bind_vignette(engine::ColorRect* vignette) {
    _vignette_material = engine::Material::create(FxShaders::vignette());
    _vignette_material->set_uniform("hurt", 0.0f);
    _vignette_material->set_uniform("hurt_dir", _hurt_dir);
    vignette->set_material(_vignette_material);
}

void FxCombat::connect() {
    Events& ev = *Events::instance();
    engine::Node2D* owner = &_stage.host();
    ev.enemy_killed_by.connect(
        owner, [this](int points, const std::string& kind, Vector2 pos) { on_enemy_killed_by(points, kind, pos); });
    ev.combo_changed.connect(owner, [this](int count, int mult) { on_combo_changed(count, mult); });
    ev.style_bonus.connect(
        owner, [this](const std::string& kind, int points, Vector2 pos) { on_style_bonus(kind, points, pos); });
    ev.player_hit.connect(owner,
                          [this](const std::string& source, Vector2 from_dir) { on_player_hit(source, from_dir); });
    ev.player_died.connect(owner, [this] { on_player_died(); });
    ev.shield_absorbed.connect(owner, [this](Vector2 pos) {
        _stage.play(P::IMPACT_SPARKS, pos);
        _stage.juice().add_trauma(S::SMALL);
        _stage.juice().flash(Palette::LAPIS, 0.18f, 0.15);
    });
    ev.explosion_spawned.connect(owner, [this](Vector2 pos, float power) { on_explosion_spawned(pos, power); });
    ev.naphtha_ignited.connect(owner, [this](Vector2 pos) { on_naphtha_ignited(pos); });
    ev.seal_blocked.connect(owner, [this](Vector2 pos) {
        _stage.play(P::WAX_CHIPS, pos);
        _stage.play(P::IMPACT_SPARKS, pos);
        _stage.juice().add_trauma(S::SMALL * 0.5f);
    });
    ev.seal_broken.connect(owner, [this](Vector2 pos) {
        _stage.play(P::SAGARIS_ARC, pos, S::with_facing(_stage.facing_of_player(pos)));
        _stage.play(P::WAX_CHIPS, pos);
        _stage.play(P::GREEN_CAST_MOTES, pos);
        _stage.juice().add_trauma(S::MEDIUM);
        _stage.juice().hit_stop(0.07);
    });
    ev.melee_swung.connect(owner, [this](Vector2 pos, int facing) {
        // The facing also gives the side: with -1 the arc starts 10 px to the left, with 1 to the
        // right.
        _stage.play(P::SAGARIS_ARC, pos + Vector2{10.0f * float(facing), -2.0f}, S::with_facing(facing));
    });
    ev.beam_telegraphed.connect(owner, [this](Vector2 from, Vector2 to) {
        _stage.play(P::GREEN_CAST_MOTES, from);
        // The warning and the shot use the same strip: first at alpha 0.45 for 0.75 s, then a
        // second one at full alpha for 0.28 s. Each fades and frees itself, so neither has to find
        // the other.
        lay_beam(from, to, 0.45f, 0.75);
    });
    ev.beam_fired.connect(owner, [this](Vector2 from, Vector2 to) {
        _stage.play(P::IMPACT_SPARKS, to);
        _stage.juice().add_trauma(S::SMALL);
        _stage.juice().flash(Palette::GREEN, 0.14f, 0.2);
        lay_beam(from, to, 1.0f, 0.28);
    });
    ev.ambush_incoming.connect(owner, [this](Vector2 from_dir, Vector2 pos) { on_ambush_incoming(from_dir, pos); });
    ev.chariot_mounted.connect(owner, [this](Vector2 pos) {
        _stage.play(P::DUST_LAND, pos + Vector2{0.0f, 14.0f});
        _stage.play(P::GOLD_SPARKLE, pos);
        _stage.juice().add_trauma(S::MEDIUM);
        _stage.juice().flash(Palette::GOLD_LIGHT, 0.16f, 0.3);
    });
    ev.chariot_wrecked.connect(owner, [this](Vector2 pos, int) {
        _stage.play(P::EXPLOSION_DEBRIS, pos + Vector2{0.0f, -10.0f}, S::with_power(1.1f));
        _stage.play(P::IMPACT_PLUME, pos);
        _stage.juice().add_trauma(S::BIG);
        _stage.juice().sustain(0.3f, 0.5);
        _stage.juice().hit_stop(0.08);
        _stage.juice().flash(Palette::ENV_DAWN, 0.2f, 0.35);
    });
    ev.chariot_trample_kill.connect(owner, [this](Vector2 pos) {
        _stage.play(P::TRAMPLE_BURST, pos);
        _stage.juice().add_trauma(S::SMALL * 0.5f);
        _stage.juice().hit_stop(0.03);
    });
}

// Takes real seconds, so hit-stops do not prolong the vignette. The square makes it drop fast and
// then trail off: with half the time left, hurt is 0.25. Holding the time at 0 makes the last step
// write exactly 0 before the early return takes over.
void FxCombat::tick_hurt(double real) {
    if (_hurt_left <= 0.0) return;
    _hurt_left = std::max(0.0, _hurt_left - real);
    const float k = float(_hurt_left / HURT_TIME);
    _vignette_material->set_uniform("hurt", k * k);
}

void FxCombat::on_enemy_killed_by(int, const std::string& kind, Vector2 pos) {
    // First, so the score keeper's combo_changed for this kill finds its place.
    _last_kill_pos = pos;
    const bool melee = kind == "melee";
    _stage.play(P::ENEMY_DEATH_PUFF, pos);
    if (melee) _stage.play(P::SAGARIS_ARC, pos, S::with_facing(_stage.facing_of_player(pos)));
    _stage.juice().add_trauma(S::SMALL);
    _stage.juice().hit_stop(melee ? 0.07 : 0.035);
}

// Celebrates only a rise of the multiplier, at the place of the last kill. Going from 2 to 3 adds
// 0.264 trauma and opens the bloom to 60 + 42 = 102 px.
void FxCombat::on_combo_changed(int count, int mult) {
    if (mult > _combo_mult && count > 0) {
        _stage.play(P::COMBO_RING, _last_kill_pos, S::with_mult(mult));
        _stage.juice().add_trauma(0.088f * float(mult));
        _stage.bloom(_last_kill_pos, Palette::GOLD_LIGHT, 22.0f, 60.0f + 14.0f * float(mult), 0.7f, 0.3);
    }
    // Stored on a fall too, so that after a lost combo the next climb is celebrated again from its
    // first step.
    _combo_mult = mult;
}

void FxCombat::on_style_bonus(const std::string& kind, int, Vector2 pos) {
    _stage.play(P::GOLD_SPARKLE, pos);
    if (kind == "sagaris") _stage.play(P::IMPACT_SPARKS, pos);
}

void FxCombat::on_player_hit(const std::string&, Vector2 from_dir) {
    engine::Node2D* hero = _stage.player();
    if (hero) {
        const Vector2 at = hero->global_position();
        _stage.play(P::BLOOD_SPIT, at, S::toward(-from_dir));
        _stage.play(P::IMPACT_SPARKS, at);
    }
    _stage.juice().add_trauma(S::MEDIUM);
    _stage.juice().hit_stop(0.06);
    // A new hit restarts the fade from full instead of adding to one still running. This also
    // happens without a player node, when just the effects placed on the hero are left out.
    _hurt_left = HURT_TIME;
    // A hit without direction keeps the previous one, as a zero vector cannot be normalized to a
    // usable direction.
    if (from_dir.length() > 0.0f) _hurt_dir = from_dir.normalized();
    _vignette_material->set_uniform("hurt_dir", _hurt_dir);
    _vignette_material->set_uniform("hurt", 1.0f);
    if (hero) _stage.flash_actor(dynamic_cast<engine::CanvasItem*>(hero->find_child("Sprite", true)));
}

void FxCombat::on_player_died() {
    engine::Node2D* hero = _stage.player();
    const Vector2 at = hero ? hero->global_position() : Vector2{};
    _stage.play(P::BLOOD_SPIT, at, S::toward({0.0f, -1.0f}));
    _stage.play(P::IMPACT_SPARKS, at);
    _stage.play(P::SOUL_MOTES, at);
    _stage.juice().add_trauma(S::BIG);
    // The hit-stop outranks the slow motion, so death begins at scale 0.22 and continues at 0.35
    // once the shorter stop has run out.
    _stage.juice().hit_stop(0.1);
    _stage.juice().slow_mo(0.35, 0.42);
    _stage.juice().drain(0.85f, 0.9);
    _stage.juice().flash(Palette::CRIMSON, 0.34f, 0.26);
    // The farr leaving the fallen hero.
    _stage.bloom(at, Palette::GOLD_LIGHT, 30.0f, 84.0f, 0.85f, 0.75, 34.0f);
}

void FxCombat::on_explosion_spawned(Vector2 pos, float power) {
    _stage.play(P::EXPLOSION_DEBRIS, pos, S::with_power(power));
    _stage.juice().add_trauma(S::MEDIUM * power);
    _stage.juice().hit_stop(0.05);
    // A run of blasts with gaps below BLAST_COALESCE gets one full flash and light, at its first.
    const bool chained = _stage.clock() - _last_blast_at < BLAST_COALESCE;
    // Written after the comparison, or each blast would be measured against itself. Chained blasts
    // update it too, so a run lasts while each gap stays short, however long ago the first blast
    // was. At power 1 the first flashes at 0.2 and the followers at 0.06.
    _last_blast_at = _stage.clock();
    if (chained) {
        _stage.juice().flash(Palette::SAFFRON, 0.06f * power, 0.12);
        return;
    }
    _stage.juice().flash(Palette::SAFFRON, 0.2f * power, 0.2);
    _stage.bloom(pos, Palette::SAFFRON, 120.0f, 190.0f, 0.75f, 0.35);
}

void FxCombat::on_naphtha_ignited(Vector2 pos) {
    _stage.play(P::FIRE_EMBERS, pos, S::with_width(10.0f));
    GlowLight* g = _stage.glow(pos + Vector2{0.0f, -4.0f}, 40.0f, Palette::FLAME, 0.3f, false);
    g->flicker = 0.3f;
    g->flicker_rate = 9.0f;
    // The position is stored beside the light because tick_pool_glows() finds the pool by
    // distance. The pool has to be in the "naphtha_pools" group by the next tick, or the light is
    // taken for orphaned and freed.
    _pool_glows.emplace_back(g, pos);
}

// Keeps a light while some pool lies within reach of its position, and otherwise frees it and
// drops its entry. An entry whose light is already gone is dropped without a search.
void FxCombat::tick_pool_glows() {
    if (_pool_glows.empty()) return;
    const std::vector<engine::Node*> pools = _stage.host().tree()->nodes_in_group("naphtha_pools");
    std::erase_if(_pool_glows, [&](const auto& entry) {
        GlowLight* g = entry.first.get();
        if (!g) return true;
        const Vector2 at = entry.second;
        for (engine::Node* n : pools) {
            auto* pool = dynamic_cast<engine::Node2D*>(n);
            if (!pool || (pool->global_position() - at).length_squared() >= POOL_REACH_SQ) continue;
            // Drawn once per light and call, since the first pool in reach ends the search;
            // overlapping pools do not multiply the embers.
            if (_random.randf() < POOL_EMBER_CHANCE) _stage.play(P::FIRE_EMBERS, at, S::with_width(8.0f));
            return false;
        }
        g->queue_free();
        return true;
    });
}

void FxCombat::on_ambush_incoming(Vector2 from_dir, Vector2 pos) {
    // Without a direction the edge falls on `pos` itself, so the burst and all the motes play
    // there. Otherwise the five motes lie 0, 22.5, 45, 67.5 and 90 px along the way.
    const Vector2 dir = from_dir.length() > 0.0f ? from_dir.normalized() : Vector2{};
    const Vector2 edge = pos + dir * 90.0f;
    _stage.play(P::UNWRITE_BURST, edge, S::with_power(0.9f));
    for (int i = 0; i <= 4; ++i) _stage.play(P::GREEN_CAST_MOTES, pos + (edge - pos) * (float(i) / 4.0f));
    _stage.juice().sustain(S::SMALL, 0.6);
    _stage.juice().flash(Palette::VIOLET, 0.12f, 0.4);
}

void FxCombat::lay_beam(Vector2 from, Vector2 to, float strength, double life) {
    const Vector2 span = to - from;
    const float length = span.length();
    // Also keeps out a beam of no length, which would have no direction and a scale of 0.
    if (length < BEAM_MIN_LENGTH) return;
    auto frames = std::make_shared<engine::SpriteFrames>();
    // If the strip cannot be added, nothing has entered the scene yet and the beam is simply left
    // out.
    if (!SpriteStrips::add_strip(*frames, "run", BEAM_STRIP, 2, 16.0f, true)) return;
    auto strip = std::make_unique<engine::AnimatedSprite2D>();
    strip->set_name("Beam");
    strip->set_sprite_frames(std::move(frames));
    strip->set_animation("run");
    // With centering off the strip begins at `from` and turns about that point; centred, half of
    // it would reach out behind the source.
    strip->set_centered(false);
    strip->set_offset({0.0f, -4.0f});
    strip->set_position(from);
    strip->set_rotation(std::atan2(span.y, span.x));
    // A frame is 16 px wide, so a beam of 80 px gets a scale of 5; the thickness stays as drawn.
    strip->set_scale({length / 16.0f, 1.0f});
    strip->set_z_index(BEAM_Z);
    strip->set_modulate(Color(1, 1, 1, strength));
    strip->set_material(FxMaterials::additive());
    engine::AnimatedSprite2D* beam = _stage.bursts()->add_child(std::move(strip));
    beam->play();
    // Fades from the given strength to 0 over `life`, then frees the strip, since nothing else
    // here keeps hold of it.
    engine::Tween* fade = beam->create_tween();
    fade->tween_property<float>(
        beam, [beam] { return beam->modulate().a; },
        [beam](float a) { beam->set_modulate(beam->modulate().with_alpha(a)); }, 0.0f, life);
    fade->tween_callback([beam] { beam->queue_free(); });
}
