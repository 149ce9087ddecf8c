/*
 * Turns the hero's input and timers into shots, blows and pot throws, once per physics step.
 * step() lowers the clocks first, then runs the pot charge, then either a swing or a shot, and
 * last the sweep, so each test sees this step's clocks. Base numbers come from the kit, and the
 * hero's effects change them at the moment of use. Melee goes through physics queries and strikes,
 * while shots and pots become new nodes under the hero's parent. Changes of weapon, ammo, shields
 * and pots reach listeners through the Events bus, which may be absent.
 */
#include "src/actors/player/player_weapons.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "services/events.hpp"
#include "src/actors/allies/shepherd.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/player/player.hpp"
#include "src/actors/player/pot_preview.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/meta/effects_sheet.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/fight_outlets.hpp"
#include "src/weapons/glandes.hpp"
#include "src/weapons/loadout.hpp"
#include "src/weapons/naphtha_flame.hpp"
#include "src/weapons/naphtha_pot.hpp"
#include "src/weapons/waterhammer_shot.hpp"

using engine::Vector2;
using F = PlayerFight;

namespace {

// Cue pitch spreads (cents) and trims (dB) of the fight.
constexpr float BOW_CENTS_LIGHT = 420.0f;  // an arrow of damage below 2
// An arrow of damage 2 or more.
constexpr float BOW_CENTS_HEAVY = 250.0f;
constexpr float RAIN_CENTS = 460.0f;
constexpr float RAIN_DB = -2.0f;
constexpr float WATERHAMMER_DB = -10.0f;
constexpr float WATERHAMMER_PITCH = 1.6f;
constexpr float GLANDES_CENTS = 200.0f;
constexpr float GLANDES_DB = -4.0f;
// For a kit whose chain is a single swing; longer chains and the sweep use the narrower spread
// below.
constexpr float SWING_CENTS_SINGLE = 190.0f;
constexpr float SWING_CENTS_CHAIN = 90.0f;
constexpr float MELEE_HIT_CENTS = 60.0f;
constexpr Vector2 HEAVY_ARROW_SCALE{1.4f, 1.35f};
// The third swing's frame: (3 - 1) * 2.
constexpr int COMBO_LAST_FRAME = 4;

struct Grant {
    std::string_view kind;
    int ammo;
};
// The kinds that replace the held weapon. grant() looks here first and handles the other kinds,
// which leave the weapon alone, by name.
constexpr std::array<Grant, 4> WEAPON_GRANTS = {{
    {Loadout::NAPHTHA, Loadout::NAPHTHA_AMMO},
    {Loadout::RAIN, Loadout::RAIN_AMMO},
    {Loadout::WATERHAMMER, Loadout::WATERHAMMER_AMMO},
    {Loadout::GLANDES, Loadout::GLANDES_AMMO},
}};

// Vector2::rotated takes radians, while the fight's spreads are in degrees.
Vector2 rotated_degrees(Vector2 v, float degrees) { return v.rotated(degrees * std::numbers::pi_v<float> / 180.0f); }

// A volley and a sweep need both their numbers: a count and a period.
bool volleys(const MissionEffects& fx) { return MissionEffects::count(fx.volley_arrows) > 0 && fx.volley_every > 0.0; }
bool sweeps(const MissionEffects& fx) { return fx.whirl_radius > 0.0 && fx.whirl_every > 0.0; }

// The rig gives the hand for a hero facing right; only x is mirrored by the facing, so the height
// stays the same on both sides.
Vector2 hand_point(const Player& hero) {
    const Vector2 hand = RigSpec::hand(hero.rig());
    return hero.global_position() + Vector2{hand.x * static_cast<float>(hero.facing), hand.y};
}

}  // namespace

// Keeps a pointer to the kit's row, not a copy. The chain must start over because kits differ in
// length: step 2 of a three-swing chain means nothing to a kit with one swing.
void PlayerWeapons::apply_kit(std::string_view rig) {
    _kit = &PlayerKit::for_rig(rig);
    _chain_step = 0;
    _chain_window = 0.0f;
    _dash_time = 0.0f;
    _dash_cd = 0.0f;
}

// Overwrites the shield and pot counts, so add_start_bonus, which adds to them, has to come after
// it. The damage carry is dropped too, so no fraction passes from one loadout to the next.
void PlayerWeapons::reset_loadout(const MissionEffects& effects) {
    _shields = 0;
    _pots = F::STARTING_POTS + MissionEffects::count(effects.carried_pots);
    _volley_left = 0.0f;
    _whirl_left = 0.0f;
    _regen_left = static_cast<float>(effects.shield_regen_every);
    _damage_carry = 0.0;
}

