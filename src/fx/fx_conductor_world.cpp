// FxConductor's answers to the world: props that break or fall, water, arenas, checkpoints,
// secrets and flags, caged heroes and jailed civilians set free, the shepherd's dog, hollowed
// heroes won back and the next hero of the column taking the front.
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
#include "src/fx/fx_conductor.hpp"
#include "src/fx/glow_light.hpp"
#include "src/levels/props/chapar_station.hpp"
#include "src/lib/sprite_strips.hpp"

using engine::Color;
using engine::Vector2;
using P = JuicePreset;

// Short reactions sit inline and longer ones go to the on_* methods. Events must exist when this
// runs, and _juice by the time the first signal fires. Y grows downwards, so a negative y in an
// offset lifts a burst above the reported position.
void FxConductor::connect_world() {
    Events& ev = *Events::instance();
    ev.pickup_collected.connect(this, [this](const std::string&, Vector2 pos) {
        play(P::GOLD_SPARKLE, pos);
        _juice->flash(Palette::GOLD_LIGHT, 0.08f, 0.12);
    });
    ev.amphora_broken.connect(this, [this](Vector2 pos) {
        play(P::AMPHORA_SHARDS, pos + Vector2{0.0f, -10.0f});
        _juice->add_trauma(SMALL * 0.7f);
    });
    // The warning uses sustain alone and leaves the jolt, the hit stop and the flash to
    // column_fell.
    ev.column_telegraphed.connect(this, [this](Vector2 pos) {
        play(P::STONE_GRIT, pos + Vector2{0.0f, 8.0f});
        _juice->sustain(0.3f, 0.4);
    });
    ev.column_fell.connect(this, [this](Vector2 pos) {
        play(P::IMPACT_PLUME, pos);
        _juice->add_trauma(BIG);
        _juice->hit_stop(0.06);
        _juice->flash(Palette::ENV_DAWN, 0.13f, 0.2);
    });
    ev.banner_torn.connect(this, [this](Vector2 pos) { play(P::CLOTH_TATTERS, pos + Vector2{0.0f, 14.0f}); });
    // One splash serves both entering and leaving the water. It captures only `this`, so no local
    // has to outlive connect_world.
    const auto splash = [this](Vector2 pos) { play(P::WATER_SPLASH, pos + Vector2{0.0f, 14.0f}); };
    ev.water_entered.connect(this, splash);
    ev.water_exited.connect(this, splash);
    ev.arena_started.connect(this, [this](int) {
        _juice->add_trauma(MEDIUM);
        _juice->sustain(0.2f, 0.5);
    });
    ev.arena_cleared.connect(this, [this] {
        _juice->add_trauma(MEDIUM * 0.6f);
        _juice->flash(Palette::GOLD, 0.15f, 0.4);
    });
    ev.checkpoint_reached.connect(this, [this](Vector2 pos) { on_checkpoint_reached(pos); });
    ev.secret_found.connect(this, [this](Vector2 pos) {
        play(P::AMPHORA_SHARDS, pos);
        play(P::GOLD_SPARKLE, pos);
        _juice->flash(Palette::GOLD_LIGHT, 0.14f, 0.4);
        _juice->add_trauma(SMALL);
    });
    ev.flag_raised.connect(this, [this](Vector2 pos) { on_flag_raised(pos); });
    ev.captive_type.connect(this, [this](const std::string&, Vector2 pos) {
        // The jail's lamp burns for the rest of the mission, opened or not.
        GlowLight* lamp = glow(pos + Vector2{0.0f, -16.0f}, 22.0f, Palette::SAFFRON, 0.32f, false);
        lamp->flicker = 0.14f;
        lamp->flicker_rate = 3.2f;
    });
    ev.captive_freed.connect(this, [this](Vector2 pos) { on_captive_freed(pos); });
    ev.civilian_freed.connect(this, [this](const std::string&, Vector2 pos) {
        const Vector2 at = pos + Vector2{0.0f, -14.0f};
        play(P::CAGE_SHARDS, at);
        play(P::CLOTH_TATTERS, at);
        play(P::GOLD_SPARKLE, at);
        _juice->flash(Palette::GOLD_LIGHT, 0.16f, 0.34);
        _juice->add_trauma(SMALL);
    });
    ev.civilian_performed.connect(this, [this](const std::string& kind, Vector2 pos) { on_civilian_performed(kind, pos); });
    ev.all_civilians_freed.connect(this, [this](int) { on_all_civilians_freed(); });
    ev.shepherd_freed.connect(this, [this](Vector2 pos) {
        play(P::CAGE_SHARDS, pos + Vector2{0.0f, -12.0f});
        play(P::SUMMON_FLASH, pos + Vector2{0.0f, -8.0f});
        _juice->flash(Palette::GOLD_LIGHT, 0.28f, 0.6);
        _juice->add_trauma(MEDIUM);
    });
    ev.shepherd_summoned.connect(this, [this](const std::string& source, Vector2 pos) { on_shepherd_summoned(source, pos); });
    ev.shepherd_kill.connect(this, [this](Vector2 pos) {
        play(P::ENEMY_DEATH_PUFF, pos);
        play(P::GOLD_SPARKLE, pos + Vector2{0.0f, -8.0f});
        play(P::PAW_TRAIL, pos + Vector2{0.0f, 6.0f}, with_facing(1));
        _juice->add_trauma(SMALL * 0.6f);
    });
    ev.shepherd_departed.connect(this, [this](Vector2 pos) {
        for (float dx : {0.0f, -9.0f, -18.0f}) play(P::PAW_TRAIL, pos + Vector2{dx, 4.0f}, with_facing(1));
        play(P::GOLD_SPARKLE, pos + Vector2{0.0f, -10.0f});
    });
    ev.hollowed_freed.connect(this, [this](Vector2 pos) { on_hollowed_freed(pos); });
    ev.hollowed_joined.connect(this, [this](Vector2 pos) {
        play(P::SOUL_MOTES, pos);
        play(P::COMBO_RING, pos, with_mult(2));
        _juice->flash(Palette::GOLD_LIGHT, 0.12f, 0.35);
    });
    ev.promoted.connect(this, [this](const std::string&, const std::string&, const std::string&) { on_promoted(); });
}

