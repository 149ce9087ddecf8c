#pragma once
// Warden: the shrine's hovering cleric, made from the scene "src/actors/enemies/warden" when the
// hero first walks into the shrine of a level without a gate. It stays inside its leash, keeps
// the hero at a middle distance and cycles fan, summons, dash; every attack opens with a
// half-second flare that no hit gets through. Each 6 points of damage it blinks to 150 px from
// the hero on the side it was on. Its death pays 2000 points, drops a shield and a pot bundle,
// sends the enemy death events and `warden_died`, and plays seven blasts under 0.9 s of
// real-time slow motion at time scale 0.35. Nothing in it is random.
//
// The scene (create()): the kinematic body (no layer, no mask: the warden never collides) with
// `Collision`; `Hitbox` (hitbox layer, masking player shots) with `HitShape`; `Visual` holding
// the animated `Sprite`; group "enemies". The effects director finds `Visual` and `Sprite` by
// name. The sweep area is added when the warden enters the mission.
//
// Before adding: set `leash_min`, `leash_max` (world x, px) and the position (the warden
// marker's top centre). The warden's parent is the mission root, standing at the world origin.
#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"

namespace engine {
class AnimatedSprite2D;
class Area2D;
class Tween;
}  // namespace engine

class Warden : public engine::CharacterBody2D, public HitTaker, public HitTakerEx {
public:
    static constexpr const char* SCENE_PATH = "src/actors/enemies/warden";
    static constexpr const char* ARCHETYPE = "warden";

    enum class Phase { REPOSITION = 0, FAN = 1, SUMMON = 2, DASH = 3 };

    static constexpr int MAX_HP = 26;
    static constexpr int POINTS = 2000;
    static constexpr float PHASE_FLARE = 0.5f;          // s at the start of every attack
    static constexpr float FLARE_BLINK_PERIOD = 0.12f;  // s: BONE over its upper half, VIOLET below
    static constexpr float HOVER_AMPLITUDE = 5.0f;      // px
    static constexpr float HOVER_RATE = 1.6f;           // rad/s
    static constexpr float STRAFE_SPEED = 46.0f;        // px/s while repositioning
    static constexpr float HOLD_MIN = 86.0f;            // px: closer than this, drift away
    static constexpr float HOLD_MAX = 150.0f;           // px: farther than this, drift closer
    static constexpr float REPOSITION_TIME = 1.1f;      // s after a fan or summons
    static constexpr float REPOSITION_AFTER_BLINK = 0.66f;
    static constexpr float REPOSITION_AFTER_DASH = 1.7f;
    static constexpr int FAN_TELL = 12;  // physics steps after the flare
    static constexpr int SUMMON_TELL = 18;
    static constexpr int DASH_TELL = 36;
    static constexpr int TELL_PULSE_STEPS = 3;     // the tell's colour changes every 3 steps
    static constexpr float TELL_BACKSTEP = 12.0f;  // px/s during a fan or summons tell
    static constexpr int FAN_BOLTS = 3;
    static constexpr float FAN_SPREAD_DEGREES = 21.0f;
    static constexpr float BOLT_SPEED = 170.0f;                     // px/s
    static constexpr float BOLT_RISE = 6.0f;                        // px above the origin the bolts leave from
    static constexpr int MAX_SUMMONS = 2;                           // per fight
    static constexpr int SUMMON_COUNT = 2;                          // acolytes per summons
    static constexpr engine::Vector2 SUMMON_OFFSET{44.0f, -18.0f};  // px; x mirrored for the second
    static constexpr int BLINK_AFTER_DAMAGE = 6;
    static constexpr float BLINK_TIME = 0.44f;         // s: fade out, move, fade in
    static constexpr float BLINK_DISTANCE = HOLD_MAX;  // px from the hero where it reappears
    static constexpr float DASH_SPEED = 330.0f;        // px/s
    static constexpr float DASH_TIME = 0.62f;          // s
    static constexpr float DASH_RECOIL = 34.0f;        // px/s back-step during the dash tell
    static constexpr float DASH_SWEEP_DB = 3.0f;
    static constexpr engine::Vector2 SWEEP_SIZE{40.0f, 66.0f};  // px, centred on the origin
    static constexpr int CASCADE_COUNT = 7;
    static constexpr float CASCADE_STEP = 0.11f;  // s of real time between blasts
    static constexpr float CASCADE_POWER = 1.4f;
    static constexpr float SLOWMO_SCALE = 0.35f;
    static constexpr float SLOWMO_TIME = 0.9f;     // s of real time
    static constexpr float HIT_FLASH_TIME = 0.1f;  // s back to white
    static constexpr engine::Color HIT_FLASH{1.8f, 1.7f, 1.7f};
    static constexpr float DEATH_FADE_DELAY = 0.5f;  // s of game time
    static constexpr float DEATH_FADE_TIME = 0.6f;
    static constexpr float DEATH_RISE = 30.0f;                   // px
    static constexpr engine::Vector2 SHIELD_TOSS{0.0f, -80.0f};  // px/s
    static constexpr engine::Vector2 POTS_OFFSET{18.0f, 0.0f};   // px right of the shield
    static constexpr engine::Vector2 POTS_TOSS{40.0f, -80.0f};

