/*
 * Runs the dog as a four-phase machine stepped by _physics_process: charge, return, escort,
 * depart. A call goes through take_call, which stores the aim, the escort time and the spare
 * calls; _ready or charge_again then turns these into a position and running timers. Return and
 * escort both end through start_departure, which sends the dog on another charge or lets it run
 * off. Bites are tried in every phase, up to the step that frees the dog.
 */
#include "src/actors/allies/shepherd.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "services/events.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/lib/palette.hpp"
#include "src/meta/effects_sheet.hpp"
#include "src/weapons/fight_outlets.hpp"

using engine::Vector2;
using Part = AllyKit::Part;

namespace {

// A dog called twice in one frame would otherwise be made twice: the first is not yet in the
// group when the second call looks for it.
engine::Ref<Shepherd>& on_its_way() {
    // Handed out by reference, so AllyKit::call can store the new dog here for a later call to
    // find.
    static engine::Ref<Shepherd> dog;
    return dog;
}

const std::vector<Part>& painted_dog() {
    static const std::vector<Part> parts = [] {
        std::vector<Part> p = {
            {"Body", Palette::LEATHER, AllyKit::box(-14, -15, 13, -6)},
            {"Saddle", Palette::INK, AllyKit::box(-9, -15, 5, -9)},
            {"Head", Palette::SKIN_SHADE, AllyKit::box(9, -18, 20, -10)},
            {"Ear", Palette::INK, {{10, -17}, {12, -24}, {14, -17}}},
            {"Ear", Palette::INK, {{13, -17}, {16, -23}, {17, -17}}},
            {"Muzzle", Palette::INK, AllyKit::box(17, -14, 22, -11)},
            {"Eye", Palette::GOLD, AllyKit::box(14, -16, 16, -14)},
            {"Tail", Palette::LEATHER, {{-12, -9}, {-23, -13}, {-21, -10}, {-12, -6}}},
        };
        // Left edges fall at -8, -2.5, 3 and 8.5, so the legs go in by rising x. Even and odd legs
        // differ in colour and swing opposite ways in Look::trot.
        for (int i = 0; i < 4; ++i) {
            const float x = -8.0f + 5.5f * static_cast<float>(i);
            p.push_back({"Leg", i % 2 == 0 ? Palette::SKIN_SHADE : Palette::LEATHER, AllyKit::box(x, -8, x + 3, 0)});
        }
        // Goes in after the legs because parts are drawn in table order: it lies over the body and
        // the edge of the head.
        p.push_back({"Collar", Palette::BONE, AllyKit::box(8, -15, 10, -7)});
        return p;
    }();
    return parts;
}

}  // namespace

Shepherd::Shepherd() : engine::Node2D("Shepherd") {
    add_to_group(Groups::SHEPHERD);
    set_z_index(1);
}

Shepherd::~Shepherd() = default;

float Shepherd::heel_distance() const { return HEEL_FACTOR * RigSpec::body(RIG).x; }

std::vector<engine::Polygon2D*> Shepherd::paint(engine::Node* into) { return AllyKit::paint(into, painted_dog()); }

Shepherd* Shepherd::summon(engine::Node* parent, engine::Node2D* hero, std::string_view source) {
    return AllyKit::call<Shepherd>(parent, hero, source, on_its_way(), true);
}

// Only fills fields, so it can run on a dog not yet in the mission. With the hero at x 1000 facing
// east, the charge starts at 740 and turns back at 1300. A hero that is no EffectsBearer gets the
// default effects. A "rescue" call sets the spare calls to 0, even if a whistle had left some.
void Shepherd::take_call(engine::Node2D* hero, std::string_view call) {
    source = std::string(call);
    _run.aim(hero, CHARGE_START_BACK, CHARGE_OVERRUN);
    const EffectsBearer* bearer = answers<EffectsBearer>(hero);
    const MissionEffects effects = bearer ? bearer->effects() : MissionEffects{};
    _escort_time = ESCORT_TIME * static_cast<float>(effects.dog_duration);
    // Only the whistle calls it again; a freed kennel lets it out once.
    _calls_left = call == "whistle" ? MissionEffects::count(effects.dog_calls) : 0;
}

// Reads what the latest take_call stored. The position is set before announce, which sends it out
// with shepherd_summoned.
void Shepherd::_ready() {
    _escort_left = _escort_time;
    set_global_position(_run.entry);
    _look.build(this, {{"run", RUN_STRIP, RUN_FRAMES, RUN_FPS}}, RigSpec::frame(RIG), RigSpec::baseline(RIG),
                painted_dog());
    _look.show("run");
    _maw = AllyKit::make_maw(this, RigSpec::hurt(RIG));
    AllyKit::relay_kills(this, hit_kind_id(HitKind::SHEPHERD), &Events::shepherd_kill);
    announce();
}