// Pairs a lasting fire on the station with a single burst that marks the moment. Both sit 44 px
// up, so for a station standing at pos the embers rise from the very bowl that light_chapar_fire
// lights.
void FxConductor::on_checkpoint_reached(Vector2 pos) {
    // First the brazier of the station that banked it.
    if (engine::Node* root = parent())
        for (engine::Node* child : root->children()) {
            // The signal names no station, so it is found by distance among the root's direct
            // children. Lengths are compared squared, so STATION_REACH_SQ has to be in px squared.
            // The loop goes on after a hit: every station within reach is lit.
            auto* station = dynamic_cast<ChaparStation*>(child);
            if (station && (station->position() - pos).length_squared() < STATION_REACH_SQ)
                light_chapar_fire(station);
        }
    const Vector2 at = pos + Vector2{0.0f, -44.0f};
    play(P::GOLD_SPARKLE, at);
    play(P::FIRE_EMBERS, at, with_width(5.0f));
    _juice->flash(Palette::SAFFRON, 0.14f, 0.5);
    _juice->add_trauma(SMALL);
}

void FxConductor::light_chapar_fire(engine::Node2D* station) {
    // The group is the memory of a lit station: a checkpoint reported twice finds it and returns,
    // so a second lamp and emitter are not stacked on the same bowl.
    if (!station || station->is_in_group("fx_lit")) return;
    station->add_to_group("fx_lit");
    const Vector2 bowl{0.0f, -44.0f};
    // The lamp is handed the station as its parent, so `bowl` is an offset from the station and
    // not a world position. The emitter below uses the same local space.
    GlowLight* g = glow(bowl, 44.0f, Palette::SAFFRON, 0.4f, false, station);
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
    fire.gravity = {-6.0f, -22.0f};
    fire.z = 3;
    fire.ramp = {Color(1, 1, 1, 0.95f), Palette::GOLD_LIGHT.with_alpha(0.8f), Palette::FLAME.with_alpha(0.45f),
                 Palette::FLAME.with_alpha(0.0f)};
    fire.additive = true;
    engine::Particles2D* emitter = station->add_child(Juice::looping_emitter(fire, 0.0f));
    emitter->set_damping_range(0.6f, 1.4f);
    emitter->set_position(bowl + Vector2{0.0f, 2.0f});
}

void FxConductor::beam_glow(Vector2 at, float r0, float r1, float s0, Vector2 stretch, float flicker, float rate,
                            double hold, double fade) {
    GlowLight* g = glow(at, r0, Palette::GOLD_LIGHT, s0, true);
    g->stretch = stretch;
    g->flicker = flicker;
    g->flicker_rate = rate;
    engine::Tween* t = g->create_tween();
    t->tween_interval(hold);
    tween_glow(t, g, &GlowLight::strength, 0.0f, fade);
    // Ties the radius tween to the strength tween before it. Without this the radius would change
    // only once the lamp was already dark.
    t->parallel();
    tween_glow(t, g, &GlowLight::radius, r1, fade);
    t->tween_callback([g] { g->queue_free(); });
}

