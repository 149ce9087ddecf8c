// FxConductor's big beats: the warden's arrival, phases, hurt flashes and death, the hand-over
// of the time scale to the warden's death slow motion, the goal stone's unsealing, a beat
// stone's restoration, the muster's start and end, and the win's restoration wave.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "services/events.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/fx_conductor.hpp"
#include "src/fx/glow_light.hpp"
#include "src/fx/kit/fx_materials.hpp"
#include "src/fx/muster_drain.hpp"

using engine::Color;
using engine::Vector2;
using P = JuicePreset;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr int GHOST_Z = 24;
constexpr float GHOST_ALPHA = 0.55f;

// The falling curtain of sparks a beat stone's wave leaves behind it.
Burst curtain() {
    // Negative y is up here, so the sparks start upward and gravity pulls them the same way. The
    // ramp ends at alpha 0, which lets each spark fade out instead of vanishing at full
    // brightness.
    Burst b;
    b.texture_name = "chip_gold";
    b.amount = 34;
    b.lifetime = 1.1f;
    b.lifetime_randomness = 0.5f;
    b.emission_extent = {3.0f, 90.0f};
    b.direction = {0.0f, -1.0f};
    b.spread = 24.0f;
    b.speed_min = 24.0f;
    b.speed_max = 90.0f;
    b.gravity = {0.0f, -30.0f};
    b.z = 40;
    b.additive = true;
    b.ramp = {Color(1, 1, 1, 0.9f), Palette::GOLD_LIGHT.with_alpha(0.8f), Palette::SAFFRON.with_alpha(0.4f),
              Palette::SAFFRON.with_alpha(0.0f)};
    return b;
}

}  // namespace

// The bus must exist before this runs, because its instance is dereferenced at once.
void FxConductor::connect_bosses() {
    Events& ev = *Events::instance();
    ev.warden_spawned.connect(this, [this](Vector2 pos) { on_warden_spawned(pos); });
    ev.warden_phase.connect(this, [this](int phase, Vector2 pos) { on_warden_phase(phase, pos); });
    ev.warden_damaged.connect(this, [this](int hp, int max_hp) { on_warden_damaged(hp, max_hp); });
    ev.warden_died.connect(this, [this](Vector2 pos) { on_warden_died(pos); });
    // The two slow-motion handlers are a pair: the juice stays yielded from the first signal until
    // the second arrives.
    ev.slowmo_started.connect(this, [this](float) { _juice->yield_time_scale(true); });
    ev.slowmo_ended.connect(this, [this] { _juice->yield_time_scale(false); });
    ev.ledger_unlocked.connect(this, [this] {
        _juice->flash(Palette::GREEN, 0.17f, 0.5);
        _juice->add_trauma(MEDIUM);
    });
    ev.beat_restored.connect(this, [this](int from_col, int to_col, Vector2 pos) { on_beat_restored(from_col, to_col, pos); });
    ev.mission_won.connect(this, [this] { on_mission_won(); });
    // Connected only where the bus declares them.
    ev.connect_by_name<Vector2>("muster_started", this, [this](Vector2) { on_muster_started(); });
    ev.connect_by_name<>("muster_ended", this, [this] { on_muster_ended(); });
}

void FxConductor::on_warden_spawned(Vector2 pos) {
    play(P::GREEN_CAST_MOTES, pos);
    // The same burst is scaled to the occasion: 1.0 for a blink, 1.4 for this arrival and 1.6 for
    // the death.
    play(P::UNWRITE_BURST, pos, with_power(1.4f));
    play(P::LEDGER_PAGES, pos + Vector2{0.0f, -18.0f});
    _juice->add_trauma(MEDIUM);
    _juice->sustain(0.24f, 0.9);
    _juice->drain(0.6f, 0.7);
    _juice->flash(Palette::VIOLET, 0.26f, 0.55);
    bloom(pos, Palette::VIOLET, 40.0f, 210.0f, 0.9f, 0.6);
}

