#include "src/levels/muster_event.hpp"

#include <cmath>

#include "engine/audio/tree_audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/viewport.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "src/actors/enemies/assassin.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/actors/rig_spec.hpp"

using engine::Vector2;

MusterEvent::MusterEvent() : engine::Node2D("MusterEvent") { set_physics_process(false); }

void MusterEvent::_ready() {
    for (int i = 0; i < MAX_CONCURRENT; ++i) {
        auto a = std::make_unique<Assassin>();
        a->seed_value = i;
        Assassin* raw = add_child(std::move(a));
        raw->retired.connect(this, [this](Assassin*) { on_retired(); });
        _pool.push_back(raw);
    }
    if (Events* ev = Events::instance()) ev->muster_cue_finished.connect(this, [this] { on_cue_finished(); });
}

void MusterEvent::start(Vector2 center) {
    if (_running || _done) return;
    _running = true;
    AudioDirector* audio = AudioDirector::instance();
    _cue_length = audio ? audio->muster_duration() : 0.0;
    // A 90 s chant with a quota of 100 gives 0.9 s between arrivals; a 15 s one would give 0.15 s
    // and is held at 0.2. A quota of zero divides by 1, and an unknown length keeps the default
    // interval.
    if (_cue_length > 0.0) _interval = std::max(MIN_INTERVAL, _cue_length / std::max(quota, 1));
    set_physics_process(true);
    engine::Log::info(engine::strfmt("[muster] the reckoning call at col %d — quota %d, cap %d",
                                     static_cast<int>(center.x / 16.0f), quota, MAX_CONCURRENT));
    if (Events* ev = Events::instance()) ev->muster_started.emit(center);
}

void MusterEvent::_physics_process(double delta) {
    if (!_running) return;
    _elapsed += delta;
    engine::SceneTree* t = tree();
    if (_cue_length > 0.0 && _elapsed >= _cue_length && t) {
        // A silent driver never reports the chant's end: its length stands in for it.
        auto* audio = t->find_ext<engine::TreeAudio>();
        if (audio && audio->mixer().device_kind() == engine::AudioDeviceKind::DUMMY) {
            on_cue_finished();
            return;
        }
    }
    if (!_stopped && _elapsed >= SAFETY_TIME) {
        _stopped = true;
        engine::Log::info(
            engine::strfmt("[muster] safety timer — the call stops at %d spawned, field clearing", _arrivals));
    }
    _countdown -= delta;
    if (!_stopped && _countdown <= 0.0) {
        // The countdown starts at zero, so the first arrival is tried on the first tick. It is
        // reset before the hero is looked up, so a turn with no hero or a full pool is lost, not
        // saved up.
        _countdown = _interval;
        if (auto* hero = dynamic_cast<engine::Node2D*>(t ? t->first_in_group("player") : nullptr))
            arrive(hero->global_position());
    }
    if (_stopped) end();
}

Vector2 MusterEvent::arrival_point(Vector2 hero, bool from_above) {
    engine::SceneTree* t = tree();
    Vector2 center = hero;
    Vector2 half{240.0f, 135.0f};
    if (t) {
        auto& vp = t->ext<engine::Viewport>();
        half = vp.visible_size() * 0.5f;
        if (engine::Camera2D* cam = vp.camera()) center = cam->screen_center();
    }
    Vector2 at;
    if (from_above) {
        float side = _rng.randf() < 0.5f ? 1.0f : -1.0f;
        at.x = hero.x + side * _rng.randf_range(BUBBLE + 8.0f, 110.0f);
        at.y = center.y - half.y - EDGE_MARGIN;
    } else {
        // Flipped before use, so the first walker comes from the left: with the view centred on
        // 1000 and 240 px to each side, x is 1000 - 264 = 736, and the next is 1264.
        _side = -_side;
        at.x = center.x + _side * (half.x + EDGE_MARGIN);
        at.y = hero.y - RigSpec::hover("acolyte") - _rng.randf_range(0.0f, 14.0f);
    }
    if (std::abs(at.x - hero.x) < BUBBLE) at.x = hero.x + BUBBLE * (at.x < hero.x ? -1.0f : 1.0f);
    // The pen clamp comes after the bubble; a pen narrower than the insets keeps its centre.
    float lo = pen_min_x + GATE_INSET, hi = pen_max_x - GATE_INSET;
    // std::clamp is undefined when lo exceeds hi, which happens in a pen under 36 px wide. The
    // infinite default bounds leave at.x as it is.
    at.x = lo <= hi ? std::clamp(at.x, lo, hi) : (pen_min_x + pen_max_x) * 0.5f;
    return at;
}

void MusterEvent::arrive(Vector2 hero) {
    Assassin* free = nullptr;
    for (Assassin* a : _pool)
        if (!a->is_active()) {
            free = a;
            break;
        }
    if (!free) return;
    // Advanced only once a free assassin is found, so lost turns don't shift the rhythm of roof
    // drops.
    ++_arrival_index;
    const bool from_above = _arrival_index % ROOF_EVERY == 0;
    Vector2 at = arrival_point(hero, from_above);
    ++_arrivals;
    ++_alive;
    free->activate(at, from_above ? Assassin::DropIn::YES : Assassin::DropIn::NO);
}

void MusterEvent::on_retired() {
    _alive -= 1;
    if (_closing) return;
    _kills += 1;
    test_supply_drops();
    if (_kills % 25 == 0)
        engine::Log::info(engine::strfmt("[muster] %d of %d erased — %d in the field", _kills, quota, _alive));
}

void MusterEvent::test_supply_drops() {
    auto* hero = dynamic_cast<engine::Node2D*>(tree() ? tree()->first_in_group("player") : nullptr);
    if (!hero) return;
    // One kill can pass several thresholds: with a quota of 1, the first releases all three drops.
    // When no hero is found the return above leaves _next_drop alone, so the drop stays due at the
    // next kill.
    while (_next_drop < 3 && _kills >= POWERUP_FRACTIONS[_next_drop] * quota) {
        const char* kind = POWERUP_KINDS[_next_drop];
        Vector2 p = hero->global_position();
        Vector2 at = p + Vector2{_rng.randf_range(-56.0f, 56.0f), -48.0f};
        Vector2 toss{_rng.randf_range(-30.0f, 30.0f), DROP_TOSS.y};
        if (parent()) Pickup::drop(parent(), at, kind, toss);
        engine::Log::info(engine::strfmt("[muster] supply drop: %s at %d killed", kind, _kills));
        ++_next_drop;
    }
}

void MusterEvent::dismiss_field() {
    // Raised before the dismissals so that on_retired lowers _alive for them without counting
    // kills or releasing drops.
    _closing = true;
    for (Assassin* a : _pool)
        if (a->is_active()) a->dismiss();
}

void MusterEvent::on_cue_finished() {
    if (!_running) return;
    dismiss_field();
    end();
}

void MusterEvent::end() {
    if (!_running) return;
    dismiss_field();
    _running = false;
    _done = true;
    _stopped = true;
    set_physics_process(false);
    engine::Log::info(
        engine::strfmt("[muster] complete — %d erased, %d arrivals in %.1fs", _kills, _arrivals, _elapsed));
    if (Events* ev = Events::instance()) ev->muster_ended.emit();
}
