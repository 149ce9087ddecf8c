#pragma once
// The operations that strikers, hazards, pickups, mounts and water zones call on whatever
// object they found, after asking whether it answers them: a capability each. A game object
// derives from one engine node kind and from the capabilities it answers; an object that
// answers none is passed over without error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"

enum class HitKind;
struct MissionEffects;

// Every damageable: a plain blow of `damage` points.
class HitTaker {
public:
    virtual ~HitTaker() = default;
    virtual void take_hit(int damage) = 0;
};

// Damageables for which the source or the kind of a blow matters. `from` is the striker's own
// position (world px). Returns true when the hit was blocked (a seal, a relief, a cage).
class HitTakerEx {
public:
    virtual ~HitTakerEx() = default;
    virtual bool take_hit_ex(int damage, engine::Vector2 from, HitKind kind) = 0;
};

// Enemies that can be pushed: `impulse` in px/s. A shove never damages.
class Shoveable {
public:
    virtual ~Shoveable() = default;
    virtual void shove(engine::Vector2 impulse) = 0;
};

enum class Shieldable { NO, YES };

// The hero's one death entry, which every hazard calls. `from` is the hazard's position (world
// px), none when it has no place; `tag` names the killer for the death banner.
class DieReceiver {
public:
    virtual ~DieReceiver() = default;
    virtual void die(std::optional<engine::Vector2> from, Shieldable shieldable, std::string_view tag) = 0;
};

// A pickup's effect, by loadout kind.
class GrantReceiver {
public:
    virtual ~GrantReceiver() = default;
    virtual void grant(std::string_view kind) = 0;
};

class ChariotMountable {
public:
    virtual ~ChariotMountable() = default;
    virtual void mount_chariot() = 0;
};

// Water zones count the hero in and out; it wades while it is in at least one.
class WaterWader {
public:
    virtual ~WaterWader() = default;
    virtual void enter_water() = 0;
    virtual void exit_water() = 0;
};

// The hero's melee weapon kind ("sagaris" for Arda's axe, "dagger" for Gordafarid's blade),
// asked by the feat tracker at the moment of a melee kill.
class MeleeWielder {
public:
    virtual ~MeleeWielder() = default;
    virtual std::string_view melee_kind() const = 0;
};

// The front hero as the mission runner sees it between deaths: the death tag of the last
// accepted hit ("daftar" after each revival) and the hand-over to the next column member
// (promotion, rebuild, `promoted`, 2.0 s of invulnerability).
class ColumnFront {
public:
    virtual ~ColumnFront() = default;
    virtual std::string last_killer() const = 0;
    virtual void revive_as_next() = 0;
};

// The hero's upgrades and worn perks as the rig at the front takes them into the mission
// (EffectsSheet): read by its weapons and by what acts on its behalf or for it (the dog, a freed
// hollowed hero, seals, jails, false walls).
class EffectsBearer {
public:
    virtual ~EffectsBearer() = default;
    virtual const MissionEffects& effects() const = 0;
};

// What the touch controls drive on the hero besides the input actions: the touch aim (a zero
// vector lets go), the drag of a pot being charged (a zero direction clears it; strength 0..1),
// the cancel of that charge, and the pots held.
class TouchDrivable {
public:
    virtual ~TouchDrivable() = default;
    virtual void set_aim_input(engine::Vector2 v) = 0;
    virtual void set_pot_drag(engine::Vector2 direction, float strength) = 0;
    virtual void cancel_pot_charge() = 0;
    virtual int grenades() const = 0;
};

// What a sleeper slept through: the physics steps it missed, oldest first, as runs of steps of
// one delta (s; the hit-stop changes it), and the game time of the frame steps it missed (s).
struct SleptTime {
    struct Run {
        double delta = 0.0;
        uint64_t count = 0;
    };
    std::vector<Run> steps;
    double frame_seconds = 0.0;

    uint64_t step_count() const {
        uint64_t n = 0;
        for (const Run& r : steps) n += r.count;
        return n;
    }
    // Calls `fn(delta)` once per missed physics step, in order.
    template <typename Fn>
    void each_step(Fn&& fn) const {
        for (const Run& r : steps)
            for (uint64_t i = 0; i < r.count; ++i) fn(r.delta);
    }
};

// Things of the mission that stop their steps while they stand far outside the camera and far
// from the hero (the mission's SleepWatch sets them DISABLED), because all they do there is idle:
// bob in place, sway, count a clock. `may_sleep` answers whether that is all they do now (no
// flight, lunge, stun, fall or death under way, never touched); `wake_up` brings them back as if
// they had idled through the time they slept, so a sleeper wakes where it would have stood.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual bool may_sleep() const = 0;
    virtual void wake_up(const SleptTime& slept) = 0;
};

// Asks whether `node` answers a capability: the capability, or null (also for a null node).
template <typename Capability>
Capability* answers(engine::Node* node) {
    return node ? dynamic_cast<Capability*>(node) : nullptr;
}