void Shepherd::_exit_tree() { AllyKit::stop_relaying(this); }

void Shepherd::announce() {
    FightOutlets::play("captive_freed", CALL_DB);
    if (Events* bus = Events::instance()) bus->shepherd_summoned.emit(source, global_position());
}

void Shepherd::recharge(engine::Node2D* hero, std::string_view call) {
    if (!hero) return;
    take_call(hero, call);
    charge_again();
}

// Leaves _escort_time and _calls_left alone, so start_departure can use it without refilling the
// count; recharge would refill it through take_call. restart precedes announce so that the event
// carries the entry point.
void Shepherd::charge_again() {
    _run.restart(*this);
    _phase = Phase::CHARGE;
    _escort_left = _escort_time;
    _depart_left = DEPART_TIME;
    _bitten.clear();
    announce();
}

void Shepherd::_physics_process(double delta) {
    const float dt = static_cast<float>(delta);
    _run.elapsed += dt;
    _bitten.tick(dt);

    switch (_phase) {
        case Phase::CHARGE:
            if (_run.charge(*this, CHARGE_SPEED, dt)) _phase = Phase::RETURN;
            break;
        case Phase::RETURN: {
            const std::optional<float> gap = _run.head_back(*this, RETURN_SPEED, RETURN_CATCH_UP, dt);
            // No gap means no hero, and start_departure then runs the dog off whatever spare calls
            // are left.
            if (!gap)
                start_departure();
            else if (*gap < heel_distance())
                _phase = Phase::ESCORT;
            break;
        }
        case Phase::ESCORT:
            step_escort(dt);
            break;
        case Phase::DEPART:
            if (_run.run_off(*this, DEPART_SPEED, DEPART_FADE, _depart_left, dt)) {
                if (Events* bus = Events::instance()) bus->shepherd_departed.emit(global_position());
                queue_free();
                return;
            }
            break;
    }

    _look.face(_run.direction);
    _look.trot(_run.elapsed, TROT_RATE, TROT_SWING, TROT_LIFT);
    bite();
}

void Shepherd::step_escort(float dt) {
    _escort_left -= dt;
    engine::Node2D* hero = _run.hero.get();
    if (!hero) {
        start_departure();
        return;
    }
    const Vector2 at = global_position();
    const Vector2 target = hero->global_position();
    const int facing = AllyKit::facing_of(hero);
    // Behind the hero, on the side it turns its back to.
    const float g = target.x - static_cast<float>(facing) * heel_distance() - at.x;
    float x = at.x;
    // With the hero at 500 facing east and a heel of 37.35 the spot is 462.65; a dog at 440 has g
    // = 22.65 and in 0.02 s moves 5.2 px east. std::min stops it on the spot instead of past it.
    if (std::abs(g) > HEEL_DEAD_ZONE) {
        _run.direction = g < 0.0f ? -1 : 1;
        x += static_cast<float>(_run.direction) * std::min(std::abs(g), ESCORT_SPEED * dt);
    } else {
        _run.direction = facing;
    }
    set_global_position({x, at.y + (target.y - at.y) * ESCORT_CATCH_UP * dt});
    // Last in the step, since start_departure may put the dog back at its entry point, which a
    // later move would overwrite.
    if (_escort_left <= 0.0f) start_departure();
}

void Shepherd::start_departure() {
    // A second call while departing would restart the timer and the cue.
    if (_phase == Phase::DEPART) return;
    // Two spare calls give two more charges, each with a full escort, before the dog leaves for
    // good.
    if (engine::Node2D* hero = _run.hero.get(); hero && _calls_left > 0) {
        // The whistle calls it once more: a fresh charge from behind the hero.
        --_calls_left;
        _run.aim(hero, CHARGE_START_BACK, CHARGE_OVERRUN);
        charge_again();
        return;
    }
    _phase = Phase::DEPART;
    _depart_left = DEPART_TIME;
    FightOutlets::play("captive_freed", 0.0f, DEPART_PITCH);
}

void Shepherd::bite() {
    if (!_maw) return;
    for (const engine::Ref<engine::Node>& target : _bitten.take(*_maw, BITE_COOLDOWN)) {
        if (!target) continue;
        const int damage = dynamic_cast<Warden*>(target.get()) ? ELITE_DAMAGE : MAUL_DAMAGE;
        FightOutlets::play_varied("melee_hit", BITE_CENTS, BITE_DB);
        // The kind matches the one _ready gave relay_kills, which is how a kill by this bite
        // becomes shepherd_kill.
        strike(target.get(), {damage, global_position(), HitKind::SHEPHERD});
    }
}
