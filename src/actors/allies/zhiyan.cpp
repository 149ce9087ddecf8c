/*
 * Runs the lion through one pass: it roars in place, charges past the hero, returns and leaves,
 * with no time spent at heel. summon decides whether a new lion may be made from a deadline shared
 * by the whole class, which _physics_process sets as a lion finishes running off. take_call only
 * stores the source and the aim; _ready and recharge place the lion and call roar, which shoves
 * nearby enemies and announces the arrival. Bites are limited to the charge and the return.
 */
#include "src/actors/allies/zhiyan.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/core/clock.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "services/events.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/fight_outlets.hpp"

using engine::Vector2;
using Part = AllyKit::Part;

namespace {

// A new lion may be made once the clock reaches this; 0 means no wait.
uint64_t g_deadline = 0;         // monotonic ms; the class's, for the program's life
uint64_t g_deadline_before = 0;  // what it was before the last lion ran off

// Two reliefs struck by one swing would otherwise make two lions: the first is not yet in the
// group when the second call looks for it.
engine::Ref<Zhiyan>& on_its_way() {
    static engine::Ref<Zhiyan> lion;
    return lion;
}

const std::vector<Part>& painted_lion() {
    static const std::vector<Part> parts = [] {
        std::vector<Part> p = {
            {"Body", Palette::GOLD, AllyKit::box(-17, -16, 15, -5)},
            {"Mane",
             Palette::OXBLOOD,
             {{6, -18}, {10, -22}, {19, -22}, {23, -17}, {23, -11}, {18, -8}, {9, -8}, {6, -12}}},
            {"Head", Palette::GOLD_LIGHT, AllyKit::box(12, -19, 24, -10)},
            {"Muzzle", Palette::LEATHER, AllyKit::box(20, -14, 26, -10)},
            {"Eye", Palette::INK, AllyKit::box(17, -16, 19, -14)},
            {"Tail", Palette::GOLD, {{-15, -13}, {-15, -11}, {-25, -1}, {-27, -3}}},
            {"Tuft", Palette::OXBLOOD, {{-29, -3}, {-25, -3}, {-27, 1}}},
        };
        // Left edges fall at -10, -3, 4 and 11, which keeps the legs in order of x for the swing.
        for (int i = 0; i < 4; ++i) {
            const float x = -10.0f + 7.0f * static_cast<float>(i);
            p.push_back({"Leg", i % 2 == 0 ? Palette::LEATHER : Palette::GOLD, AllyKit::box(x, -9, x + 4, 0)});
        }
        return p;
    }();
    return parts;
}

// "run" has to stay first: without its image Look::build falls back to the painted parts, and
// Look::show plays it for an animation the sprite lacks.
const std::vector<AllyKit::Strip>& strips() {
    static const std::vector<AllyKit::Strip> s = {
        {"run", Zhiyan::RUN_STRIP, 4, 14.0f},
        {"attack", Zhiyan::ATTACK_STRIP, 2, 11.0f},
        {"bark", Zhiyan::BARK_STRIP, 2, 7.0f},
    };
    return s;
}

}  // namespace

Zhiyan::Zhiyan() : engine::Node2D("Zhiyan") {
    add_to_group(Groups::ZHIYAN);
    set_z_index(1);
}

Zhiyan::~Zhiyan() = default;

uint64_t Zhiyan::cooldown_deadline() { return g_deadline; }

void Zhiyan::clear_cooldown() { g_deadline = g_deadline_before = 0; }

float Zhiyan::arrival_distance() const { return ARRIVAL_FACTOR * RigSpec::body(RIG).x; }

std::vector<engine::Polygon2D*> Zhiyan::paint(engine::Node* into) { return AllyKit::paint(into, painted_lion()); }

// For example, a first lion leaving at 50000 ms saves 0 and sets 50000 + COOLDOWN_MSEC; a call in
// that frame puts 0 back, so may_make is true. When may_make is false, a lion already here or on
// its way still takes the call.
Zhiyan* Zhiyan::summon(engine::Node* parent, engine::Node2D* hero, std::string_view source) {
    // A strike in the very frame a lion ran off reached it before it was gone: its leaving
    // starts no wait, and a new lion answers in its place.
    if (parent && parent->is_inside_tree() && AllyKit::leaving<Zhiyan>(parent)) g_deadline = g_deadline_before;
    // The wait blocks only the making of a new lion.
    const bool may_make = engine::Clock::get().ticks_msec() >= g_deadline;
    return AllyKit::call<Zhiyan>(parent, hero, source, on_its_way(), may_make);
}

void Zhiyan::take_call(engine::Node2D* hero, std::string_view call) {
    source = std::string(call);
    _run.aim(hero, CHARGE_START_BACK, CHARGE_OVERRUN);
}

