/*
 * Subscribes to the game's events and answers them with particles, camera shake, screen flashes
 * and glows, all made through the shared FxStage. Brief answers sit in the lambdas of connect();
 * longer ones go to the on_ methods. The timed lights follow one pattern: a glow is made, a tween
 * moves its strength and sometimes its radius, and the tween's last step frees it. The state kept
 * here between events is the list of hollowed heroes, filled by add_hollowed() and pruned and
 * searched when one of them is freed.
 */
#include "src/fx/fx_world.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "services/events.hpp"
#include "src/actors/enemies/hollowed.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/fx_stage.hpp"
#include "src/fx/glow_light.hpp"
#include "src/levels/props/chapar_station.hpp"
#include "src/lib/palette.hpp"
#include "src/lib/sprite_strips.hpp"

using engine::Color;
using engine::Vector2;
using P = JuicePreset;
using S = FxStage;

FxWorld::FxWorld(FxStage& stage) : _stage(stage) {}

// The stage's host is passed as the owner of these connections, but the handlers capture this, so
// the FxWorld has to stay alive for as long as they can fire.
void FxWorld::connect() {
    Events& ev = *Events::instance();
    engine::Node2D* owner = &_stage.host();
    ev.pickup_collected.connect(owner, [this](const std::string&, Vector2 pos) {
        _stage.play(P::GOLD_SPARKLE, pos);
        _stage.juice().flash(Palette::GOLD_LIGHT, 0.08f, 0.12);
    });
    ev.amphora_broken.connect(owner, [this](Vector2 pos) {
        // Y grows downward, so a negative offset lifts the effect: the shards start 10 px above
        // the reported position.
        _stage.play(P::AMPHORA_SHARDS, pos + Vector2{0.0f, -10.0f});
        _stage.juice().add_trauma(S::SMALL * 0.7f);
    });
    ev.column_telegraphed.connect(owner, [this](Vector2 pos) {
        _stage.play(P::STONE_GRIT, pos + Vector2{0.0f, 8.0f});
        _stage.juice().sustain(0.3f, 0.4);
    });
    ev.column_fell.connect(owner, [this](Vector2 pos) {
        _stage.play(P::IMPACT_PLUME, pos);
        _stage.juice().add_trauma(S::BIG);
        _stage.juice().hit_stop(0.06);
        _stage.juice().flash(Palette::ENV_DAWN, 0.13f, 0.2);
    });
    ev.banner_torn.connect(owner, [this](Vector2 pos) { _stage.play(P::CLOTH_TATTERS, pos + Vector2{0.0f, 14.0f}); });
    // One handler serves both signals, so going into the water and coming out of it look alike.
    const auto splash = [this](Vector2 pos) { _stage.play(P::WATER_SPLASH, pos + Vector2{0.0f, 14.0f}); };
    ev.water_entered.connect(owner, splash);
    ev.water_exited.connect(owner, splash);
    ev.arena_started.connect(owner, [this](int) {
        _stage.juice().add_trauma(S::MEDIUM);
        _stage.juice().sustain(0.2f, 0.5);
    });
    ev.arena_cleared.connect(owner, [this] {
        _stage.juice().add_trauma(S::MEDIUM * 0.6f);
        _stage.juice().flash(Palette::GOLD, 0.15f, 0.4);
    });
    ev.checkpoint_reached.connect(owner, [this](Vector2 pos) { on_checkpoint_reached(pos); });
    ev.secret_found.connect(owner, [this](Vector2 pos) {
        _stage.play(P::AMPHORA_SHARDS, pos);
        _stage.play(P::GOLD_SPARKLE, pos);
        _stage.juice().flash(Palette::GOLD_LIGHT, 0.14f, 0.4);
        _stage.juice().add_trauma(S::SMALL);
    });
    ev.flag_raised.connect(owner, [this](Vector2 pos) { on_flag_raised(pos); });
    ev.captive_type.connect(owner, [this](const std::string&, Vector2 pos) {
        // The jail's lamp burns for the rest of the mission, opened or not.
        GlowLight* lamp = _stage.glow(pos + Vector2{0.0f, -16.0f}, 22.0f, Palette::SAFFRON, 0.32f, false);
        // The flicker is set after glow() has made the lamp. GlowLight reads these fields again
        // each time it updates its look, so they need not be known when it is made.
        lamp->flicker = 0.14f;
        lamp->flicker_rate = 3.2f;
    });
    ev.captive_freed.connect(owner, [this](Vector2 pos) { on_captive_freed(pos); });
    ev.civilian_freed.connect(owner, [this](const std::string&, Vector2 pos) {
        const Vector2 at = pos + Vector2{0.0f, -14.0f};
        _stage.play(P::CAGE_SHARDS, at);
        _stage.play(P::CLOTH_TATTERS, at);
        _stage.play(P::GOLD_SPARKLE, at);
        _stage.juice().flash(Palette::GOLD_LIGHT, 0.16f, 0.34);
        _stage.juice().add_trauma(S::SMALL);
    });
    ev.civilian_performed.connect(owner,
                                  [this](const std::string& kind, Vector2 pos) { on_civilian_performed(kind, pos); });
    ev.all_civilians_freed.connect(owner, [this](int) { on_all_civilians_freed(); });
    ev.shepherd_freed.connect(owner, [this](Vector2 pos) {
        _stage.play(P::CAGE_SHARDS, pos + Vector2{0.0f, -12.0f});
        _stage.play(P::SUMMON_FLASH, pos + Vector2{0.0f, -8.0f});
        _stage.juice().flash(Palette::GOLD_LIGHT, 0.28f, 0.6);
        _stage.juice().add_trauma(S::MEDIUM);
    });
    ev.shepherd_summoned.connect(owner,
                                 [this](const std::string& source, Vector2 pos) { on_shepherd_summoned(source, pos); });
    ev.shepherd_kill.connect(owner, [this](Vector2 pos) {
        _stage.play(P::ENEMY_DEATH_PUFF, pos);
        _stage.play(P::GOLD_SPARKLE, pos + Vector2{0.0f, -8.0f});
        _stage.play(P::PAW_TRAIL, pos + Vector2{0.0f, 6.0f}, S::with_facing(1));
        _stage.juice().add_trauma(S::SMALL * 0.6f);
    });
    ev.shepherd_departed.connect(owner, [this](Vector2 pos) {
        // One trail starts at pos, the others 9 and 18 px to its left.
        for (float dx : {0.0f, -9.0f, -18.0f}) _stage.play(P::PAW_TRAIL, pos + Vector2{dx, 4.0f}, S::with_facing(1));
        _stage.play(P::GOLD_SPARKLE, pos + Vector2{0.0f, -10.0f});
    });
    ev.hollowed_freed.connect(owner, [this](Vector2 pos) { on_hollowed_freed(pos); });
    ev.hollowed_joined.connect(owner, [this](Vector2 pos) {
        _stage.play(P::SOUL_MOTES, pos);
        _stage.play(P::COMBO_RING, pos, S::with_mult(2));
        _stage.juice().flash(Palette::GOLD_LIGHT, 0.12f, 0.35);
    });
    ev.promoted.connect(owner, [this](const std::string&, const std::string&, const std::string&) { on_promoted(); });
}

