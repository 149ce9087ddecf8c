// FxConductor's answers to combat: kills, combos, the hero's hits and death, explosions,
// naphtha, seals, melee, beams, ambushes and the chariot.
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite_frames.hpp"
#include "services/events.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/fx_conductor.hpp"
#include "src/fx/glow_light.hpp"
#include "src/fx/kit/fx_materials.hpp"
#include "src/lib/sprite_strips.hpp"

using engine::Color;
using engine::Vector2;
using P = JuicePreset;

// Answers that depend on earlier events, such as the place of the last kill or the time of the
// last blast, go to methods; many that need only their own arguments are written here in place.
// The bus must already exist.
void FxConductor::connect_combat() {
    Events& ev = *Events::instance();
    ev.enemy_killed_by.connect(this, [this](int points, const std::string& kind, Vector2 pos) {
        on_enemy_killed_by(points, kind, pos);
    });
    ev.combo_changed.connect(this, [this](int count, int mult) { on_combo_changed(count, mult); });
    ev.style_bonus.connect(this, [this](const std::string& kind, int points, Vector2 pos) {
        on_style_bonus(kind, points, pos);
    });
    ev.player_hit.connect(this, [this](const std::string& source, Vector2 from_dir) { on_player_hit(source, from_dir); });
    ev.player_died.connect(this, [this] { on_player_died(); });
    ev.shield_absorbed.connect(this, [this](Vector2 pos) {
        play(P::IMPACT_SPARKS, pos);
        _juice->add_trauma(SMALL);
        _juice->flash(Palette::LAPIS, 0.18f, 0.15);
    });
    ev.explosion_spawned.connect(this, [this](Vector2 pos, float power) { on_explosion_spawned(pos, power); });
    ev.naphtha_ignited.connect(this, [this](Vector2 pos) { on_naphtha_ignited(pos); });
    ev.seal_blocked.connect(this, [this](Vector2 pos) {
        play(P::WAX_CHIPS, pos);
        play(P::IMPACT_SPARKS, pos);
        _juice->add_trauma(SMALL * 0.5f);
    });
    ev.seal_broken.connect(this, [this](Vector2 pos) {
        play(P::SAGARIS_ARC, pos, with_facing(facing_of_player(pos)));
        play(P::WAX_CHIPS, pos);
        play(P::GREEN_CAST_MOTES, pos);
        _juice->add_trauma(MEDIUM);
        _juice->hit_stop(0.07);
    });
    ev.melee_swung.connect(this, [this](Vector2 pos, int facing) {
        // The arc is set 10 px out on the side faced: with facing -1 a swing at x = 100 shows at x
        // = 90.
        play(P::SAGARIS_ARC, pos + Vector2{10.0f * float(facing), -2.0f}, with_facing(facing));
    });
    // The warning beam is faint and slow, strength 0.45 over 0.75 s, while the shot is full
    // strength and gone in 0.28 s. Each lays its own strip, so a shot can overlap a warning that
    // is still fading.
    ev.beam_telegraphed.connect(this, [this](Vector2 from, Vector2 to) {
        play(P::GREEN_CAST_MOTES, from);
        lay_beam(from, to, 0.45f, 0.75);
    });
    ev.beam_fired.connect(this, [this](Vector2 from, Vector2 to) {
        play(P::IMPACT_SPARKS, to);
        _juice->add_trauma(SMALL);
        _juice->flash(Palette::GREEN, 0.14f, 0.2);
        lay_beam(from, to, 1.0f, 0.28);
    });
    ev.ambush_incoming.connect(this, [this](Vector2 from_dir, Vector2 pos) { on_ambush_incoming(from_dir, pos); });
    ev.chariot_mounted.connect(this, [this](Vector2 pos) {
        play(P::DUST_LAND, pos + Vector2{0.0f, 14.0f});
        play(P::GOLD_SPARKLE, pos);
        _juice->add_trauma(MEDIUM);
        _juice->flash(Palette::GOLD_LIGHT, 0.16f, 0.3);
    });
    ev.chariot_wrecked.connect(this, [this](Vector2 pos, int) {
        play(P::EXPLOSION_DEBRIS, pos + Vector2{0.0f, -10.0f}, with_power(1.1f));
        play(P::IMPACT_PLUME, pos);
        _juice->add_trauma(BIG);
        _juice->sustain(0.3f, 0.5);
        _juice->hit_stop(0.08);
        _juice->flash(Palette::ENV_DAWN, 0.2f, 0.35);
    });
    ev.chariot_trample_kill.connect(this, [this](Vector2 pos) {
        play(P::TRAMPLE_BURST, pos);
        _juice->add_trauma(SMALL * 0.5f);
        _juice->hit_stop(0.03);
    });
}