void PlayerWeapons::add_start_bonus(const MissionEffects& effects) {
    _shields += MissionEffects::count(effects.start_shields);
    _pots += MissionEffects::count(effects.start_pots);
}

// A negative count is ignored as well, so this can't take charges away.
void PlayerWeapons::add_shields(int count) {
    if (count <= 0) return;
    _shields += count;
    if (Events* bus = Events::instance()) bus->shield_changed.emit(_shields);
}

// The melee bonus is set for every name, so a passive other than `sagaris` brings it back to 1. A
// repeated `pots` adds another pot each time, while a repeated `guard` changes nothing once a
// charge is held.
void PlayerWeapons::apply_passive(std::string_view passive) {
    _melee_bonus = passive == "sagaris" ? 2 : 1;
    Events* bus = Events::instance();
    if (passive == "pots") {
        ++_pots;
        if (bus) bus->grenades_changed.emit(_pots);
    } else if (passive == "guard") {
        // Raises 0 to 1 and leaves 3 at 3.
        _shields = std::max(_shields, 1);
        if (bus) bus->shield_changed.emit(_shields);
    }
}

void PlayerWeapons::take_up_bow() {
    _fire_cd = 0.0f;
    set_weapon(Loadout::BOW, Loadout::ENDLESS_AMMO);
}

// The kind is copied into a string of its own, so the caller's view needn't outlive the call.
void PlayerWeapons::set_weapon(std::string_view kind, int ammo) {
    _weapon = std::string(kind);
    _ammo = ammo;
    if (Events* bus = Events::instance()) bus->weapon_changed.emit(_weapon, _ammo);
}

// reset_loadout and add_start_bonus change the counts silently; this is the call that tells
// listeners the result.
void PlayerWeapons::announce_loadout() const {
    Events* bus = Events::instance();
    if (!bus) return;
    bus->weapon_changed.emit(_weapon, _ammo);
    bus->shield_changed.emit(_shields);
    bus->grenades_changed.emit(_pots);
}

void PlayerWeapons::grant(Player& hero, std::string_view kind) {
    for (const Grant& g : WEAPON_GRANTS)
        if (g.kind == kind) {
            // The full count of the new kind, whatever was held: ammo never carries over. A
            // longer rain is more shots of it.
            const double longer = g.kind == Loadout::RAIN ? hero.effects().rain_duration : 1.0;
            // The wait left from the old weapon is dropped, so the new one can fire at once.
            _fire_cd = 0.0f;
            // Rounded to whole shots: 30 shots at a factor of 1.25 would give 38. At least 1,
            // because shoot() takes a count of 0 or less as endless.
            set_weapon(g.kind, std::max(1, static_cast<int>(std::lround(g.ammo * longer))));
            return;
        }
    Events* bus = Events::instance();
    if (kind == Loadout::SPARA) {
        _shields = Loadout::SPARA_CHARGES;
        if (bus) bus->shield_changed.emit(_shields);
    } else if (kind == Loadout::POTS) {
        _pots += Loadout::POTS_PER_PICKUP;
        if (bus) bus->grenades_changed.emit(_pots);
    } else if (kind == Loadout::WHISTLE) {
        Shepherd::summon(hero.parent(), &hero, "whistle");
    }
}

void PlayerWeapons::step(Player& hero, const StepInput& in, float delta) {
    // Clamped at zero, so a long step can't leave a timer negative. The hold and the drag's age
    // count up instead, in step_pot_charge.
    for (float* t : {&_fire_cd, &_melee_cd, &_pot_cd, &_fire_flash, &_hurt_flash, &_combo_flash, &_dash_time, &_dash_cd,
                     &_chain_window})
        *t = std::max(0.0f, *t - delta);
    // Cleared before swing() plans, so a press after the window has run out opens a new chain.
    if (_chain_window <= 0.0f) _chain_step = 0;

    step_timers(hero, delta);
    step_pot_charge(hero, in, delta);

    // A swing takes the place of this step's shot but leaves the fire cool-down alone, so a shot
    // that was due comes in a later step. A press during the melee cool-down isn't remembered.
    if (in.melee_pressed && _melee_cd <= 0.0f && !hero.is_riding())
        swing(hero, in);
    else if (_fire_cd <= 0.0f)
        shoot(hero);
    // The clock restarts only if the sweep struck; otherwise it stays at zero and whirl() looks
    // for a foe again in the next step.
    if (_whirl_left <= 0.0f && sweeps(hero.effects()) && !hero.is_riding() && whirl(hero))
        _whirl_left = static_cast<float>(hero.effects().whirl_every);
}