// Only the direct children of the host's parent are searched, so a station nested deeper is not
// lit from here. The sparkle, embers and flash below play whether or not a station was found.
void FxWorld::on_checkpoint_reached(Vector2 pos) {
    // First the brazier of the station that banked it.
    if (engine::Node* root = _stage.host().parent())
        for (engine::Node* child : root->children()) {
            auto* station = dynamic_cast<ChaparStation*>(child);
            // Squared lengths spare a square root: 64 px² is a reach of 8 px. A station off by (5,
            // 6) gives 61 and is lit, one off by exactly 8 px is not. The loop does not stop at
            // the first match, so every station within reach is lit. The station's position is
            // relative to the root, so pos has to be in the root's space too.
            if (station && (station->position() - pos).length_squared() < STATION_REACH_SQ) light_chapar_fire(station);
        }
    // The same 44 px lift as the bowl in light_chapar_fire(), so the burst comes out of the fire
    // when pos is the station's own position.
    const Vector2 at = pos + Vector2{0.0f, -44.0f};
    _stage.play(P::GOLD_SPARKLE, at);
    _stage.play(P::FIRE_EMBERS, at, S::with_width(5.0f));
    _stage.juice().flash(Palette::SAFFRON, 0.14f, 0.5);
    _stage.juice().add_trauma(S::SMALL);
}