// The entry point is set first because roar measures its radius from the lion's own position, not
// the hero's.
void Zhiyan::_ready() {
    set_global_position(_run.entry);
    _look.build(this, strips(), RigSpec::frame(RIG), RigSpec::baseline(RIG), painted_lion());
    _look.show("bark");
    _maw = AllyKit::make_maw(this, RigSpec::hurt(RIG));
    AllyKit::relay_kills(this, hit_kind_id(HitKind::ZHIYAN), &Events::zhiyan_kill);
    roar();
}

void Zhiyan::_exit_tree() { AllyKit::stop_relaying(this); }

// The roar, then the call it answers: zhiyan_roared, zhiyan_summoned.
void Zhiyan::roar() {
    FightOutlets::play("captive_freed", ROAR_DB, ROAR_PITCH);
    const Vector2 at = global_position();
    // The radius is inclusive, and each enemy in it gets the same ROAR_SHOVE, whichever side of
    // the lion it stands on.
    for (engine::Node* n : tree()->nodes_in_group(Groups::ENEMIES)) {
        auto* enemy = dynamic_cast<engine::Node2D*>(n);
        if (enemy && enemy->global_position().distance_to(at) <= ROAR_RADIUS) shove(enemy, ROAR_SHOVE);
    }
    if (Events* bus = Events::instance()) {
        bus->zhiyan_roared.emit(at);
        bus->zhiyan_summoned.emit(source, at);
    }
}

// restart has to precede roar, or the shove and both events would use the place where the call
// caught the lion. Clearing the bites lets an enemy bitten a moment ago be bitten again on the new
// charge.
void Zhiyan::recharge(engine::Node2D* hero, std::string_view call) {
    if (!hero) return;
    take_call(hero, call);
    _run.restart(*this);
    _phase = Phase::ROAR;
    _roar_left = ROAR_TIME;
    _depart_left = DEPART_TIME;
    _bitten.clear();
    roar();
}

void Zhiyan::_physics_process(double delta) {
    const float dt = static_cast<float>(delta);
    _run.elapsed += dt;
    _bitten.tick(dt);
    // bite sets this at the end of a step, after the look is chosen, so "attack" shows from the
    // following step on.
    _attack_flash = std::max(0.0f, _attack_flash - dt);

    switch (_phase) {
        case Phase::ROAR:
            _roar_left -= dt;
            // The step that ends the roar does not move the lion yet, but already shows it running
            // and lets it bite, as the code after the switch reads the new phase.
            if (_roar_left <= 0.0f) _phase = Phase::CHARGE;
            break;
        case Phase::CHARGE:
            if (_run.charge(*this, CHARGE_SPEED, dt)) _phase = Phase::RETURN;
            break;
        case Phase::RETURN: {
            const std::optional<float> gap = _run.head_back(*this, RETURN_SPEED, RETURN_CATCH_UP, dt);
            // A missing hero ends the return just as reaching it does.
            if (!gap || *gap < arrival_distance()) start_departure();
            break;
        }
        case Phase::DEPART:
            if (_run.run_off(*this, DEPART_SPEED, DEPART_FADE, _depart_left, dt)) {
                // Saved before the new deadline overwrites it, so that summon can undo the wait
                // for a call in this frame. The wait counts from the end of the run-off, not from
                // the call.
                g_deadline_before = g_deadline;
                g_deadline = engine::Clock::get().ticks_msec() + COOLDOWN_MSEC;
                if (Events* bus = Events::instance()) bus->zhiyan_departed.emit(global_position());
                queue_free();
                return;
            }
            break;
    }

    _look.face(_run.direction);
    if (_phase == Phase::ROAR)
        _look.show("bark");
    else
        _look.show(_attack_flash > 0.0f ? "attack" : "run");
    _look.trot(_run.elapsed, TROT_RATE, TROT_SWING, TROT_LIFT);
    if (_phase == Phase::CHARGE || _phase == Phase::RETURN) bite();
}

void Zhiyan::start_departure() {
    // Keeps a repeated call from restarting the run-off timer and its cue.
    if (_phase == Phase::DEPART) return;
    _phase = Phase::DEPART;
    _depart_left = DEPART_TIME;
    FightOutlets::play("captive_freed", 0.0f, DEPART_PITCH);
}

void Zhiyan::bite() {
    if (!_maw) return;
    // The shove follows the run. On the step that turns the charge round, the direction is already
    // reversed, so its bites shove the return way.
    const float along = _run.direction >= 0 ? 1.0f : -1.0f;
    for (const engine::Ref<engine::Node>& target : _bitten.take(*_maw, BITE_COOLDOWN)) {
        if (!target) continue;
        const int damage = dynamic_cast<Warden*>(target.get()) ? ELITE_DAMAGE : MAUL_DAMAGE;
        _attack_flash = ATTACK_FLASH_TIME;
        FightOutlets::play_varied("melee_hit", BITE_CENTS, BITE_DB);
        strike(target.get(), {damage, global_position(), HitKind::ZHIYAN});
        // The target is asked for again because the strike may have left nothing to shove.
        if (engine::Node* still = target.get()) shove(still, {along * BITE_SHOVE_X, BITE_SHOVE_Y});
    }
}