// The volley and sweep clocks run only while the hero has that effect, and stand still otherwise.
void PlayerWeapons::step_timers(Player& hero, float delta) {
    const MissionEffects& fx = hero.effects();
    if (volleys(fx)) _volley_left = std::max(0.0f, _volley_left - delta);
    if (sweeps(fx)) _whirl_left = std::max(0.0f, _whirl_left - delta);
    if (fx.shield_regen_every <= 0.0) return;
    _regen_left -= delta;
    if (_regen_left > 0.0f) return;
    // Adding the period keeps the overshoot: with a period of 10 s and -0.02 s left, the next wait
    // is 9.98 s. One step regains one charge at most.
    _regen_left += static_cast<float>(fx.shield_regen_every);
    // Regained up to what a spara holds; a fuller shield lets the period pass.
    if (_shields < Loadout::SPARA_CHARGES) add_shields(1);
}

void PlayerWeapons::set_pot_drag(Vector2 direction, float strength) {
    if (direction == Vector2{}) {
        // Only the age marks a drag as cleared; the old direction and strength stay but no longer
        // count.
        _drag_age = F::DRAG_STALE;
        return;
    }
    _drag_dir = direction.normalized();
    _drag_strength = std::clamp(strength, 0.0f, 1.0f);
    _drag_age = 0.0f;
}

// _charging stays true until the button is released; step_pot_charge then ends the charge. No pot
// is lost, since one is spent only in throw_pot.
void PlayerWeapons::cancel_pot_charge(Player& hero) {
    if (!_charging) return;
    _cancelled = true;
    if (PotPreview* preview = hero.pot_preview()) preview->hide_arc();
}

// Leaves _hold as it is: step_pot_charge calls this before throw_velocity, which still needs the
// hold for the throw's power.
void PlayerWeapons::end_pot_charge(Player& hero) {
    _charging = false;
    _cancelled = false;
    if (PotPreview* preview = hero.pot_preview()) preview->hide_arc();
}

// The count isn't checked here, so the caller must make sure that a charge is left.
void PlayerWeapons::spend_shield_charge() {
    --_shields;
    if (Events* bus = Events::instance()) bus->shield_changed.emit(_shields);
}

void PlayerWeapons::clear_flashes() {
    _hurt_flash = 0.0f;
    _combo_flash = 0.0f;
}

// Both the preview and the release use this, so the arc shown and the pot thrown follow the same
// rule.
Vector2 PlayerWeapons::throw_velocity(Player& hero) const {
    F::ThrowInput in;
    in.drag_direction = _drag_dir;
    in.drag_strength = _drag_strength;
    in.drag_age = _drag_age;
    in.aim_live = hero.aim().is_live();
    in.aim = hero.aim_vector;
    in.facing = hero.facing;
    in.hold = _hold;
    return F::throw_velocity(in);
}

void PlayerWeapons::step_pot_charge(Player& hero, const StepInput& in, float delta) {
    // The drag ages even when no pot is charging, so an old one can't steer a later throw.
    _drag_age += delta;
    if (!_charging) {
        // Starting needs a fresh press: one made during the cool-down or without pots is lost,
        // even if the button stays down. The release is first looked at in the next step, so a
        // press shorter than a step still throws.
        if (in.grenade_pressed && _pot_cd <= 0.0f && _pots > 0) {
            _charging = true;
            _hold = 0.0f;
            _cancelled = false;
        }
        return;
    }
    _hold += delta;
    PotPreview* preview = hero.pot_preview();
    if (in.grenade_held) {
        if (!preview) return;
        // No arc during the tap time, because a tap ignores the aim and the arc would mislead.
        if (_hold > F::POT_TAP_TIME && !_cancelled)
            preview->show_arc(hand_point(hero), throw_velocity(hero));
        else
            preview->hide_arc();
        return;
    }
    // Copied first, because end_pot_charge clears the flag.
    const bool cancelled = _cancelled;
    const float hold = _hold;
    end_pot_charge(hero);
    if (cancelled) return;
    // A tap lobs the pot's default throw whatever the aim.
    throw_pot(hero, hold <= F::POT_TAP_TIME ? Vector2{} : throw_velocity(hero));
}

