/*
 * Answers the mission's big events with particle presets, glows, blooms and requests to the
 * stage's camera juice. connect() ties the handlers to the event bus. They share little state,
 * chiefly the warden's sprite and orb, which light_warden() fills in and the warden's death
 * empties; outside that span pulses and afterimages do nothing. Scene nodes kept between calls are
 * held as Refs and tested on use, because they may be gone by then. Delays that must hold through
 * a freeze go through after_real(), while the moving lights and the ghosts carry tweens that free
 * them at the end.
 */
#include "src/fx/fx_beats.hpp"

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
#include "src/fx/fx_dressing.hpp"
#include "src/fx/fx_stage.hpp"
#include "src/fx/glow_light.hpp"
#include "src/fx/kit/fx_materials.hpp"
#include "src/fx/muster_drain.hpp"
#include "src/lib/palette.hpp"

using engine::Color;
using engine::Vector2;
using P = JuicePreset;
using S = FxStage;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr int GHOST_Z = 24;
constexpr float GHOST_ALPHA = 0.55f;

// Slides a wave's light or its sparks along the ground line at height y, eased as every wave is.
void glide_x(engine::Tween* t, engine::Node2D* node, float y, float to, double time) {
    // The setter writes the whole position, so the node is held at height y for the entire slide
    // while x alone is animated.
    t->tween_property<float>(
         node, [node] { return node->position().x; },
         [node, y](float x) {
             node->set_position({x, y});
         },
         to, time)
        .set_trans(engine::Trans::SINE);
}

// The falling curtain of sparks a beat stone's wave leaves behind it.
Burst curtain() {
    Burst b;
    b.texture_name = "chip_gold";
    b.amount = 34;
    b.lifetime = 1.1f;
    b.lifetime_randomness = 0.5f;
    b.emission_extent = {3.0f, 90.0f};
    // Smaller y is higher here, so the direction and the negative gravity both lift the sparks out
    // of the narrow, tall strip they start in.
    b.direction = {0.0f, -1.0f};
    b.spread = 24.0f;
    b.speed_min = 24.0f;
    b.speed_max = 90.0f;
    b.gravity = {0.0f, -30.0f};
    b.z = 40;
    b.additive = true;
    // The last stop repeats the saffron at alpha 0, so a spark fades to nothing without a change
    // of hue.
    b.ramp = {Color(1, 1, 1, 0.9f), Palette::GOLD_LIGHT.with_alpha(0.8f), Palette::SAFFRON.with_alpha(0.4f),
              Palette::SAFFRON.with_alpha(0.0f)};
    return b;
}

}  // namespace

// Both are kept as references, so the stage and the dressing have to outlive this object.
FxBeats::FxBeats(FxStage& stage, const FxDressing& dressing) : _stage(stage), _dressing(dressing) {}

// The host owns the overlay and _muster only refers to it. Without this call the muster still
// freezes, flashes and shakes, but no overlay begins.
void FxBeats::put_up_muster() { _muster = _stage.host().add_child(std::make_unique<MusterDrain>()); }

// The host is the owner of the connections, yet the lambdas use `this`, so this object must exist
// for as long as the host can receive events.
void FxBeats::connect() {
    Events& ev = *Events::instance();
    engine::Node2D* owner = &_stage.host();
    ev.warden_spawned.connect(owner, [this](Vector2 pos) { on_warden_spawned(pos); });
    ev.warden_phase.connect(owner, [this](int phase, Vector2 pos) { on_warden_phase(phase, pos); });
    ev.warden_damaged.connect(owner, [this](int hp, int max_hp) { on_warden_damaged(hp, max_hp); });
    ev.warden_died.connect(owner, [this](Vector2 pos) { on_warden_died(pos); });
    // The event's value is ignored, as only ownership of the time scale matters here. The two
    // events have to come in pairs: until slowmo_ended arrives, freezes and hit-stops are recorded
    // but do not run.
    ev.slowmo_started.connect(owner, [this](float) { _stage.juice().yield_time_scale(true); });
    ev.slowmo_ended.connect(owner, [this] { _stage.juice().yield_time_scale(false); });
    ev.ledger_unlocked.connect(owner, [this] {
        _stage.juice().flash(Palette::GREEN, 0.17f, 0.5);
        _stage.juice().add_trauma(S::MEDIUM);
    });
    ev.beat_restored.connect(
        owner, [this](int from_col, int to_col, Vector2 pos) { on_beat_restored(from_col, to_col, pos); });
    ev.mission_won.connect(owner, [this] { on_mission_won(); });
    // Connected only where the bus declares them.
    ev.connect_by_name<Vector2>("muster_started", owner, [this](Vector2) { on_muster_started(); });
    ev.connect_by_name<>("muster_ended", owner, [this] { on_muster_ended(); });
}