void FxWorld::light_chapar_fire(engine::Node2D* station) {
    // The group is the only record that a station burns. Without this check, reaching the
    // checkpoint again would stack a second glow and a second emitter on the same bowl.
    if (!station || station->is_in_group("fx_lit")) return;
    station->add_to_group("fx_lit");
    // An offset from the station, not a place in the world: the glow and the emitter both become
    // the station's children and move with it.
    const Vector2 bowl{0.0f, -44.0f};
    GlowLight* g = _stage.glow(bowl, 44.0f, Palette::SAFFRON, 0.4f, false, station);
    g->flicker = 0.26f;
    g->flicker_rate = 6.8f;
    Burst fire;
    fire.texture_name = "chip_ember";
    fire.amount = 14;
    fire.lifetime = 1.6f;
    fire.lifetime_randomness = 0.55f;
    fire.emission_extent = {3.0f, 1.0f};
    fire.direction = {0.0f, -1.0f};
    fire.spread = 16.0f;
    fire.speed_min = 18.0f;
    fire.speed_max = 48.0f;
    // The upward pull speeds the embers up as they rise, and the small negative x bends the flame
    // to the left.
    fire.gravity = {-6.0f, -22.0f};
    fire.z = 3;
    // From almost white through gold to flame, ending at alpha 0 so that an ember fades out
    // instead of vanishing.
    fire.ramp = {Color(1, 1, 1, 0.95f), Palette::GOLD_LIGHT.with_alpha(0.8f), Palette::FLAME.with_alpha(0.45f),
                 Palette::FLAME.with_alpha(0.0f)};
    fire.additive = true;
    // The station takes ownership of the emitter; the returned pointer is only used to finish
    // setting it up.
    engine::Particles2D* emitter = station->add_child(Juice::looping_emitter(fire, 0.0f));
    emitter->set_damping_range(0.6f, 1.4f);
    emitter->set_position(bowl + Vector2{0.0f, 2.0f});
}

// The steps run in turn: the hold, then both fades together, then the release. A raised flag's
// beam, with a hold of 0.2 s and a fade of 0.45 s, is gone after 0.65 s.
void FxWorld::beam_glow(Vector2 at, float r0, float r1, float s0, Vector2 stretch, float flicker, float rate,
                        double hold, double fade) {
    GlowLight* g = _stage.glow(at, r0, Palette::GOLD_LIGHT, s0, true);
    g->stretch = stretch;
    g->flicker = flicker;
    g->flicker_rate = rate;
    engine::Tween* t = g->create_tween();
    t->tween_interval(hold);
    S::tween_glow(t, g, &GlowLight::strength, 0.0f, fade);
    // Joins the radius to the fade before it. Without this the glow would start to grow only once
    // its strength had reached 0, and would be freed one fade later.
    t->parallel();
    S::tween_glow(t, g, &GlowLight::radius, r1, fade);
    t->tween_callback([g] { g->queue_free(); });
}

void FxWorld::on_flag_raised(Vector2 pos) {
    const Vector2 at = pos + Vector2{0.0f, -10.0f};
    _stage.play(P::GOLD_SPARKLE, at);
    beam_glow(at, 18.0f, 34.0f, 0.7f, {1.0f, 2.6f}, 0.12f, 8.0f, 0.2, 0.45);
}

void FxWorld::on_captive_freed(Vector2 pos) {
    const Vector2 at = pos + Vector2{0.0f, -20.0f};
    _stage.play(P::SAGARIS_ARC, at, S::with_facing(_stage.facing_of_player(pos)));
    _stage.play(P::GOLD_SPARKLE, at);
    _stage.play(P::SOUL_MOTES, pos + Vector2{0.0f, -18.0f});
    _stage.play(P::CAGE_SHARDS, at);
    _stage.juice().flash(Palette::GOLD_LIGHT, 0.2f, 0.4);
    _stage.juice().add_trauma(S::SMALL);
    _stage.bloom(at, Palette::GOLD_LIGHT, 26.0f, 78.0f, 0.85f, 0.6);
}