// Expects a pot in hand, which step_pot_charge checks when the charge starts. The count goes down
// before the event, so listeners get the new number.
void PlayerWeapons::throw_pot(Player& hero, Vector2 velocity) {
    _pot_cd = F::POT_INTERVAL;
    --_pots;
    if (Events* bus = Events::instance()) {
        bus->grenades_changed.emit(_pots);
        bus->pot_thrown.emit(hero.global_position());
    }
    if (NaphthaPot* pot = NaphthaPot::throw_pot(hero.parent(), hand_point(hero), hero.facing, velocity)) {
        pot->spread = static_cast<float>(hero.effects().pot_radius);
        pot->pool_time = static_cast<float>(hero.effects().pool_duration);
    }
}

// plan_swing decides the numbers and this method carries them out: chain state, dash, cues,
// animation, then the hits.
void PlayerWeapons::swing(Player& hero, const StepInput& in) {
    const bool running = std::fabs(in.axis) > F::RUN_THRESHOLD && in.on_floor;
    const F::Swing s =
        F::plan_swing(*_kit, _chain_step, running, _dash_cd, RigSpec::reach(hero.rig()), RigSpec::body(hero.rig()).y);
    const MissionEffects& fx = hero.effects();
    _chain_step = s.step;
    // A window of 0 makes the next step() clear the chain.
    _chain_window = s.chain_window;
    const int facing = hero.facing;
    // The upgrade adds pixels to the planned reach; it is not a factor.
    const float reach = s.reach + static_cast<float>(fx.melee_reach);
    if (s.dash) {
        _dash_dir = facing;
        // A longer dash runs longer at the same speed.
        _dash_time = F::SWORD_DASH_TIME * static_cast<float>(fx.dash_distance);
        _dash_cd = F::SWORD_DASH_COOLDOWN;
        hero.velocity.x = static_cast<float>(facing) * F::SWORD_DASH_SPEED;
    }
    const Vector2 at = hero.global_position();
    FightOutlets::play_varied("melee_swing", _kit->melee_chain == 1 ? SWING_CENTS_SINGLE : SWING_CENTS_CHAIN);
    if (Events* bus = Events::instance()) {
        bus->melee_swung.emit(at, facing);
        bus->melee_arc.emit(std::string(s.tag), s.step, at, facing);
    }
    engine::AnimatedSprite2D* sprite = hero.sprite();
    // A rig without this animation keeps its sprite as it is and gets no combo flash.
    if (sprite && sprite->sprite_frames() && sprite->sprite_frames()->has_animation("combo")) {
        sprite->play("combo");
        // Steps 1, 2 and 3 show frames 0, 2 and 4; the clamp keeps other steps in that range.
        sprite->set_frame(std::clamp((s.step - 1) * 2, 0, COMBO_LAST_FRAME));
        _combo_flash = F::COMBO_ANIM_TIME;
    }
    _melee_cd = s.cooldown;
    _fire_flash = F::FIRE_FLASH;

    engine::ShapeQuery box;
    box.shape = engine::Shape2D::rectangle({reach, s.height});
    // Centred half the reach ahead, so the box's back edge lies on the hero's origin: a 46 px
    // reach puts the centre 23 px in front.
    box.transform = engine::Transform2D::make(
        at + Vector2{reach / 2.0f * static_cast<float>(facing), F::MELEE_BOX_LIFT}, 0.0f, {1.0f, 1.0f});
    box.collision_mask = CollisionLayers::HITBOX;
    box.collide_with_bodies = false;
    box.collide_with_areas = true;
    box.max_results = F::MELEE_MAX_TARGETS;
    // Targets are gathered as ids before a blow falls, since a blow can remove nodes. Each id is
    // looked up again right before use instead of keeping a pointer.
    std::vector<engine::ObjectId> owners;
    for (const engine::ShapeHit& hit : hero.tree()->ext<engine::PhysicsWorld>().intersect_shape(box))
        if (engine::Node* owner = hit.collider->parent()) owners.push_back(owner->object_id());
    // One hit cue per swing, however many targets it meets.
    if (!owners.empty()) FightOutlets::play_varied("melee_hit", MELEE_HIT_CENTS);

    // Worked out once per swing, because blow_damage changes the carry; every target takes the
    // same damage.
    const Strike blow{blow_damage(hero, s.damage * _melee_bonus), at, HitKind::MELEE};
    // With finisher_blows at 1, the finisher strikes each target twice at full damage.
    const int blows = s.finisher ? 1 + MissionEffects::count(fx.finisher_blows) : 1;
    for (engine::ObjectId id : owners) {
        for (int b = 0; b < blows; ++b) strike(dynamic_cast<engine::Node*>(engine::Object::from_id(id)), blow);
        // A finisher still shoves a target its blow killed; the dying ignore it.
        if (s.finisher)
            shove(dynamic_cast<engine::Node*>(engine::Object::from_id(id)),
                  {F::FINISHER_SHOVE.x * static_cast<float>(facing), F::FINISHER_SHOVE.y});
    }
}