void FxConductor::on_enemy_killed_by(int, const std::string& kind, Vector2 pos) {
    // First, so the score keeper's combo_changed for this kill finds its place.
    _last_kill_pos = pos;
    const bool melee = kind == "melee";
    play(P::ENEMY_DEATH_PUFF, pos);
    if (melee) play(P::SAGARIS_ARC, pos, with_facing(facing_of_player(pos)));
    _juice->add_trauma(SMALL);
    // A melee kill holds the hit stop twice as long as any other kind.
    _juice->hit_stop(melee ? 0.07 : 0.035);
}

// Celebrates only a rise of the multiplier, at the place on_enemy_killed_by stored. A rise from 2
// to 3 adds 0.088 x 3 = 0.264 of trauma and hands the bloom 60 + 14 x 3 = 102.
void FxConductor::on_combo_changed(int count, int mult) {
    if (mult > _combo_mult && count > 0) {
        play(P::COMBO_RING, _last_kill_pos, with_mult(mult));
        _juice->add_trauma(0.088f * float(mult));
        bloom(_last_kill_pos, Palette::GOLD_LIGHT, 22.0f, 60.0f + 14.0f * float(mult), 0.7f, 0.3);
    }
    // Stored on a fall as well, so that climbing back up is celebrated again.
    _combo_mult = mult;
}

void FxConductor::on_style_bonus(const std::string& kind, int, Vector2 pos) {
    play(P::GOLD_SPARKLE, pos);
    if (kind == "sagaris") play(P::IMPACT_SPARKS, pos);
}

void FxConductor::on_player_hit(const std::string&, Vector2 from_dir) {
    engine::Node2D* hero = player();
    if (hero) {
        const Vector2 at = hero->global_position();
        play(P::BLOOD_SPIT, at, toward(-from_dir));
        play(P::IMPACT_SPARKS, at);
    }
    _juice->add_trauma(MEDIUM);
    _juice->hit_stop(0.06);
    // Set, not added to, so a second hit restarts the fade and never lengthens it beyond
    // HURT_TIME.
    _hurt_left = HURT_TIME;
    // A zero vector has no direction to normalise; the vignette then keeps the one it had.
    if (from_dir.length() > 0.0f) _hurt_dir = from_dir.normalized();
    _vignette_material->set_uniform("hurt_dir", _hurt_dir);
    _vignette_material->set_uniform("hurt", 1.0f);
    // The cast gives null when there is no such child or it cannot be drawn, and flash_actor
    // accepts null.
    if (hero) flash_actor(dynamic_cast<engine::CanvasItem*>(hero->find_child("Sprite", true)));
}

void FxConductor::on_player_died() {
    engine::Node2D* hero = player();
    const Vector2 at = hero ? hero->global_position() : Vector2{};
    play(P::BLOOD_SPIT, at, toward({0.0f, -1.0f}));
    play(P::IMPACT_SPARKS, at);
    play(P::SOUL_MOTES, at);
    _juice->add_trauma(BIG);
    _juice->hit_stop(0.1);
    _juice->slow_mo(0.35, 0.42);
    _juice->drain(0.85f, 0.9);
    _juice->flash(Palette::CRIMSON, 0.34f, 0.26);
    // The farr leaving the fallen hero.
    bloom(at, Palette::GOLD_LIGHT, 30.0f, 84.0f, 0.85f, 0.75, 34.0f);
}

// Every blast gets its debris, shake and hit stop; only the flash and the light depend on how soon
// it follows the one before.
void FxConductor::on_explosion_spawned(Vector2 pos, float power) {
    play(P::EXPLOSION_DEBRIS, pos, with_power(power));
    _juice->add_trauma(MEDIUM * power);
    _juice->hit_stop(0.05);
    // A run of blasts with gaps below BLAST_COALESCE gets one full flash and light, at its first.
    const bool chained = _clock - _last_blast_at < BLAST_COALESCE;
    // Chained blasts move this time on too, so the gap is measured from the previous blast. With
    // blasts at 0, 0.2 and 0.4 s the third is still chained, although it comes 0.4 s after the
    // first.
    _last_blast_at = _clock;
    if (chained) {
        _juice->flash(Palette::SAFFRON, 0.06f * power, 0.12);
        return;
    }
    _juice->flash(Palette::SAFFRON, 0.2f * power, 0.2);
    bloom(pos, Palette::SAFFRON, 120.0f, 190.0f, 0.75f, 0.35);
}

void FxConductor::on_naphtha_ignited(Vector2 pos) {
    play(P::FIRE_EMBERS, pos, with_width(10.0f));
    GlowLight* g = glow(pos + Vector2{0.0f, -4.0f}, 40.0f, Palette::FLAME, 0.3f, false);
    g->flicker = 0.3f;
    g->flicker_rate = 9.0f;
    // The event's position is stored beside the glow, which itself sits 4 px higher, because
    // tick_pool_glows measures from this point.
    _pool_glows.emplace_back(g, pos);
}