    static constexpr const char* EXPLOSION_STRIP = "assets/sprites/fx/explosion_6.png";
    static constexpr int EXPLOSION_FRAMES = 6;
    static constexpr float EXPLOSION_FPS = 13.0f;

    struct Strip {
        const char* name;
        int frames;
        float fps;
        bool loop;
    };
    // "assets/sprites/clergy/<boss id>_<name>_<frames>.png"
    static constexpr Strip STRIPS[] = {
        {"idle", 2, 4.0f, true},    {"cast", 3, 8.0f, false},  {"summon", 2, 6.0f, false},
        {"sweep", 3, 10.0f, false}, {"death", 4, 8.0f, false},
    };
    static std::string strip_path(std::string_view boss_id, const Strip& strip);

    // The seven blast points of the death cascade, relative to where the warden died: x from
    // -30 to +30 px in steps of 10 along a shallow arch (y -11 at the ends, -26 in the middle).
    static engine::Vector2 cascade_offset(int i);

    // Builds the warden's scene in code; it sets itself up when it enters the tree.
    static std::unique_ptr<Warden> create();
    static void register_scene();

    Warden();
    ~Warden() override;

    float leash_min = 0.0f;  // world x bounds of every move, px
    float leash_max = 0.0f;
    std::string boss_id = "warden";  // names the strips; sent with boss_spawned

    int hp() const { return _hp; }
    Phase phase() const { return _phase; }
    bool is_dying() const { return _dying; }
    bool is_flaring() const { return _flare > 0.0f; }
    bool is_blinking() const { return _blink > 0.0f; }
    bool is_dashing() const { return _dash > 0.0f; }
    int summons_used() const { return _summons; }
    int damage_since_blink() const { return _since_blink; }
    float phase_timer() const { return _timer; }
    HitKind last_hit_kind() const { return _kill.kind(); }
    engine::Node2D* visual() const { return _visual; }
    engine::AnimatedSprite2D* sprite() const { return _sprite; }
    engine::Area2D* hitbox() const { return _hitbox; }
    engine::Area2D* sweep_area() const { return _sweep; }

    // HitTakerEx: records the kind (even when the hit is then ignored), applies take_hit and
    // never blocks.
    bool take_hit_ex(int damage, engine::Vector2 from, HitKind kind) override;
    // HitTaker: ignored while dying, blinking or flaring; else damage, a flash, maybe a blink
    // or the death.
    void take_hit(int damage) override;

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void build_strips();
    void build_sweep_area();
    void move_x(float dx);
    void face(float hero_x);
    void apply_hover();
    void reposition(float hero_x, float dt);
    void begin_attack();
    void run_flare(float dt);
    void run_tell(engine::Node2D& hero, float dt);
    void run_dash_tell(float hero_x, float dt);
    void run_dash(float dt);
    void end_dash();
    void fire_fan(engine::Vector2 hero_at);
    void summon();
    void start_blink();
    void run_blink(float hero_x, float dt);
    void flash();
    void die();
    void start_cascade(engine::Vector2 at);
    void start_slow_motion();
    void pulse(int remaining);
    void tint(engine::Color c);

    int _hp = MAX_HP;
    Phase _phase = Phase::REPOSITION;
    float _timer = REPOSITION_TIME;
    int _tell = 0;
    int _rotation = -1;
    int _summons = 0;
    int _since_blink = 0;
    float _flare = 0.0f;
    float _blink = 0.0f;
    bool _blink_moved = false;
    int _dash_dir = 1;
    float _dash = 0.0f;
    float _elapsed = 0.0f;
    float _hover_base = 0.0f;
    bool _dying = false;
    KillRecord _kill;

    engine::Node2D* _visual = nullptr;
    engine::AnimatedSprite2D* _sprite = nullptr;
    engine::Area2D* _hitbox = nullptr;
    engine::Area2D* _sweep = nullptr;
    engine::Ref<engine::Tween> _flash;
};