// With base 3 and a factor of 1.15, the swings give 3 (carry 0.45), 3 (carry 0.90) and 4 (carry
// 0.35): 10 points where rounding down each time gives 9. A factor of exactly 1 returns early and
// leaves the carry untouched.
int PlayerWeapons::blow_damage(const Player& hero, int base) {
    const MissionEffects& fx = hero.effects();
    // Tests the kit's tag, not the swing's, so a sword dash gets the sagaris factor too.
    const double factor = fx.melee_damage * (_kit->melee_tag == "sagaris" ? fx.sagaris_damage : 1.0);
    if (factor == 1.0) return base;
    const double exact = static_cast<double>(base) * factor + _damage_carry;
    // The small addition keeps a sum such as 2.9999999999 from falling to 2. The remainder can
    // then come out just below zero, so the next line clamps it.
    const int whole = std::max(0, static_cast<int>(std::floor(exact + 1e-9)));
    _damage_carry = std::max(0.0, exact - static_cast<double>(whole));
    return whole;
}

// Leaves the chain and the melee cool-down alone, so a sweep can follow a swing or a shot in the
// same step.
bool PlayerWeapons::whirl(Player& hero) {
    engine::SceneTree* tree = hero.tree();
    if (!tree) return false;
    const Vector2 at = hero.global_position();
    engine::ShapeQuery around;
    around.shape = engine::Shape2D::circle(static_cast<float>(hero.effects().whirl_radius));
    around.transform = engine::Transform2D::make(at + Vector2{0.0f, F::MELEE_BOX_LIFT}, 0.0f, {1.0f, 1.0f});
    around.collision_mask = CollisionLayers::HITBOX;
    around.collide_with_bodies = false;
    around.collide_with_areas = true;
    around.max_results = F::MELEE_MAX_TARGETS;
    std::vector<engine::ObjectId> owners;
    bool foe = false;
    for (const engine::ShapeHit& hit : tree->ext<engine::PhysicsWorld>().intersect_shape(around))
        if (engine::Node* owner = hit.collider->parent()) {
            // Every hitbox owner in the circle is kept, but only one in the enemies group sets the
            // sweep off; the others are then struck as well.
            owners.push_back(owner->object_id());
            foe = foe || owner->is_in_group(Groups::ENEMIES);
        }
    // The blade waits for a foe: a sweep at the empty air would spend it.
    if (!foe) return false;

    FightOutlets::play_varied("melee_swing", SWING_CENTS_CHAIN);
    FightOutlets::play_varied("melee_hit", MELEE_HIT_CENTS);
    if (Events* bus = Events::instance()) {
        // The event carries one facing, so a blow all around is sent once for each side.
        bus->melee_swung.emit(at, hero.facing);
        bus->melee_swung.emit(at, -hero.facing);
        bus->melee_arc.emit(WHIRL_TAG, 0, at, hero.facing);
    }
    // Only reached with a foe in range, so waiting steps don't touch the damage carry it shares
    // with swings.
    const Strike blow{blow_damage(hero, _kit->melee_damage * _melee_bonus), at, HitKind::MELEE};
    for (engine::ObjectId id : owners) strike(dynamic_cast<engine::Node*>(engine::Object::from_id(id)), blow);
    return true;
}

