#pragma once
// Player: the hero controller. One kinematic body made from the scene
// "src/actors/player/player" once per mission, the same object for every member of the column.
// It runs, jumps (coyote time, jump buffer, jump cut, one air jump), floats on a meter, wades,
// turns toward the aim or the run, dies below the kill floor and picks its animation, in a
// fixed order each physics step. It fights through PlayerWeapons (the bow that fires by
// itself, melee, pots, grants), dies or turns a hit aside (invulnerability, the chariot, a
// frontal shield charge), and hands over to the next member of the column. It answers `die`,
// `grant`, `enter_water` and `exit_water` by name.
//
// The scene (create()): the body on the player layer, masking the terrain, in group "player";
// `Collision` (body box), `Hurtbox` with `HurtShape` (hurt box; no rule reads it), `Visual`
// (mirrored by the facing) holding `Sprite` and the `Muzzle` marker. The pot preview is added
// when the hero enters the mission.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/player/aim_input.hpp"
#include "src/actors/player/player_weapons.hpp"
#include "src/meta/effects_sheet.hpp"

namespace engine {
class AnimatedSprite2D;
class Input;
}  // namespace engine
class Chariot;
class PotPreview;

class Player : public engine::CharacterBody2D,
               public DieReceiver,
               public GrantReceiver,
               public WaterWader,
               public MeleeWielder,
               public ColumnFront,
               public ChariotMountable,
               public TouchDrivable,
               public EffectsBearer {
public:
    static constexpr const char* SCENE_PATH = "src/actors/player/player";

    static constexpr float RUN_SPEED = 112.0f;       // px/s; the run follows the input at once
    static constexpr float GRAVITY = 980.0f;         // px/s², airborne and not floating
    static constexpr float JUMP_VELOCITY = -252.0f;  // px/s: a ground jump (apex about 32.4 px)
    static constexpr float JUMP_CUT_FACTOR = 0.45f;  // on upward speed when jump is let go
    static constexpr float COYOTE_TIME = 0.1f;       // s: a ground jump after leaving the floor
    static constexpr float JUMP_BUFFER = 0.1f;       // s: a jump press is remembered
    static constexpr int AIR_JUMPS = 1;
    static constexpr float AIR_JUMP_FACTOR = 0.85f;       // an air jump: -214.2 px/s
    static constexpr float FLOAT_METER_MAX = 2.0f;        // s of floating when full
    static constexpr float FLOAT_RECHARGE_TIME = 3.0f;    // s on the floor to refill an empty meter
    static constexpr float FLOAT_GRAVITY_FACTOR = 0.16f;  // floating gravity: 156.8 px/s²
    static constexpr float FLOAT_FALL_CAP = 46.0f;        // px/s: fastest fall while floating
    static constexpr float FLOAT_SHIMMER_EVERY = 0.22f;   // s between the float's gold sparkles
    static constexpr float WATER_SPEED_FACTOR = 0.6f;     // run while wading: 67.2 px/s
    static constexpr float WATER_JUMP_FACTOR = 0.82f;     // jumps while wading
    static constexpr float KILL_FLOOR_Y = 400.0f;         // px: the kill line of a level of up to 25 rows
    static constexpr float RUN_STRIDE_PX = 52.0f;         // px per cycle of the 8-frame run strip
    static constexpr float RUN_ANIM_SCALE_MAX = 1.5f;
    static constexpr float SWIFT_SPEED_BONUS = 1.08f;      // run factor of a `swift` member
    static constexpr float MAX_DAMAGE_RANGE = 288.0f;      // px: a hazard farther away is ignored
    static constexpr float HIT_IFRAMES = 0.9f;             // s after a shield charge stops a hit
    static constexpr float KNOCKBACK_SPEED = 190.0f;       // px/s, along the hit, of a shield hit
    static constexpr float KNOCKBACK_LIFT = -120.0f;       // px/s
    static constexpr float HURT_ANIM_TIME = 0.35f;         // s of the hurt flash
    static constexpr float CHARIOT_MAX_SPEED = 210.0f;     // px/s the chariot rolls toward
    static constexpr float CHARIOT_ACCEL = 130.0f;         // px/s² toward it
    static constexpr float CHARIOT_BRAKE = 95.0f;          // px/s² while left is held
    static constexpr float CHARIOT_JUMP = -268.0f;         // px/s: a ground jump riding (apex about 36.6 px)
    static constexpr float CHARIOT_IFRAMES = 1.1f;         // s after the chariot takes a hit or is wrecked
    static constexpr float CHARIOT_HIT_SLOWDOWN = 0.45f;   // of the run kept when the chariot is hit
    static constexpr float CHARIOT_MOUNT_IFRAMES = 0.4f;   // s, at least, on mounting
    static constexpr float CHARIOT_WRECK_SLOWDOWN = 0.3f;  // of the run kept by a wreck
    static constexpr float CHARIOT_WRECK_LIFT = -170.0f;   // px/s: thrown up by a wreck
    static constexpr float CHARIOT_WRECK_POWER = 1.6f;     // explosion_spawned's power
    static constexpr float CHARIOT_WRECK_DB = 3.0f;
    static constexpr float CHARIOT_WRECK_FPS = 13.0f;
    static constexpr float REVIVE_IFRAMES = 2.0f;  // s after a promotion

    struct Strip {
        std::string_view name;
        int frames;
        float fps;
        bool loop;
        bool optional;  // built only when the rig has the file
    };
    // "assets/sprites/heroes/<rig>_<name>_<frames>.png"
    static constexpr std::array<Strip, 7> STRIPS = {{
        {"idle", 4, 5.0f, true, false},
        {"run", 8, 8.0f * RUN_SPEED / RUN_STRIDE_PX, true, false},  // ≈ 17.23: one cycle per stride
        {"jump", 2, 6.0f, false, false},                            // two poses: rising and falling
        {"fire", 3, 14.0f, false, false},
        {"hurt", 2, 10.0f, false, false},
        {"death", 4, 10.0f, false, false},
        {"combo", 6, 14.0f, false, true},
    }};
    static std::string strip_path(std::string_view rig, const Strip& strip);

    // Builds the hero's scene in code; it sets itself up when it enters the tree.
    static std::unique_ptr<Player> create();
    // Registers SCENE_PATH with the scene registry (start-up and tests).
    static void register_scene();

    Player();
    ~Player() override;

    // The mission's effects sheet, handed over before the hero enters the mission; without one
    // the hero takes the field with none. Each member reads its own rig's record of it as it
    // takes the field (at the start and at every promotion).
    void set_effects_sheet(std::shared_ptr<const EffectsSheet> sheet) { _sheet = std::move(sheet); }
    // EffectsBearer: the record of the member at the front.
    const MissionEffects& effects() const override { return _effects; }

    int facing = 1;                          // 1 right, -1 left
    engine::Vector2 aim_vector{1.0f, 0.0f};  // the resolved aim, a unit vector

    // DieReceiver. Ignored (no event) while dead, invulnerable, or when `from` lies beyond
    // 288 px. Otherwise `last_killer` takes the tag and player_hit is announced; then the
    // chariot takes the hit while riding, or a shield charge stops a shieldable frontal hit
    // (shield_changed, shield_absorbed), or the front hero dies (a death counted, player_died).
    void die(std::optional<engine::Vector2> from, Shieldable shieldable, std::string_view tag) override;
    bool is_dead() const { return _dead; }
    // Frontal: no source, or a source on the side the hero faces (never one at its own x).
    bool is_frontal(std::optional<engine::Vector2> from) const;
    // The next member of the column takes the body: rig and kit, loadout, passive, then
    // promoted, weapon_changed, shield_changed and grenades_changed; alive and invulnerable for
    // 2 s. The mission runner calls it after placing the body on a floor.
    void revive_as_next() override;
    // ColumnFront: the death tag of the last accepted `die`, "daftar" at first and after a
    // promotion (also when the shield or the chariot turned the hit aside).
    std::string last_killer() const override { return _last_killer; }

    // GrantReceiver: a pickup's effect (PlayerWeapons::grant).
    void grant(std::string_view kind) override { _weapons.grant(*this, kind); }
    // MeleeWielder: the kit's melee tag, "dagger" or "sagaris".
    std::string_view melee_kind() const override { return _weapons.kit().melee_tag; }
    int grenades() const override { return _weapons.grenades(); }
    const std::string& weapon_kind() const { return _weapons.weapon_kind(); }
    int shield_charges() const { return _weapons.shield_charges(); }
    // Touch: the pot drag (a zero direction clears it) and the cancel of a charge.
    void set_pot_drag(engine::Vector2 direction, float strength) override {
        _weapons.set_pot_drag(direction, strength);
    }
    void cancel_pot_charge() override { _weapons.cancel_pot_charge(*this); }
    const PlayerWeapons& weapons() const { return _weapons; }

    // WaterWader: the zones the body is in; it wades while in at least one.
    void enter_water() override;
    void exit_water() override;
    bool is_wading() const { return _wading > 0; }

    // The touch controls' aim: zero clears it, anything else is a fresh touch vector.
    void set_aim_input(engine::Vector2 v) override;

    float float_meter() const { return _float_meter; }  // s left, 0..2 (more with an upgrade)
    // FLOAT_METER_MAX and the float time the member's upgrades add.
    float float_meter_max() const;
    bool is_floating() const { return _floating; }
    int air_jumps_left() const { return _air_jumps; }
    float speed_bonus() const { return _speed_bonus; }
    // s; the reachability probe sets 999 to make the hero immune for its run.
    float invulnerability() const { return _invuln; }
    void set_invulnerability(float seconds) { _invuln = seconds; }
    // World y below which the hero dies: the current level's kill line, else KILL_FLOOR_Y.
    float kill_y() const { return _kill_y; }
    void set_kill_y(float y) { _kill_y = y; }
    const std::string& rig() const { return _rig; }

    // ChariotMountable: ignored while riding or dead. A new chariot at the hero's feet, at
    // least 0.4 s of invulnerability, chariot_mounted.
    void mount_chariot() override;
    // A chariot is attached and still exists. While riding the hero rolls toward 210 px/s,
    // brakes but never reverses, jumps higher, never floats nor jumps in the air nor swings.
    bool is_riding() const;
    Chariot* chariot() const;
    // Wrecks a ridden chariot (the mission runner before the cold half and at the muster);
    // nothing when not riding.
    void retire_chariot();

    bool pot_preview_active() const;
    std::optional<engine::Vector2> pot_predicted_impact() const;

    AimInput& aim() { return _aim; }
    engine::AnimatedSprite2D* sprite() const { return _sprite; }
    engine::Node2D* visual() const { return _visual; }
    engine::Node2D* muzzle() const { return _muzzle; }
    PotPreview* pot_preview() const { return _preview; }

    // Builds the rig's animations from its strips, places the sprite and plays "idle".
    void build_rig(std::string_view rig);
    // The member's passive: `swift` runs 8 % faster; the fight's part is PlayerWeapons'.
    void apply_passive(std::string_view passive);

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void step_aim(const engine::Input& input, float delta);
    void place_muzzle();
    void step_vertical(bool on_floor, bool jump_held, float delta);
    void step_jump(bool on_floor, bool jump_pressed, bool jump_released, float delta);
    void step_animation(float axis);
    void wreck_chariot();
    // The rig's record of the sheet becomes the member's effects.
    void take_effects(std::string_view rig);
    // The invulnerability after a hit the shield or the chariot took: `seconds` and what the
    // upgrades add.
    float after_hit(float seconds) const;

    std::shared_ptr<const EffectsSheet> _sheet;
    MissionEffects _effects;
    AimInput _aim;
    PlayerWeapons _weapons;
    engine::AnimatedSprite2D* _sprite = nullptr;
    engine::Node2D* _visual = nullptr;
    engine::Node2D* _muzzle = nullptr;
    PotPreview* _preview = nullptr;
    std::string _rig = "gordafarid";
    std::string _last_killer = "daftar";

    float _coyote = 0.0f;
    float _jump_buffer = 0.0f;
    int _air_jumps = AIR_JUMPS;
    float _float_meter = FLOAT_METER_MAX;
    bool _floating = false;
    float _shimmer = 0.0f;
    int _wading = 0;
    float _speed_bonus = 1.0f;
    float _invuln = 0.0f;
    bool _dead = false;
    engine::Ref<Chariot> _chariot;  // the ridden chariot; forgotten at its wreck
    float _kill_y = KILL_FLOOR_Y;
};