void FxBeats::on_warden_spawned(Vector2 pos) {
    _stage.play(P::GREEN_CAST_MOTES, pos);
    _stage.play(P::UNWRITE_BURST, pos, S::with_power(1.4f));
    _stage.play(P::LEDGER_PAGES, pos + Vector2{0.0f, -18.0f});
    _stage.juice().add_trauma(S::MEDIUM);
    // Level 0.24 feeds 0.24 × 6 = 1.44 trauma per second against a decay of 1.9, so it does not
    // hold the shake up but slows its fall to about 0.46 per second.
    _stage.juice().sustain(0.24f, 0.9);
    _stage.juice().drain(0.6f, 0.7);
    _stage.juice().flash(Palette::VIOLET, 0.26f, 0.55);
    _stage.bloom(pos, Palette::VIOLET, 40.0f, 210.0f, 0.9f, 0.6);
}

void FxBeats::on_warden_phase(int phase, Vector2 pos) {
    switch (phase) {
        case WARDEN_BLINK:
            _stage.play(P::UNWRITE_BURST, pos, S::with_power(1.0f));
            _stage.juice().flash(Palette::VIOLET, 0.13f, 0.18);
            pulse_orb(Palette::VIOLET, 0.7f, 0.3);
            spawn_afterimages(3, 0.05, Palette::VIOLET, 0.45);
            break;
        case WARDEN_FAN:
            _stage.play(P::GREEN_CAST_MOTES, pos + Vector2{0.0f, -18.0f});
            _stage.juice().add_trauma(S::SMALL * 0.6f);
            pulse_orb(Palette::GREEN, 1.0f, 0.45);
            break;
        case WARDEN_SUMMON:
            // Where the two summoned acolytes appear.
            _stage.play(P::GREEN_CAST_MOTES, pos + Vector2{-44.0f, -18.0f});
            _stage.play(P::GREEN_CAST_MOTES, pos + Vector2{44.0f, -18.0f});
            _stage.juice().sustain(0.18f, 0.3);
            pulse_orb(Palette::GREEN, 0.9f, 0.6);
            break;
        case WARDEN_DASH: {
            _stage.play(P::GREEN_CAST_MOTES, pos);
            // Level 0.34 feeds 2.04 trauma per second, just above the decay of 1.9, so the charge
            // keeps a slight tremble going instead of a jolt.
            _stage.juice().sustain(0.34f, 0.6);
            pulse_orb(Palette::GREEN, 1.2f, 0.65);
            // Six ghosts at steps of 0.055 s are stamped from 0 to 0.275 s; with a fade of 0.62 s
            // the first is still visible when the last appears, which makes a trail.
            spawn_afterimages(6, 0.055, Palette::GREEN, 0.62);
            GlowLight* charge = _stage.glow(pos, 24.0f, Palette::GREEN, 0.55f, false);
            charge->flicker = 0.45f;
            charge->flicker_rate = 18.0f;
            // This tween is not set parallel, so its steps run in turn: the radius grows from 24
            // to 34 in 0.6 s, the light fades in 0.2 s, then it is freed.
            engine::Tween* t = charge->create_tween();
            S::tween_glow(t, charge, &GlowLight::radius, 34.0f, 0.6);
            S::tween_glow(t, charge, &GlowLight::strength, 0.0f, 0.2);
            t->tween_callback([charge] { charge->queue_free(); });
            break;
        }
        default:
            break;
    }
}

void FxBeats::on_warden_damaged(int hp, int max_hp) {
    // The arrival's full count is no hit.
    if (hp < max_hp)
        if (engine::AnimatedSprite2D* sprite = _warden_sprite.get()) _stage.flash_actor(sprite);
}

