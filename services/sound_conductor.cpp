/*
 * Maps bus events to calls on the audio director, most of them straight from the lambdas connected
 * at construction. Two sums of state shape the music: a base intensity set by fights and a bias
 * set by how few members are left, pushed together by push_intensity(). Pots, weapon and shield
 * are compared with the previous report, since the bus announces values and the sounds belong to
 * changes. The per-frame step polls the two things watched over time, burning pools and the hero's
 * side of the seam. begin_run() resets all this for a new attempt.
 */
#include "services/sound_conductor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "src/lib/weapon_kinds.hpp"

using engine::Vector2;

// The bus needs no tree, so it is connected here; the tree's own signal waits for _enter_tree().
// If no Events is installed at this moment, nothing is connected and no later step tries again.
SoundConductor::SoundConductor(AudioDirector& director) : engine::Node("SoundConductor"), _director(director) {
    connect_events();
}

// The first kill plays at the natural pitch and each further one adds 120 cents, up to 8 steps.
// Count 1 gives 1.0, count 6 gives 600 cents or about 1.41, and 9 or more stays at 960 cents,
// about 1.74. Zero and negative counts also give 1.0.
float SoundConductor::combo_tick_pitch(int count) {
    const int steps = std::clamp(count - 1, 0, COMBO_MAX_STEPS);
    return std::exp2(COMBO_CENTS_PER_STEP * float(steps) / 1200.0f);
}

// Power 1 leaves the level alone, 2 adds about 4.2 dB and 0.5 takes as much away. The floor of
// 0.1, about -13.8 dB, keeps the logarithm finite for zero or negative power.
float SoundConductor::explosion_db(float power) { return 6.0f * std::log(std::max(power, 0.1f)); }

void SoundConductor::connect_events() {
    Events* events = Events::instance();
    if (!events) return;
    // Capturing this reference by reference binds the lambdas to the director itself, not to the
    // local name, so they stay valid after this method returns for as long as the director lives.
    AudioDirector& d = _director;

    events->shield_absorbed.connect(this, [&d](Vector2 at) { d.play_at("shield_absorb", at); });
    events->seal_blocked.connect(this, [&d](Vector2 at) { d.play_at("arrow_hit", at, -4.0f); });
    events->seal_broken.connect(this, [&d](Vector2 at) {
        d.play_at("amphora_break", at, -3.0f, 1.32f);
        d.play_at("melee_hit", at, -2.0f);
    });
    events->explosion_spawned.connect(
        this, [&d](Vector2 at, float power) { d.play_at("explosion", at, explosion_db(power)); });
    events->naphtha_ignited.connect(this, [this](Vector2) { on_ignited(); });
    events->player_died.connect(this, [this, &d]() {
        d.play("player_death");
        // The fallen hero's kit goes with it: what the next one reports when it takes the field
        // (in whatever order its promotion announces it) is a first report, as at the attempt's start.
        forget_reports();
    });
    events->pickup_collected.connect(this, [&d](const std::string& kind, Vector2 at) {
        d.play_at("pickup", at);
        if (kind == WeaponKinds::NAPHTHA || kind == WeaponKinds::RAIN) d.play_at("powerup_naphtha", at, -3.0f);
    });
    events->amphora_broken.connect(this, [&d](Vector2 at) { d.play_at("amphora_break", at); });
    events->column_telegraphed.connect(this, [&d](Vector2 at) { d.play_at("land", at, 1.0f, 0.5f); });
    events->column_fell.connect(this, [&d](Vector2 at) { d.play_at("column_fall", at); });
    events->banner_torn.connect(this, [&d](Vector2 at) { d.play_at("melee_swing", at, -4.0f, 0.68f); });
    events->water_entered.connect(this, [&d](Vector2 at) { d.play_at("water_splash", at); });
    events->water_exited.connect(this, [&d](Vector2 at) { d.play_at("water_splash", at, -5.0f); });
    events->arena_started.connect(this, [this, &d](int) {
        // The base is set before the push, which reads it. With the low-column bias active the
        // director is asked for 1.0 + 0.3 = 1.3; no clamp is applied here.
        _intensity_base = INTENSITY_FIGHT;
        push_intensity(0.8);
        d.play("arena_gate");
        d.play_sting("sting_danger", -7.0f);
    });
    events->arena_cleared.connect(this, [this, &d]() {
        _intensity_base = INTENSITY_AFTER_FIGHT;
        push_intensity(3.5);
        d.play("arena_gate", -3.0f, 0.8f);
    });
    events->column_changed.connect(this, [this](int remaining) { on_column_changed(remaining); });
    events->mission_won.connect(this, [this]() { on_mission_won(); });

    // Asked of the bus by name: connected only where it declares them (it declares all of these).
    events->connect_by_name<Vector2>("warden_spawned", this, [this, &d](Vector2 at) {
        d.play_at("warden_roar", at);
        d.play_music("boss", 1.2);
        _intensity_base = INTENSITY_FIGHT;
        push_intensity(0.5);
    });
    events->connect_by_name<Vector2>("warden_died", this, [this](Vector2 at) { on_warden_died(at); });
    events->connect_by_name<int, Vector2>("warden_phase", this, [&d](int phase, Vector2 at) {
        // Clamped so that an out-of-range phase takes the nearest cue instead of indexing past the
        // array: -1 plays the first, 7 the last.
        d.play_at(WARDEN_PHASE_CUE[size_t(std::clamp(phase, 0, 3))], at);
    });
    events->connect_by_name<>("ledger_unlocked", this, [&d]() {
        d.play("objective_bell");
        d.play_sting("sting_danger", -5.0f);
    });
    events->connect_by_name<Vector2>("checkpoint_reached", this,
                                     [&d](Vector2 at) { d.play_at("checkpoint_chime", at); });
    events->connect_by_name<int, int>("combo_changed", this, [this](int count, int) { on_combo_changed(count); });
    events->connect_by_name<Vector2>("captive_freed", this, [&d](Vector2 at) { d.play_at("captive_freed", at); });
    events->connect_by_name<std::string>("ambient_state", this, [&d](const std::string& kind) {
        std::string_view state;
        for (const Ambient& a : AMBIENT_FOR)
            if (a.kind == kind) state = a.state;
        d.set_ambient(state, 2.5);  // any other kind fades both ambiences out
    });
    events->connect_by_name<std::string, int, Vector2>(
        "style_bonus", this, [&d](const std::string&, int, Vector2 at) { d.play_at("combo_tick", at, 1.0f, 2.0f); });
    events->connect_by_name<float>("slowmo_started", this, [&d](float) { d.set_music_pitch(0.72f, 0.12); });
    events->connect_by_name<>("slowmo_ended", this, [&d]() { d.set_music_pitch(1.0f, 0.35); });

    events->grenades_changed.connect(this, [this, &d](int pots) {
        // A throw is inferred from a falling count: 3 then 2 sounds, 2 then 5 does not. The first
        // report has -1 before it and stays silent.
        if (_pots.value >= 0 && pots < _pots.value) d.play_varied("pot_throw", 120.0f);
        _pots = {pots, frame()};
    });
    events->weapon_changed.connect(this, [this, &d](const std::string& kind, int ammo) {
        // Back to the endless bow from anything else: the weapon ran dry.
        if (!_weapon.value.empty() && kind != _weapon.value && kind == WeaponKinds::BOW && ammo < 0)
            d.play("combo_break", -2.0f, 0.85f);
        // The frame is stored with the value so that begin_run() can tell a report of the new hero
        // from an old one.
        _weapon = {kind, frame()};
    });
    events->shield_changed.connect(this, [this, &d](int charges) {
        // Sounds on the step from some charges to none: 1 then 0 plays, 2 then 1 does not, and a
        // first report of 0 is silent because the remembered value is -1.
        if (_shield.value > 0 && charges == 0) d.play("shield_absorb", -1.0f, 0.62f);
        _shield = {charges, frame()};
    });
}