void PlayerWeapons::shoot(Player& hero) {
    const MissionEffects& fx = hero.effects();
    // The fire rate speeds up the bow alone: 0.4 s at a rate of 1.25 becomes 0.32 s. A picked-up
    // weapon keeps its own interval.
    _fire_cd = _weapon == Loadout::BOW ? _kit->bow_interval / static_cast<float>(fx.fire_rate)
                                       : Loadout::interval_for(_weapon);
    _fire_flash = F::FIRE_FLASH;
    const Vector2 aim = hero.aim_vector;
    engine::Node* holder = hero.parent();
    const Vector2 muzzle = hero.muzzle() ? hero.muzzle()->global_position() : hero.global_position();
    if (_weapon == Loadout::BOW) {
        FightOutlets::play_varied("bow_fire", _kit->arrow_damage < 2 ? BOW_CENTS_LIGHT : BOW_CENTS_HEAVY);
        shoot_arrow(hero, aim, _kit->arrow_speed, _kit->arrow_damage);
    } else if (_weapon == Loadout::RAIN) {
        FightOutlets::play_varied("bow_fire", RAIN_CENTS, RAIN_DB);
        // Two arrows go at -10° and +10°, so neither flies along the aim itself.
        for (int i = 0; i < F::RAIN_ARROWS; ++i)
            shoot_arrow(hero, rotated_degrees(aim, F::spread_degrees(i, F::RAIN_ARROWS, F::RAIN_SPREAD_DEGREES)),
                        F::RAIN_ARROW_SPEED, F::RAIN_ARROW_DAMAGE);
    } else if (_weapon == Loadout::NAPHTHA) {
        ++_bursts;
        for (int i = 0; i < F::NAPHTHA_PUFFS && holder; ++i) {
            auto puff = std::make_unique<NaphthaFlame>();
            puff->velocity = rotated_degrees(aim, F::spread_degrees(i, F::NAPHTHA_PUFFS, F::NAPHTHA_SPREAD_DEGREES)) *
                F::NAPHTHA_SPEED;
            // Of the puffs at -17°, 0° and +17°, only the middle one can ignite, on bursts 4, 8,
            // 12 and so on. The count runs on across pickups.
            puff->ignites = i == F::NAPHTHA_CENTER_PUFF && _bursts % F::NAPHTHA_IGNITE_EVERY == 0;
            puff->pool_time = static_cast<float>(fx.pool_duration);
            puff->set_spawn_at(muzzle);
            holder->add_child(std::move(puff));
        }
    } else if (_weapon == Loadout::WATERHAMMER) {
        FightOutlets::play("explosion", WATERHAMMER_DB, WATERHAMMER_PITCH);
        WaterhammerShot::fire(holder, muzzle, aim);
    } else if (_weapon == Loadout::GLANDES) {
        FightOutlets::play_varied("bow_fire", GLANDES_CENTS, GLANDES_DB);
        Glandes::fire(holder, muzzle, aim);
    }
    // Checked only when a shot is fired, so a volley that is due waits for the next one. It goes
    // with any weapon, using the kit's arrows.
    if (volleys(fx) && _volley_left <= 0.0f) {
        shoot_volley(hero, aim);
        _volley_left = static_cast<float>(fx.volley_every);
    }
    // The endless bow stops here. Other weapons pay one ammo per shot, however many projectiles it
    // sent.
    if (_ammo <= 0) return;
    --_ammo;
    // Comes last, because take_up_bow replaces the weapon and clears the cool-down set above.
    // Listeners hear of the bow instead of a count of 0.
    if (_ammo == 0)
        take_up_bow();  // the bow fires in the very next step
    else if (Events* bus = Events::instance())
        bus->weapon_changed.emit(_weapon, _ammo);
}

void PlayerWeapons::shoot_volley(Player& hero, Vector2 aim) {
    const int arrows = MissionEffects::count(hero.effects().volley_arrows);
    // Fanned either side of the shot: +8°, -8°, +16°, -16°...
    for (int k = 0; k < arrows; ++k) {
        // k / 2 is a whole-number division, so arrows pair up; with an odd count the last one goes
        // to the plus side.
        const float degrees = VOLLEY_STEP_DEGREES * static_cast<float>(k / 2 + 1) * (k % 2 == 0 ? 1.0f : -1.0f);
        shoot_arrow(hero, rotated_degrees(aim, degrees), _kit->arrow_speed, _kit->arrow_damage);
    }
}

void PlayerWeapons::shoot_arrow(Player& hero, Vector2 dir, float speed, int damage) {
    engine::Node* holder = hero.parent();
    if (!holder) return;
    std::unique_ptr<Arrow> arrow = Arrow::instantiate();
    arrow->direction = dir;
    arrow->speed = speed;
    arrow->damage = damage;
    arrow->pierce = MissionEffects::count(hero.effects().arrow_pierce);
    // Arda's arrows of damage 2 are drawn larger; rain arrows, at 1, are not.
    if (damage > 1) arrow->set_scale(HEAVY_ARROW_SCALE);
    // The move empties `arrow`, so the placed node is reached through the returned pointer. The
    // global position is set once the arrow has its parent.
    Arrow* placed = holder->add_child(std::move(arrow));
    placed->set_global_position(hero.muzzle() ? hero.muzzle()->global_position() : hero.global_position());
}