void FxWorld::on_civilian_performed(const std::string& kind, Vector2 pos) {
    const Vector2 at = pos + Vector2{0.0f, -14.0f};
    _stage.play(P::GOLD_SPARKLE, at);
    // The conditional binds more loosely than ||, so this reads as (poet or painter) ? pages :
    // motes. A kind not known here also gets the motes.
    _stage.play(kind == "poet" || kind == "painter" ? P::LEDGER_PAGES : P::SOUL_MOTES, at);
    // The celebration lamp: up in 0.18 s, held, down in 0.32 s; 1.15 s in all.
    GlowLight* lamp = _stage.glow(at, 20.0f, Palette::GOLD_LIGHT, 0.0f, true);
    lamp->flicker = 0.08f;
    lamp->flicker_rate = 5.0f;
    engine::Tween* t = lamp->create_tween();
    S::tween_glow(t, lamp, &GlowLight::strength, 0.62f, 0.18);
    t->parallel();
    S::tween_glow(t, lamp, &GlowLight::radius, 40.0f, 0.18);
    // The 0.5 is the rise and the fall together (0.18 + 0.32), which leaves a hold of 0.65 s. If
    // either fade changes, this number has to change with it, or the lamp no longer lasts
    // CIVILIAN_CELEBRATE.
    t->tween_interval(CIVILIAN_CELEBRATE - 0.5);
    S::tween_glow(t, lamp, &GlowLight::strength, 0.0f, 0.32);
    t->tween_callback([lamp] { lamp->queue_free(); });
}

void FxWorld::on_all_civilians_freed() {
    engine::Node2D* hero = _stage.player();
    // With no hero on the stage the particles fall back to the world's origin; the flash and the
    // shake come either way.
    const Vector2 at = hero ? hero->global_position() : Vector2{};
    _stage.play(P::GOLD_SPARKLE, at + Vector2{0.0f, -20.0f});
    _stage.play(P::SOUL_MOTES, at + Vector2{0.0f, -16.0f});
    _stage.juice().flash(Palette::GOLD_LIGHT, 0.34f, 0.9);
    _stage.juice().add_trauma(S::MEDIUM);
}

void FxWorld::on_shepherd_summoned(const std::string& source, Vector2 pos) {
    // A rescue brings its own flash with shepherd_freed; the whistle's summon has its own.
    const bool whistle = source != "rescue";
    if (whistle) _stage.play(P::SUMMON_FLASH, pos + Vector2{0.0f, -8.0f});
    _stage.play(P::PAW_TRAIL, pos, S::with_facing(1));
    if (whistle) {
        _stage.juice().flash(Palette::GOLD_LIGHT, 0.2f, 0.5);
        _stage.juice().add_trauma(S::SMALL);
    }
    shepherd_lamp(pos + Vector2{0.0f, -8.0f});
}

// The lamp starts dark, rises in 0.15 s, holds for SHEPHERD_LAMP_TIME and fades in 0.4 s, 3.95 s
// in all. With no dog in the group it stays at the given point.
void FxWorld::shepherd_lamp(Vector2 at) {
    GlowLight* lamp = _stage.glow(at, 26.0f, Palette::GOLD_LIGHT, 0.0f, true);
    lamp->flicker = 0.1f;
    lamp->flicker_rate = 6.0f;
    // It runs with the dog, and goes with it when the dog leaves early.
    if (engine::Node2D* dog = _stage.first_in_group("shepherd")) {
        lamp->reparent(dog);
        // The position is relative to the parent, so it is set after the move to the dog: 8 px
        // above the dog wherever it runs.
        lamp->set_position({0.0f, -8.0f});
    }
    engine::Tween* t = lamp->create_tween();
    S::tween_glow(t, lamp, &GlowLight::strength, 0.5f, 0.15);
    t->tween_interval(SHEPHERD_LAMP_TIME);
    S::tween_glow(t, lamp, &GlowLight::strength, 0.0f, 0.4);
    t->tween_callback([lamp] { lamp->queue_free(); });
}

// Stored as a Ref, not as an owner: a hero that dies or leaves the tree may stay in the list until
// the next search drops it.
void FxWorld::add_hollowed(Hollowed* hollowed) { _hollowed.emplace_back(hollowed); }