void SoundConductor::_enter_tree() {
    // What the hero reported belongs to its mission: once that scene is left, the next
    // mission's hero reports afresh (no throw, no spent shield, no dry weapon at its start).
    engine::SceneTree* t = tree();
    // Removals of other nodes are ignored. The test relies on current_scene() still naming the
    // departing scene while the signal is emitted.
    t->node_removed.connect(this, [this, t](engine::Node* node) {
        if (node == t->current_scene()) forget_reports();
    });
}

// These values fail the comparisons in the three report handlers, so whatever is reported next is
// stored without a sound.
void SoundConductor::forget_reports() {
    _pots = {-1, NO_FRAME};
    _weapon = {{}, NO_FRAME};
    _shield = {-1, NO_FRAME};
}

uint64_t SoundConductor::frame() const {
    const engine::SceneTree* t = tree();
    return t ? t->process_frames() : NO_FRAME;
}

void SoundConductor::begin_run(float seam_x) {
    _seam_x = seam_x;
    _run_end = RunEnd::NONE;
    _lost = false;
    _intensity_base = INTENSITY_CALM;
    _column_bias = 0.0f;
    _combo = 0;
    // Makes a victory sting still waiting from the previous attempt stale, as its timer holds the
    // old number.
    ++_attempt;
    // The runner makes the hero (which reports its kit at once) before it begins the run: a
    // report of this frame is the attempt's first, one of an earlier frame is a past mission's.
    const uint64_t now = frame();
    // The NO_FRAME test comes first because outside a tree both frames would be NO_FRAME and
    // compare equal, which would keep a stale report.
    if (now == NO_FRAME || _pots.frame != now) _pots = {-1, NO_FRAME};
    if (now == NO_FRAME || _weapon.frame != now) _weapon = {{}, NO_FRAME};
    if (now == NO_FRAME || _shield.frame != now) _shield = {-1, NO_FRAME};
    _fire_active = false;
    _fire_countdown = 0.0;
    _zone_cold = false;
    _director.stop_loop(FIRE_LOOP, 0.0);
    _director.set_intensity(0.0f, 0.5);
    _director.set_zone_cold(false, 0.5);
}