// Chooses the effects for one phase; a phase without a case shows nothing. The orb pulses and
// afterimages quietly do nothing when the warden's orb or sprite is gone, so no case has to test
// for them.
void FxConductor::on_warden_phase(int phase, Vector2 pos) {
    switch (phase) {
        case WARDEN_BLINK:
            play(P::UNWRITE_BURST, pos, with_power(1.0f));
            _juice->flash(Palette::VIOLET, 0.13f, 0.18);
            pulse_orb(Palette::VIOLET, 0.7f, 0.3);
            // Three ghosts: one now and two more after 0.05 and 0.10 s.
            spawn_afterimages(3, 0.05, Palette::VIOLET, 0.45);
            break;
        case WARDEN_FAN:
            play(P::GREEN_CAST_MOTES, pos + Vector2{0.0f, -18.0f});
            _juice->add_trauma(SMALL * 0.6f);
            pulse_orb(Palette::GREEN, 1.0f, 0.45);
            break;
        case WARDEN_SUMMON:
            // Where the two summoned acolytes appear.
            play(P::GREEN_CAST_MOTES, pos + Vector2{-44.0f, -18.0f});
            play(P::GREEN_CAST_MOTES, pos + Vector2{44.0f, -18.0f});
            _juice->sustain(0.18f, 0.3);
            pulse_orb(Palette::GREEN, 0.9f, 0.6);
            break;
        case WARDEN_DASH: {
            play(P::GREEN_CAST_MOTES, pos);
            _juice->sustain(0.34f, 0.6);
            pulse_orb(Palette::GREEN, 1.2f, 0.65);
            // Six ghosts, the last stamped after 5 x 0.055 = 0.275 s. With its fade of 0.62 s the
            // trail is gone after about 0.9 s at normal speed.
            spawn_afterimages(6, 0.055, Palette::GREEN, 0.62);
            GlowLight* charge = glow(pos, 24.0f, Palette::GREEN, 0.55f, false);
            charge->flicker = 0.45f;
            charge->flicker_rate = 18.0f;
            engine::Tween* t = charge->create_tween();
            // This tween is not set parallel, so its steps follow one another: 0.6 s of growth,
            // 0.2 s of fading, then the glow is freed, 0.8 s in all.
            tween_glow(t, charge, &GlowLight::radius, 34.0f, 0.6);
            tween_glow(t, charge, &GlowLight::strength, 0.0f, 0.2);
            t->tween_callback([charge] { charge->queue_free(); });
            break;
        }
        default: break;
    }
}

void FxConductor::on_warden_damaged(int hp, int max_hp) {
    // The arrival's full count is no hit.
    if (hp < max_hp)
        if (engine::AnimatedSprite2D* sprite = _warden_sprite.get()) flash_actor(sprite);
}

void FxConductor::on_warden_died(Vector2 pos) {
    // Dropped before anything else, so that afterimages still waiting on a delay find no sprite
    // and stamp nothing after the death.
    _warden_sprite.reset();
    _warden_orb.reset();
    play(P::UNWRITE_BURST, pos, with_power(1.6f));
    play(P::ENEMY_DEATH_PUFF, pos);
    play(P::LEDGER_PAGES, pos + Vector2{0.0f, -20.0f});
    _juice->add_trauma(1.0f);
    _juice->sustain(0.55f, 1.1);
    _juice->flash(Palette::BONE, 0.45f, 0.8);
    bloom(pos, Palette::GOLD_LIGHT, 46.0f, 150.0f, 0.6f, 1.0);
}

// Jumps the orb to full strength and a larger radius at once, then eases both back to their
// resting values over `hold` seconds. A gain of 0.7 starts it at 1.7 times ORB_RADIUS.
void FxConductor::pulse_orb(Color tint, float gain, double hold) {
    GlowLight* orb = _warden_orb.get();
    if (!orb) return;
    orb->tint = tint;   // kept until the next pulse
    orb->radius = ORB_RADIUS * (1.0f + gain);
    orb->strength = 1.0f;
    // A new pulse takes over from one still easing back.
    if (engine::Tween* running = _orb_pulse.get()) running->kill();
    engine::Tween* t = orb->create_tween();
    // Remembered so that the next pulse can stop it; two live tweens would both write the radius
    // and the strength.
    _orb_pulse = t;
    t->set_parallel(true);
    tween_glow(t, orb, &GlowLight::radius, ORB_RADIUS, hold).set_trans(engine::Trans::SINE);
    tween_glow(t, orb, &GlowLight::strength, ORB_REST_STRENGTH, hold);
}

// The first ghost is stamped at once and the others at multiples of `step`. Each delayed stamp
// looks the sprite up again, so it shows the frame and place of its own moment, not those of the
// call.
void FxConductor::spawn_afterimages(int count, double step, Color tint, double fade) {
    if (!_warden_sprite.get()) return;
    stamp_ghost(tint, fade);
    for (int k = 1; k < count; ++k) after_real(double(k) * step, [this, tint, fade] { stamp_ghost(tint, fade); });
}