// Returns the closest hollowed hero within 30 px, or null. The reach is exclusive: a hero off by
// (18, 24) measures exactly 900 px² and is passed over.
Hollowed* FxWorld::nearest_hollowed(Vector2 pos) {
    // Pruning comes first because the loop below uses each pointer without a null check.
    std::erase_if(_hollowed, [](const engine::Ref<Hollowed>& h) { return !h.get() || !h.get()->is_inside_tree(); });
    Hollowed* best = nullptr;
    float best_d = HOLLOWED_REACH_SQ;
    for (const auto& ref : _hollowed) {
        Hollowed* h = ref.get();
        const float d = (h->global_position() - pos).length_squared();
        if (d < best_d) {  // a tie keeps the earlier
            best = h;
            best_d = d;
        }
    }
    return best;
}

void FxWorld::on_hollowed_freed(Vector2 pos) {
    // With no hero in reach only the change of look is skipped; the chips, motes, flash and bloom
    // below still answer the event.
    if (Hollowed* hero = nearest_hollowed(pos)) {
        // The mask breaks where it sat; the hero's own look comes back with the ally's tint.
        if (engine::Node* visual = hero->find_child("Visual", false)) {
            // The stack reaches masks at any depth under Visual. The children of a WaxMask are not
            // visited, as they go with it.
            std::vector<engine::Node*> stack{visual};
            while (!stack.empty()) {
                engine::Node* n = stack.back();
                stack.pop_back();
                for (engine::Node* c : n->children()) {
                    if (c->name() == "WaxMask")
                        c->queue_free();
                    else
                        stack.push_back(c);
                }
            }
            auto frames = std::make_shared<engine::SpriteFrames>();
            // If the strip cannot be added, the mask simply disappears without its breaking
            // animation, and the hero's look is still restored.
            if (SpriteStrips::add_strip(*frames, "break", MASK_BREAK_STRIP, 4, 18.0f, false)) {
                auto strip = std::make_unique<engine::AnimatedSprite2D>();
                strip->set_name("MaskBreak");
                strip->set_sprite_frames(std::move(frames));
                strip->set_animation("break");
                strip->set_position(HOLLOW_MASK_AT);
                strip->set_z_index(4);
                engine::AnimatedSprite2D* shown = visual->add_child(std::move(strip));
                shown->play();
                // The delayed call may come after the hero and its visual are gone, so it holds a
                // Ref and checks it instead of keeping the bare pointer.
                engine::Ref<engine::AnimatedSprite2D> ref = shown;
                _stage.after_real(MASK_BREAK_LIFE, [ref] {
                    if (engine::AnimatedSprite2D* s = ref.get()) s->queue_free();
                });
            }
        }
        auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(hero->find_child("Sprite", true));
        if (sprite)
            if (auto frames = S::sheets(engine::strfmt("assets/sprites/heroes/%s_", hero->rig), true)) {
                // The sheets are looked up by the hero's rig. The ally's tint goes on only
                // together with them, so when none are found the sprite keeps both its drained
                // frames and its colour.
                S::take_sheets(sprite, std::move(frames));
                sprite->set_modulate(ALLY_GHOST);
            }
    }
    _stage.play(P::WAX_CHIPS, pos + Vector2{0.0f, -15.0f});
    _stage.play(P::SOUL_MOTES, pos + Vector2{0.0f, -18.0f});
    _stage.play(P::GOLD_SPARKLE, pos + Vector2{0.0f, -16.0f});
    _stage.juice().flash(Palette::GOLD_LIGHT, 0.18f, 0.45);
    _stage.juice().add_trauma(S::SMALL);
    _stage.bloom(pos + Vector2{0.0f, -16.0f}, Palette::GOLD_LIGHT, 24.0f, 84.0f, 0.9f, 0.55);
}

void FxWorld::on_promoted() {
    // Unlike the freeing of all civilians, this answer is dropped whole, flash included, when
    // there is no hero to stand in the light.
    engine::Node2D* hero = _stage.player();
    if (!hero) return;
    const Vector2 at = hero->global_position();
    _stage.play(P::SOUL_MOTES, at);
    _stage.play(P::GOLD_SPARKLE, at + Vector2{0.0f, -14.0f});
    _stage.juice().flash(Palette::GOLD_LIGHT, 0.2f, 0.6);
    // The stretch makes the beam 4.2 times as tall as wide: before flicker it reaches about 109 px
    // above and below its centre, and about 227 px at the end of its growth.
    beam_glow(at, 26.0f, 54.0f, 0.85f, {1.0f, 4.2f}, 0.1f, 7.0f, 0.35, 0.5);
}