void FxBeats::on_warden_died(Vector2 pos) {
    // Emptied first, so that afterimages still waiting in after_real() find no sprite and stamp
    // nothing once the warden is dead.
    _warden_sprite.reset();
    _warden_orb.reset();
    _stage.play(P::UNWRITE_BURST, pos, S::with_power(1.6f));
    _stage.play(P::ENEMY_DEATH_PUFF, pos);
    _stage.play(P::LEDGER_PAGES, pos + Vector2{0.0f, -20.0f});
    _stage.juice().add_trauma(1.0f);
    // Level 0.55 feeds 3.3 trauma per second, more than the decay takes, so trauma stays near its
    // cap of 1. The 1.1 s are game time and last longer under a slow motion.
    _stage.juice().sustain(0.55f, 1.1);
    _stage.juice().flash(Palette::BONE, 0.45f, 0.8);
    _stage.bloom(pos, Palette::GOLD_LIGHT, 46.0f, 150.0f, 0.6f, 1.0);
}

// Jumps the orb to its peak and eases it back at once; `hold` is the length of that return, not a
// pause at the peak. A gain of 0.7 sets the radius to 22 × 1.7 = 37.4 px, which then shrinks to
// 22.
void FxBeats::pulse_orb(Color tint, float gain, double hold) {
    GlowLight* orb = _warden_orb.get();
    if (!orb) return;
    orb->tint = tint;  // kept until the next pulse
    orb->radius = ORB_RADIUS * (1.0f + gain);
    orb->strength = 1.0f;
    // A new pulse takes over from one still easing back.
    if (engine::Tween* running = _orb_pulse.get()) running->kill();
    engine::Tween* t = orb->create_tween();
    _orb_pulse = t;
    t->set_parallel(true);
    S::tween_glow(t, orb, &GlowLight::radius, ORB_RADIUS, hold).set_trans(engine::Trans::SINE);
    // light_warden() starts the orb at 0.62; from the first pulse on it settles at this higher
    // rest strength instead.
    S::tween_glow(t, orb, &GlowLight::strength, ORB_REST_STRENGTH, hold);
}

// The first ghost is stamped at once and counts towards `count`, so a count of 3 with a step of
// 0.05 stamps at 0, 0.05 and 0.1 s of real time.
void FxBeats::spawn_afterimages(int count, double step, Color tint, double fade) {
    if (!_warden_sprite.get()) return;
    stamp_ghost(tint, fade);
    for (int k = 1; k < count; ++k)
        _stage.after_real(double(k) * step, [this, tint, fade] { stamp_ghost(tint, fade); });
}

// Copies the frame shown at this moment into a sprite of its own, which fades and swells
// independently of the warden. Delayed calls look the sprite up again, so each ghost takes the
// pose and place of its own moment, and a sprite that has gone or left the tree yields none.
void FxBeats::stamp_ghost(Color tint, double fade) {
    engine::AnimatedSprite2D* sprite = _warden_sprite.get();
    if (!sprite || !sprite->is_inside_tree()) return;
    const engine::SpriteFrames::Frame* frame = sprite->current_frame();
    if (!frame || !frame->texture) return;
    auto made = std::make_unique<engine::Sprite2D>("Afterimage");
    made->set_texture(frame->texture);
    // A zero-sized region stands for the whole texture, so the region is left disabled for it.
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
    engine::Sprite2D* ghost = _stage.bursts()->add_child(std::move(made));
    // Set only after add_child(), because a global transform is turned into a local one through
    // the parent.
    ghost->set_global_transform(sprite->global_transform());
    // Read after the transform is in place, so the growth is relative to the warden's own size: a
    // scale of 1.5 ends at 1.62.
    const Vector2 grown = ghost->scale() * 1.08f;
    engine::Tween* t = ghost->create_tween();
    t->set_parallel(true);
    t->tween_property<float>(
        ghost, [ghost] { return ghost->modulate().a; },
        [ghost](float a) { ghost->set_modulate(ghost->modulate().with_alpha(a)); }, 0.0f, fade);
    t->tween_property<Vector2>(
        ghost, [ghost] { return ghost->scale(); }, [ghost](Vector2 s) { ghost->set_scale(s); }, grown, fade);
    t->chain().tween_callback([ghost] { ghost->queue_free(); });
}