void FxConductor::on_flag_raised(Vector2 pos) {
    const Vector2 at = pos + Vector2{0.0f, -10.0f};
    play(P::GOLD_SPARKLE, at);
    beam_glow(at, 18.0f, 34.0f, 0.7f, {1.0f, 2.6f}, 0.12f, 8.0f, 0.2, 0.45);
}

void FxConductor::on_captive_freed(Vector2 pos) {
    const Vector2 at = pos + Vector2{0.0f, -20.0f};
    play(P::SAGARIS_ARC, at, with_facing(facing_of_player(pos)));
    play(P::GOLD_SPARKLE, at);
    play(P::SOUL_MOTES, pos + Vector2{0.0f, -18.0f});
    play(P::CAGE_SHARDS, at);
    _juice->flash(Palette::GOLD_LIGHT, 0.2f, 0.4);
    _juice->add_trauma(SMALL);
    bloom(at, Palette::GOLD_LIGHT, 26.0f, 78.0f, 0.85f, 0.6);
}

void FxConductor::on_civilian_performed(const std::string& kind, Vector2 pos) {
    const Vector2 at = pos + Vector2{0.0f, -14.0f};
    play(P::GOLD_SPARKLE, at);
    play(kind == "poet" || kind == "painter" ? P::LEDGER_PAGES : P::SOUL_MOTES, at);
    // The celebration lamp: up in 0.18 s, held, down in 0.32 s; 1.15 s in all.
    GlowLight* lamp = glow(at, 20.0f, Palette::GOLD_LIGHT, 0.0f, true);
    lamp->flicker = 0.08f;
    lamp->flicker_rate = 5.0f;
    engine::Tween* t = lamp->create_tween();
    tween_glow(t, lamp, &GlowLight::strength, 0.62f, 0.18);
    t->parallel();
    tween_glow(t, lamp, &GlowLight::radius, 40.0f, 0.18);
    // The two ramps take 0.18 + 0.32 = 0.5 s, and the hold is what remains of CIVILIAN_CELEBRATE:
    // 1.15 - 0.5 = 0.65 s. If a ramp changes, the 0.5 must change with it, and the constant has to
    // stay above that sum.
    t->tween_interval(CIVILIAN_CELEBRATE - 0.5);
    tween_glow(t, lamp, &GlowLight::strength, 0.0f, 0.32);
    t->tween_callback([lamp] { lamp->queue_free(); });
}

void FxConductor::on_all_civilians_freed() {
    engine::Node2D* hero = player();
    // Without a hero the bursts fall back to the world origin; the flash and the shake need no
    // position and play either way.
    const Vector2 at = hero ? hero->global_position() : Vector2{};
    play(P::GOLD_SPARKLE, at + Vector2{0.0f, -20.0f});
    play(P::SOUL_MOTES, at + Vector2{0.0f, -16.0f});
    _juice->flash(Palette::GOLD_LIGHT, 0.34f, 0.9);
    _juice->add_trauma(MEDIUM);
}

void FxConductor::on_shepherd_summoned(const std::string& source, Vector2 pos) {
    // A rescue brings its own flash with shepherd_freed; the whistle's summon has its own.
    const bool whistle = source != "rescue";
    // Any source other than "rescue" counts as the whistle. The paw trail and the lamp come in
    // both cases; the summon burst, flash and shake are held back for a rescue, which would
    // otherwise show them twice.
    if (whistle) play(P::SUMMON_FLASH, pos + Vector2{0.0f, -8.0f});
    play(P::PAW_TRAIL, pos, with_facing(1));
    if (whistle) {
        _juice->flash(Palette::GOLD_LIGHT, 0.2f, 0.5);
        _juice->add_trauma(SMALL);
    }
    shepherd_lamp(pos + Vector2{0.0f, -8.0f});
}

void FxConductor::shepherd_lamp(Vector2 at) {
    GlowLight* lamp = glow(at, 26.0f, Palette::GOLD_LIGHT, 0.0f, true);
    lamp->flicker = 0.1f;
    lamp->flicker_rate = 6.0f;
    // It runs with the dog, and goes with it when the dog leaves early.
    if (engine::Node2D* dog = first_in_group("shepherd")) {
        // A position is relative to the parent, so it is set after the move: 8 px above the dog's
        // own origin. With no dog in the group the lamp stays where it was made.
        lamp->reparent(dog);
        lamp->set_position({0.0f, -8.0f});
    }
    engine::Tween* t = lamp->create_tween();
    tween_glow(t, lamp, &GlowLight::strength, 0.5f, 0.15);
    t->tween_interval(SHEPHERD_LAMP_TIME);
    tween_glow(t, lamp, &GlowLight::strength, 0.0f, 0.4);
    t->tween_callback([lamp] { lamp->queue_free(); });
}