// Keeps a glow while some pool is near its stored place and frees it otherwise. The match goes by
// distance because the ignition event brings only a position, not the pool itself.
void FxConductor::tick_pool_glows() {
    if (_pool_glows.empty()) return;
    const std::vector<engine::Node*> pools = tree()->nodes_in_group("naphtha_pools");
    std::erase_if(_pool_glows, [&](const auto& entry) {
        GlowLight* g = entry.first.get();
        // The glow was freed elsewhere, so only its entry is left to remove.
        if (!g) return true;
        const Vector2 at = entry.second;
        for (engine::Node* n : pools) {
            auto* pool = dynamic_cast<engine::Node2D*>(n);
            // Both sides are squared, so the reach is 20 px: a pool 15 px off gives 225 and
            // counts, one exactly 20 px off gives 400 and does not.
            if (!pool || (pool->global_position() - at).length_squared() >= POOL_REACH_SQ) continue;
            // Rolled once per glow and frame, since the return follows at once. At 60 frames a
            // second that is about three puffs a second, and the rate follows the frame rate.
            if (_random.randf() < POOL_EMBER_CHANCE) play(P::FIRE_EMBERS, at, with_width(8.0f));
            return false;
        }
        // Erasing the entry drops only the reference, so the node has to be freed here or it would
        // go on glowing.
        g->queue_free();
        return true;
    });
}

void FxConductor::on_ambush_incoming(Vector2 from_dir, Vector2 pos) {
    // With a zero direction the edge falls on pos itself, and the burst and all the motes play
    // there.
    const Vector2 dir = from_dir.length() > 0.0f ? from_dir.normalized() : Vector2{};
    const Vector2 edge = pos + dir * 90.0f;
    play(P::UNWRITE_BURST, edge, with_power(0.9f));
    // Five puffs with both ends included, 90 / 4 = 22.5 px apart when there is a direction.
    for (int i = 0; i <= 4; ++i) play(P::GREEN_CAST_MOTES, pos + (edge - pos) * (float(i) / 4.0f));
    _juice->sustain(SMALL, 0.6);
    _juice->flash(Palette::VIOLET, 0.12f, 0.4);
}

// Stretches a single animated strip from one point to the other, fades it over `life` seconds of
// game time and frees it.
void FxConductor::lay_beam(Vector2 from, Vector2 to, float strength, double life) {
    const Vector2 span = to - from;
    const float length = span.length();
    // This also stops a span of zero length, which has no angle.
    if (length < BEAM_MIN_LENGTH) return;
    auto frames = std::make_shared<engine::SpriteFrames>();
    // If the strip cannot be added there is no beam, but the caller's sparks and flash have
    // already played.
    if (!SpriteStrips::add_strip(*frames, "run", BEAM_STRIP, 2, 16.0f, true)) return;
    auto strip = std::make_unique<engine::AnimatedSprite2D>();
    strip->set_name("Beam");
    strip->set_sprite_frames(std::move(frames));
    strip->set_animation("run");
    // Uncentred, the strip starts at `from` and keeps that end there when it is turned and
    // stretched; the offset only shifts it across the beam.
    strip->set_centered(false);
    strip->set_offset({0.0f, -4.0f});
    strip->set_position(from);
    strip->set_rotation(std::atan2(span.y, span.x));
    // The unstretched length counts as 16 px, so a span of 160 px gives a scale of 10; the
    // thickness stays as it is.
    strip->set_scale({length / 16.0f, 1.0f});
    strip->set_z_index(BEAM_Z);
    strip->set_modulate(Color(1, 1, 1, strength));
    strip->set_material(FxMaterials::additive());
    engine::AnimatedSprite2D* beam = _bursts->add_child(std::move(strip));
    beam->play();
    engine::Tween* fade = beam->create_tween();
    fade->tween_property<float>(beam, [beam] { return beam->modulate().a; },
                                [beam](float a) { beam->set_modulate(beam->modulate().with_alpha(a)); }, 0.0f, life);
    fade->tween_callback([beam] { beam->queue_free(); });
}

// Sets the sprite's hit-flash amount to 1 and lets it sink to 0 over FLASH_TIME. A sprite already
// using that shader keeps its material, so repeated hits do not create new ones.
void FxConductor::flash_actor(engine::CanvasItem* sprite) {
    if (!sprite) return;
    std::shared_ptr<engine::Material> material = sprite->material();
    if (!material || material->shader() != _hit_flash) {
        // One material per sprite, because the amount lives in the material: sprites sharing one
        // would all flash together.
        material = engine::Material::create(_hit_flash);
        sprite->set_material(material);
    }
    material->set_uniform("amount", 1.0f);
    // Bound to the sprite: written only while it exists.
    engine::Tween* t = sprite->create_tween();
    // The lambda shares ownership of the material, so it stays valid even if the sprite is given
    // another one during the fade.
    t->tween_method<float>([material](float v) { material->set_uniform("amount", v); }, 1.0f, 0.0f, FLASH_TIME);
}
