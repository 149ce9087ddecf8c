#pragma once
// The operations that strikers, hazards, pickups, mounts and water zones call on whatever
// object they found, after asking whether it answers them: a capability each. A game object
// derives from one engine node kind and from the capabilities it answers; an object that
// answers none is passed over without error.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"

enum class HitKind;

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

// Asks whether `node` answers a capability: the capability, or null (also for a null node).
template <typename Capability>
Capability* answers(engine::Node* node) {
    return node ? dynamic_cast<Capability*>(node) : nullptr;
}