// Makes the standing light only; the caller has to move it, fade it and free it.
GlowLight* FxBeats::wave_glow(Vector2 at, float strength, float radius, float stretch_y) {
    GlowLight* wave = _stage.glow(at, radius, Palette::GOLD_LIGHT, strength, true);
    wave->stretch = {1.0f, stretch_y};
    wave->flicker = 0.12f;
    wave->flicker_rate = 9.0f;
    return wave;
}

// Spreads the bursts evenly over distance and time, raised by a half sine in the middle. With
// ground at 224 and arc 26 the ends lie at y 150 and the middle, i = 4, at 124; over 1.2 s one
// plays every 0.15 s. RESTORE_STEPS must be at least 2, as the division is by one less.
void FxBeats::restoration_sparks(float x0, float x1, double time, float arc) {
    for (int i = 0; i < RESTORE_STEPS; ++i) {
        const float t = float(i) / float(RESTORE_STEPS - 1);
        const Vector2 at{x0 + (x1 - x0) * t, _dressing.ground_y() - SPARKS_ABOVE_GROUND - arc * std::sin(PI * t)};
        _stage.after_real(double(t) * time, [this, at] {
            // The delay can end after the host has left the tree, so this is asked when the burst
            // is due, not when it is scheduled.
            if (_stage.host().is_inside_tree()) _stage.play(P::GOLD_SPARKLE, at);
        });
    }
}

void FxBeats::on_beat_restored(int from_col, int to_col, Vector2 pos) {
    const float x0 = 16.0f * float(from_col);
    // to_col is included, so the span ends at that column's right edge: columns 10 to 14 cover x
    // 160 to 240.
    const float x1 = 16.0f * float(to_col + 1);
    // std::clamp needs its lower bound first, and the min and max provide that even when the
    // columns come in reverse order.
    const float start = std::clamp(pos.x, std::min(x0, x1), std::max(x0, x1));
    // The wave runs to the end farther from the stone. In the span 160 to 240 a stone at 170 sends
    // it to 240, 70 px away instead of 10; a tie goes to x0.
    const float far = std::abs(x1 - start) > std::abs(start - x0) ? x1 : x0;
    const float travel = std::max(std::abs(far - start), 16.0f);
    // Short spans are slowed and long ones hurried: 70 px would take 0.13 s and gets 0.5, 780 px
    // takes 1.5 s, and beyond 1040 px it stays at 2 s.
    const double time = std::clamp(double(travel) / RESTORE_SPEED, 0.5, 2.0);

    const float y = _dressing.wave_y();
    GlowLight* wave = wave_glow({start, y}, 0.5f, 56.0f, 3.6f);
    auto made = Juice::looping_emitter(curtain(), 0.0f);
    made->set_name("Curtain");
    made->set_damping_range(0.8f, 1.8f);
    made->set_position({start, y});
    engine::Particles2D* sparks = _stage.bursts()->add_child(std::move(made));

    engine::Ref<engine::Particles2D> curtain_ref = sparks;
    engine::Tween* t = wave->create_tween();
    t->set_parallel(true);
    glide_x(t, wave, y, far, time);
    glide_x(t, sparks, y, far, time);
    // The fade starts before the slide ends and outlasts it. For a time of 0.5 s the light arrives
    // at 0.5 s but fades from 0.3 to 0.8 s, and the callback after chain() waits for that.
    S::tween_glow(t, wave, &GlowLight::strength, 0.0f, time).set_delay(0.6 * time);
    // The emitter is not a child of the light, so each needs its own queue_free(); the Ref covers
    // an emitter that is already gone.
    t->chain().tween_callback([wave, curtain_ref] {
        if (engine::Particles2D* c = curtain_ref.get()) c->queue_free();
        wave->queue_free();
    });
    restoration_sparks(start, far, time, 26.0f);

    _stage.juice().flash(Palette::GOLD_LIGHT, 0.26f, 0.8);
    _stage.juice().add_trauma(S::MEDIUM);
    _stage.juice().sustain(0.2f, 0.5);
}

void FxBeats::on_mission_won() {
    if (engine::Node2D* hero = _stage.player()) _stage.play(P::GOLD_SPARKLE, hero->global_position());
    _stage.juice().flash(Palette::GOLD_LIGHT, 0.24f, 1.2);
    _stage.juice().add_trauma(S::MEDIUM);
    restoration_wave();
}