void SoundConductor::push_intensity(double ramp) { _director.set_intensity(_intensity_base + _column_bias, ramp); }

void SoundConductor::on_column_changed(int remaining) {
    // A win is final for the music, but a loss is not: on_mission_won() still replaces the lament
    // if it comes after one.
    if (_run_end == RunEnd::WON) return;  // the fanfare has the music now
    _column_bias = remaining <= LOW_COLUMN_AT ? LOW_COLUMN_BIAS : 0.0f;
    push_intensity(2.5);
    if (remaining != 0 || _lost) return;
    // Guards the lament, so a second report of zero members does not start it again.
    _lost = true;
    _run_end = RunEnd::LOST;
    // Must follow push_intensity() above, which at zero members has just asked for the base plus
    // the bias.
    _director.set_intensity(0.0f, 0.6);
    _director.play_music("lament_lose", 0.3);
}

void SoundConductor::on_mission_won() {
    if (_run_end == RunEnd::WON) return;
    _run_end = RunEnd::WON;
    _director.set_intensity(0.0f, 0.5);
    _director.play("ledger_break");
    _director.play_music("fanfare_win", 0.15);
}

void SoundConductor::on_warden_died(Vector2 where) {
    _director.play_at("warden_death", where);
    // Once the run is decided, the lament or fanfare keeps the music: the death cue plays, but the
    // level music is not resumed.
    if (_run_end != RunEnd::NONE) return;
    _director.resume_level_music(2.5);
    if (engine::SceneTree* tree = this->tree()) {
        // Game time: runs while paused, slows with the time scale. The timer belongs to the
        // mission scene, so leaving or reloading it within the delay leaves the next screen quiet.
        engine::Node* scene = tree->current_scene();
        auto timer = tree->create_timer(VICTORY_STING_DELAY, {true, false}, scene ? scene : this);
        // The attempt is captured by value. The run_end test alone would not do, since begin_run()
        // sets it back to NONE and an old timer would then pass.
        timer->timeout.connect(this, [this, attempt = _attempt]() {
            if (_run_end == RunEnd::NONE && attempt == _attempt) _director.play_sting("fanfare_win", -7.0f);
        });
    }
    _intensity_base = INTENSITY_AFTER_FIGHT;
    push_intensity(3.0);
}

// Only a rising count ticks. Counts 1, 2, 3 play at about 1.0, 1.07 and 1.15; a following 0 plays
// the break. A chain of 1 ends silently, and a drop to a lower positive count is just remembered,
// so the next rise ticks from there.
void SoundConductor::on_combo_changed(int count) {
    if (count <= 0) {
        if (_combo >= 2) _director.play("combo_break");
        _combo = 0;
        return;
    }
    if (count <= _combo) {
        _combo = count;
        return;
    }
    _combo = count;
    _director.play("combo_tick", 0.0f, combo_tick_pitch(count));
}

void SoundConductor::on_ignited() {
    if (_fire_active) return;
    _fire_active = true;
    // The first count waits a full interval, so the new pool need not be in its group yet when the
    // event arrives. Further ignitions during the fire return above and are picked up by the
    // count.
    _fire_countdown = FIRE_POLL;
    _director.keep_loop(FIRE_LOOP);  // a loop still fading out from the last fire comes back
}

void SoundConductor::_process(double delta) {
    if (_fire_active) watch_fire(delta);
    watch_zone(delta);
}

void SoundConductor::watch_fire(double delta) {
    _fire_countdown -= delta;
    if (_fire_countdown > 0.0) return;
    _fire_countdown = FIRE_POLL;
    const int pools = int(tree()->nodes_in_group("naphtha_pools").size());
    if (pools == 0) {
        _fire_active = false;
        _director.stop_loop(FIRE_LOOP, FIRE_FADE_OUT);
        return;
    }
    const int n = std::min(pools, FIRE_MAX_POOLS);
    // One pool adds 0 dB, two about 1.7, and four or more the full 5. Zero pools returned above,
    // so n is at least 1.
    _director.set_loop_db(FIRE_LOOP, FIRE_MAX_BOOST_DB * float(n - 1) / float(FIRE_MAX_POOLS - 1));
}

void SoundConductor::watch_zone(double delta) {
    _zone_countdown -= delta;
    if (_zone_countdown > 0.0) return;
    _zone_countdown = ZONE_POLL;
    auto* hero = dynamic_cast<engine::Node2D*>(tree()->first_in_group("player"));
    // Without a hero or a finite seam the last zone is kept.
    if (!hero || !std::isfinite(_seam_x)) return;
    // The edge moves away from the side the hero is on, so standing at the seam does not flip the
    // bed back and forth. With the seam at 1000, cold starts beyond 1010 and ends at 990 or less.
    const float edge = _zone_cold ? _seam_x - ZONE_HYSTERESIS : _seam_x + ZONE_HYSTERESIS;
    const bool cold = hero->global_position().x > edge;
    if (cold == _zone_cold) return;
    _zone_cold = cold;
    _director.set_zone_cold(cold, ZONE_RAMP);
}