// Returns null when nobody is near enough. Starting best_d at the reach makes the limit and the
// comparison one test: a hero exactly at the limit is not taken, and of two within reach at
// squared distances 900 and 400 the second wins.
Hollowed* FxConductor::nearest_hollowed(Vector2 pos) {
    // Pruning has to come first: the loop below uses each ref without a test, and a global
    // position means something only for a node inside the tree.
    std::erase_if(_hollowed, [](const engine::Ref<Hollowed>& h) { return !h.get() || !h.get()->is_inside_tree(); });
    Hollowed* best = nullptr;
    float best_d = HOLLOWED_REACH_SQ;
    for (const auto& ref : _hollowed) {
        Hollowed* h = ref.get();
        const float d = (h->global_position() - pos).length_squared();
        if (d < best_d) {   // a tie keeps the earlier
            best = h;
            best_d = d;
        }
    }
    return best;
}

// The mask and the sheets need a hero found near pos; the bursts, flash and bloom at the end run
// without one, so the moment is still marked.
void FxConductor::on_hollowed_freed(Vector2 pos) {
    if (Hollowed* hero = nearest_hollowed(pos)) {
        // The mask breaks where it sat; the hero's own look comes back with the ally's tint.
        if (engine::Node* visual = hero->find_child("Visual", false)) {
            // An explicit stack walks the whole subtree, since a mask can hang at any depth. A
            // mask's own children are not pushed, because they go with it.
            std::vector<engine::Node*> stack{visual};
            while (!stack.empty()) {
                engine::Node* n = stack.back();
                stack.pop_back();
                for (engine::Node* c : n->children()) {
                    if (c->name() == "WaxMask") c->queue_free();
                    else stack.push_back(c);
                }
            }
            auto frames = std::make_shared<engine::SpriteFrames>();
            // When the strip cannot be cut, the mask still goes, just without its breaking
            // animation. Four frames at 18 per second last about 0.22 s, and the strip does not
            // loop.
            if (SpriteStrips::add_strip(*frames, "break", MASK_BREAK_STRIP, 4, 18.0f, false)) {
                auto strip = std::make_unique<engine::AnimatedSprite2D>();
                strip->set_name("MaskBreak");
                strip->set_sprite_frames(std::move(frames));
                strip->set_animation("break");
                strip->set_position(HOLLOW_MASK_AT);
                strip->set_z_index(4);
                engine::AnimatedSprite2D* shown = visual->add_child(std::move(strip));
                shown->play();
                // The timer may fire after the hero and its visual are gone, so the callback holds
                // a Ref and tests it instead of keeping the raw `shown` pointer.
                engine::Ref<engine::AnimatedSprite2D> ref = shown;
                after_real(MASK_BREAK_LIFE, [ref] {
                    if (engine::AnimatedSprite2D* s = ref.get()) s->queue_free();
                });
            }
        }
        auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(hero->find_child("Sprite", true));
        if (sprite)
            if (auto frames = sheets(engine::strfmt("assets/sprites/heroes/%s_", hero->rig), true)) {
                // The ghost tint comes only together with the hero's own sheets: if none load for
                // this rig, the sprite keeps its present frames and colour.
                take_sheets(sprite, std::move(frames));
                sprite->set_modulate(ALLY_GHOST);
            }
    }
    play(P::WAX_CHIPS, pos + Vector2{0.0f, -15.0f});
    play(P::SOUL_MOTES, pos + Vector2{0.0f, -18.0f});
    play(P::GOLD_SPARKLE, pos + Vector2{0.0f, -16.0f});
    _juice->flash(Palette::GOLD_LIGHT, 0.18f, 0.45);
    _juice->add_trauma(SMALL);
    bloom(pos + Vector2{0.0f, -16.0f}, Palette::GOLD_LIGHT, 24.0f, 84.0f, 0.9f, 0.55);
}

void FxConductor::on_promoted() {
    engine::Node2D* hero = player();
    // Unlike on_all_civilians_freed, this does nothing at all without a hero, flash included,
    // because the beam must stand on someone.
    if (!hero) return;
    const Vector2 at = hero->global_position();
    play(P::SOUL_MOTES, at);
    play(P::GOLD_SPARKLE, at + Vector2{0.0f, -14.0f});
    _juice->flash(Palette::GOLD_LIGHT, 0.2f, 0.6);
    beam_glow(at, 26.0f, 54.0f, 0.85f, {1.0f, 4.2f}, 0.1f, 7.0f, 0.35, 0.5);
}