void FxBeats::restoration_wave() {
    const float seam_x = _dressing.seam_x();
    const Vector2 stone_at = _dressing.stone_at();
    // A negative seam or a stone at exactly the origin counts as not found; the win then keeps its
    // flash and shake but has no wave.
    if (seam_x < 0.0f || stone_at == Vector2{}) return;
    const float y = _dressing.wave_y();
    GlowLight* wave = wave_glow({stone_at.x, y}, 0.46f, 52.0f, 3.4f);
    engine::Tween* t = wave->create_tween();
    t->set_parallel(true);
    glide_x(t, wave, y, seam_x, RESTORE_TIME);
    // The fade waits 0.66 s and takes 1.2 s, so the light lives 1.86 s and lingers at the seam
    // after arriving at 1.2 s.
    S::tween_glow(t, wave, &GlowLight::strength, 0.0f, RESTORE_TIME).set_delay(0.55 * RESTORE_TIME);
    t->chain().tween_callback([wave] { wave->queue_free(); });
    restoration_sparks(stone_at.x, seam_x, RESTORE_TIME, 30.0f);
}

void FxBeats::on_muster_started() {
    _stage.juice().freeze(MUSTER_FREEZE);
    _stage.juice().flash(MUSTER_FLASH, MUSTER_FLASH_STRENGTH, MUSTER_FLASH_TIME);
    _stage.juice().add_trauma(MUSTER_SHAKE);
    // Real time, equal to the freeze, so the overlay begins as the world is released. Counted in
    // game time at the freeze's scale of 0.06, the 0.3 s would stretch to 5 s. Change MUSTER_BEAT
    // and MUSTER_FREEZE together.
    _stage.after_real(MUSTER_BEAT, [this] {
        if (MusterDrain* overlay = _muster.get()) overlay->begin();
    });
}

void FxBeats::on_muster_ended() {
    if (MusterDrain* overlay = _muster.get()) overlay->finish();
    _stage.juice().flash(MUSTER_EXHALE, MUSTER_EXHALE_STRENGTH, MUSTER_EXHALE_TIME);
}

// The host must already be in the tree, since the timers come from it. Both start now, so the end
// follows the start by 4.5 s of game time.
void FxBeats::start_qa_muster() {
    // Game time, also while paused: the QA muster plays its two reactions on their own.
    engine::TimerFlags flags{true, false};
    engine::Node2D& host = _stage.host();
    engine::Node* owner = host.parent() ? host.parent() : &host;
    host.tree()->create_timer(QA_MUSTER_START, flags, owner).get()->timeout.connect(&host, [this] {
        on_muster_started();
    });
    host.tree()->create_timer(QA_MUSTER_END, flags, owner).get()->timeout.connect(&host, [this] { on_muster_ended(); });
}

void FxBeats::light_warden(engine::Node2D* warden) {
    engine::Node* visual = warden ? warden->find_child("Visual", false) : nullptr;
    if (!visual) return;
    // Without a matching sprite this becomes empty: the lights still go up, but hurt flashes and
    // afterimages are skipped. A later warden replaces the earlier one here.
    _warden_sprite = dynamic_cast<engine::AnimatedSprite2D*>(warden->find_child("Sprite", true));
    GlowLight* orb = _stage.glow(WARDEN_ORB_OFFSET, ORB_RADIUS, Palette::GREEN, 0.62f, false, visual);
    orb->flicker = 0.3f;
    orb->flicker_rate = 6.4f;
    _warden_orb = orb;
    // No reference to the halo is kept, so pulses leave it alone and it stays violet while the orb
    // changes tint.
    GlowLight* halo = _stage.glow({0.0f, -8.0f}, 52.0f, Palette::VIOLET, 0.11f, false, visual);
    halo->flicker = 0.1f;
    halo->flicker_rate = 1.9f;
}

// This and the two getters below return null before their object is set up and after it is gone.
MusterDrain* FxBeats::muster_drain() const { return _muster.get(); }

engine::AnimatedSprite2D* FxBeats::warden_sprite() const { return _warden_sprite.get(); }

GlowLight* FxBeats::warden_orb() const { return _warden_orb.get(); }
