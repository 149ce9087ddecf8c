#pragma once
// PlayerWeapons: the hero's fighting, run inside its physics step. The weapon that fires by
// itself along the aim (the kit's bow, or a picked-up weapon until its ammo runs out), the
// melee swing with its chain, finisher and Arda's sword dash, the pot charge by tap, hold or
// touch drag, the grants of pickups, the shield charges and pots carried, and the loadout
// events; with them what the member's upgrades and perks change (Player::effects): a faster
// bow, piercing arrows, the volley, wider pots and longer pools, harder and longer blows, the
// finisher's extra blow, the sagaris' sweep and the shield's regain. A member of Player (one
// per hero object), not a node; it reaches the hero's body, aim, muzzle, preview and effects
// through the Player passed to each call.
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "src/actors/player/player_kit.hpp"

class Player;
struct MissionEffects;

class PlayerWeapons {
public:
    // What one physics step hands over.
    struct StepInput {
        float axis = 0.0f;  // movement, -1..1
        bool on_floor = true;
        bool melee_pressed = false;
        bool grenade_pressed = false;
        bool grenade_held = false;
    };

    static constexpr float VOLLEY_STEP_DEGREES = 8.0f;  // a volley's arrows fan out 8°, 8°, 16°... either side
    static constexpr const char* WHIRL_TAG = "sagaris_whirl";

    // The rig's kit; the chain, its window and the dash are cleared.
    void apply_kit(std::string_view rig);
    // The loadout a member takes the field with: no shield charges, STARTING_POTS pots and the
    // pots its upgrades carry more; a volley and a sweep ready at once, the shield's regain a
    // full period away (no events).
    void reset_loadout(const MissionEffects& effects);
    // The mission's start: the shield charges and pots the upgrades and perks add (no events).
    void add_start_bonus(const MissionEffects& effects);
    // `count` shield charges more (a chapar station's gift); shield_changed. Nothing for 0.
    void add_shields(int count);
    // The passive's part on the fight: the melee bonus (2 for `sagaris`, else 1), a pot more
    // for `pots` and at least one shield charge for `guard`, each with its event.
    void apply_passive(std::string_view passive);
    // The endless bow, fire cool-down cleared; announced as weapon_changed ("bow", -1).
    void take_up_bow();
    // weapon_changed, shield_changed, grenades_changed, in this order.
    void announce_loadout() const;
    // A pickup's effect by loadout kind; unknown kinds do nothing.
    void grant(Player& hero, std::string_view kind);

    // Cool-downs, flashes and the effects' clocks (a regained shield charge), the pot charge,
    // then a melee swing or a shot, then the sagaris' sweep when it is due.
    void step(Player& hero, const StepInput& in, float delta);

    // Touch: a zero direction clears the drag; otherwise it becomes the fresh drag.
    void set_pot_drag(engine::Vector2 direction, float strength);
    // While a pot is charging: the release throws nothing. Ignored otherwise.
    void cancel_pot_charge(Player& hero);
    // Any charge ends without a throw and the preview hides (a death, a promotion).
    void end_pot_charge(Player& hero);

    // A shield charge stopping a hit: one charge less, the hurt flash; shield_changed.
    void spend_shield_charge();
    // After a promotion: the hurt and combo flashes end.
    void clear_flashes();

    const PlayerKit& kit() const { return *_kit; }
    const std::string& weapon_kind() const { return _weapon; }
    int ammo() const { return _ammo; }
    int shield_charges() const { return _shields; }
    int grenades() const { return _pots; }
    int naphtha_bursts() const { return _bursts; }
    int melee_bonus() const { return _melee_bonus; }
    int chain_step() const { return _chain_step; }
    float volley_left() const { return _volley_left; }       // s until a volley is due
    float whirl_left() const { return _whirl_left; }         // s until the sagaris sweeps
    float shield_regen_left() const { return _regen_left; }  // s until a charge is regained
    bool is_dashing() const { return _dash_time > 0.0f; }
    int dash_direction() const { return _dash_dir; }
    bool is_charging() const { return _charging; }
    float hurt_flash() const { return _hurt_flash; }
    float combo_flash() const { return _combo_flash; }
    float fire_flash() const { return _fire_flash; }
    void set_hurt_flash(float seconds) { _hurt_flash = seconds; }

private:
    void step_pot_charge(Player& hero, const StepInput& in, float delta);
    void throw_pot(Player& hero, engine::Vector2 velocity);
    void swing(Player& hero, const StepInput& in);
    // The sagaris sweeps all around once a foe is in its reach; whether it did.
    bool whirl(Player& hero);
    void step_timers(Player& hero, float delta);
    // A swing's whole damage after the upgrades' factors; the fractions carry to the next swing,
    // so a factor of 1.15 strikes 15 % harder over the swings, not only where it rounds up.
    int blow_damage(const Player& hero, int base);
    void shoot(Player& hero);
    void shoot_volley(Player& hero, engine::Vector2 aim);
    void shoot_arrow(Player& hero, engine::Vector2 dir, float speed, int damage);
    void set_weapon(std::string_view kind, int ammo);
    engine::Vector2 throw_velocity(Player& hero) const;

    const PlayerKit* _kit = &KITS[0];
    std::string _weapon = "bow";
    int _ammo = -1;  // -1: endless
    int _shields = 0;
    int _pots = PlayerFight::STARTING_POTS;
    int _bursts = 0;  // naphtha bursts of this hero object, never reset
    float _fire_cd = 0.0f;
    float _melee_cd = 0.0f;
    float _pot_cd = 0.0f;
    float _fire_flash = 0.0f;
    float _hurt_flash = 0.0f;
    float _combo_flash = 0.0f;
    int _chain_step = 0;
    float _chain_window = 0.0f;
    float _dash_time = 0.0f;
    float _dash_cd = 0.0f;
    int _dash_dir = 1;
    int _melee_bonus = 1;
    double _damage_carry = 0.0;  // the fraction of a point the last swings' factors left
    float _volley_left = 0.0f;
    float _whirl_left = 0.0f;
    float _regen_left = 0.0f;
    bool _charging = false;
    float _hold = 0.0f;
    bool _cancelled = false;
    engine::Vector2 _drag_dir;
    float _drag_strength = 0.0f;
    float _drag_age = PlayerFight::DRAG_STALE;
};