// Copies the sprite's current frame, flips and placement into a separate sprite under the bursts,
// which therefore stays behind when the warden moves on. The checks come first because this also
// runs from delayed calls, when the sprite may be gone or out of the tree.
void FxConductor::stamp_ghost(Color tint, double fade) {
    engine::AnimatedSprite2D* sprite = _warden_sprite.get();
    if (!sprite || !sprite->is_inside_tree()) return;
    const engine::SpriteFrames::Frame* frame = sprite->current_frame();
    if (!frame || !frame->texture) return;
    auto made = std::make_unique<engine::Sprite2D>("Afterimage");
    made->set_texture(frame->texture);
    // A region of zero size is taken to mean the whole texture, so the region is switched on only
    // when the frame names one.
    if (frame->region.size != Vector2{}) {
        made->set_region_enabled(true);
        made->set_region_rect(frame->region);
    }
    made->set_centered(sprite->is_centered());
    made->set_offset(sprite->offset());
    made->set_flip_h(sprite->is_flipped_h());
    made->set_flip_v(sprite->is_flipped_v());
    made->set_z_index(GHOST_Z);
    made->set_modulate(tint.with_alpha(GHOST_ALPHA));
    made->set_material(FxMaterials::additive());
    engine::Sprite2D* ghost = _bursts->add_child(std::move(made));
    // Set after add_child, since a global transform is resolved against the parent. The growth
    // target on the next line reads the scale that this call leaves behind, so the two must keep
    // their order.
    ghost->set_global_transform(sprite->global_transform());
    const Vector2 grown = ghost->scale() * 1.08f;
    engine::Tween* t = ghost->create_tween();
    t->set_parallel(true);
    t->tween_property<float>(ghost, [ghost] { return ghost->modulate().a; },
                             [ghost](float a) { ghost->set_modulate(ghost->modulate().with_alpha(a)); }, 0.0f, fade);
    t->tween_property<Vector2>(ghost, [ghost] { return ghost->scale(); }, [ghost](Vector2 s) { ghost->set_scale(s); },
                               grown, fade);
    // In a parallel tween a plain callback would run alongside the fades; chain() makes it wait
    // until both are over.
    t->chain().tween_callback([ghost] { ghost->queue_free(); });
}

// Shared by both restoration waves. The stretch leaves the width alone and multiplies the height,
// turning the round glow into a tall column; the caller moves it and frees it.
GlowLight* FxConductor::wave_glow(Vector2 at, float strength, float radius, float stretch_y) {
    GlowLight* wave = glow(at, radius, Palette::GOLD_LIGHT, strength, true);
    wave->stretch = {1.0f, stretch_y};
    wave->flicker = 0.12f;
    wave->flicker_rate = 9.0f;
    return wave;
}

// Plays RESTORE_STEPS sparkles along an arc from x0 to x1, both ends included, with step i delayed
// by its share t of `time`. At t = 0.5 the sine is 1 and the sparkle sits the full `arc` higher
// than at the ends, where the sine is 0. x1 may lie left of x0. RESTORE_STEPS must be at least 2,
// because the share divides by one less.
void FxConductor::restoration_sparks(float x0, float x1, double time, float arc) {
    for (int i = 0; i < RESTORE_STEPS; ++i) {
        const float t = float(i) / float(RESTORE_STEPS - 1);
        const Vector2 at{x0 + (x1 - x0) * t, _ground_y - SPARKS_ABOVE_GROUND - arc * std::sin(PI * t)};
        after_real(double(t) * time, [this, at] {
            // The delay can end after the director has left the tree; that sparkle is then
            // dropped.
            if (is_inside_tree()) play(P::GOLD_SPARKLE, at);
        });
    }
}

void FxConductor::on_beat_restored(int from_col, int to_col, Vector2 pos) {
    // Columns are 16 px wide and to_col is included, hence the + 1: columns 10 to 19 cover x from
    // 160 to 320.
    const float x0 = 16.0f * float(from_col);
    const float x1 = 16.0f * float(to_col + 1);
    // std::clamp needs its bounds in order, so min and max also cover a to_col that lies left of
    // from_col.
    const float start = std::clamp(pos.x, std::min(x0, x1), std::max(x0, x1));
    // The wave runs to the farther edge. From x = 200 in a span of 160 to 320 the right edge is
    // 120 px away and the left 40, so it goes right; a tie goes to x0.
    const float far = std::abs(x1 - start) > std::abs(start - x0) ? x1 : x0;
    const float travel = std::max(std::abs(far - start), 16.0f);
    // However near or far the edge is, the journey takes between 0.5 and 2 s.
    const double time = std::clamp(double(travel) / RESTORE_SPEED, 0.5, 2.0);

    GlowLight* wave = wave_glow({start, wave_y()}, 0.5f, 56.0f, 3.6f);
    auto made = Juice::looping_emitter(curtain(), 0.0f);
    made->set_name("Curtain");
    made->set_damping_range(0.8f, 1.8f);
    made->set_position({start, wave_y()});
    engine::Particles2D* sparks = _bursts->add_child(std::move(made));

    // The closing callback runs long after this method returns, so it reaches the curtain through
    // a reference that turns null if the node has gone.
    engine::Ref<engine::Particles2D> curtain_ref = sparks;
    engine::Tween* t = wave->create_tween();
    t->set_parallel(true);
    t->tween_property<float>(wave, [wave] { return wave->position().x; },
                             [wave, y = wave_y()](float x) { wave->set_position({x, y}); }, far, time)
        .set_trans(engine::Trans::SINE);
    t->tween_property<float>(sparks, [sparks] { return sparks->position().x; },
                             [sparks, y = wave_y()](float x) { sparks->set_position({x, y}); }, far, time)
        .set_trans(engine::Trans::SINE);
    // The fade starts at 60% of the journey and lasts as long as a whole one. With a time of 1 s
    // the wave arrives at 1 s and goes dark at 1.6 s, and only then are wave and curtain freed.
    tween_glow(t, wave, &GlowLight::strength, 0.0f, time).set_delay(0.6 * time);
    t->chain().tween_callback([wave, curtain_ref] {
        if (engine::Particles2D* c = curtain_ref.get()) c->queue_free();
        wave->queue_free();
    });
    // The sparkles are evenly spaced in time while the wave eases along a sine, so the two keep
    // only rough pace.
    restoration_sparks(start, far, time, 26.0f);

    _juice->flash(Palette::GOLD_LIGHT, 0.26f, 0.8);
    _juice->add_trauma(MEDIUM);
    _juice->sustain(0.2f, 0.5);
}

void FxConductor::on_mission_won() {
    // Without a hero just this sparkle is left out; the flash, the shake and the wave still play.
    if (engine::Node2D* hero = player()) play(P::GOLD_SPARKLE, hero->global_position());
    _juice->flash(Palette::GOLD_LIGHT, 0.24f, 1.2);
    _juice->add_trauma(MEDIUM);
    restoration_wave();
}

void FxConductor::restoration_wave() {
    // A negative seam or a stone position of exactly zero counts as not set, and then there is no
    // wave.
    if (_seam_x < 0.0f || _stone_at == Vector2{}) return;
    GlowLight* wave = wave_glow({_stone_at.x, wave_y()}, 0.46f, 52.0f, 3.4f);
    engine::Tween* t = wave->create_tween();
    t->set_parallel(true);
    t->tween_property<float>(wave, [wave] { return wave->position().x; },
                             [wave, y = wave_y()](float x) { wave->set_position({x, y}); }, _seam_x, RESTORE_TIME)
        .set_trans(engine::Trans::SINE);
    // The light outlasts the journey: it goes out at 1.55 times RESTORE_TIME, and the chained
    // callback waits for that.
    tween_glow(t, wave, &GlowLight::strength, 0.0f, RESTORE_TIME).set_delay(0.55 * RESTORE_TIME);
    t->chain().tween_callback([wave] { wave->queue_free(); });
    restoration_sparks(_stone_at.x, _seam_x, RESTORE_TIME, 30.0f);
}

void FxConductor::on_muster_started() {
    _juice->freeze(MUSTER_FREEZE);
    _juice->flash(MUSTER_FLASH, MUSTER_FLASH_STRENGTH, MUSTER_FLASH_TIME);
    _juice->add_trauma(MUSTER_SHAKE);
    // This delay counts real time, so the freeze started above cannot hold the overlay back.
    after_real(MUSTER_BEAT, [this] {
        if (MusterDrain* overlay = _muster.get()) overlay->begin();
    });
}

void FxConductor::on_muster_ended() {
    if (MusterDrain* overlay = _muster.get()) overlay->finish();
    _juice->flash(MUSTER_EXHALE, MUSTER_EXHALE_STRENGTH, MUSTER_EXHALE_TIME);
}
