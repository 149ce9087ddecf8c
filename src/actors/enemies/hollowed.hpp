#pragma once
// Hollowed: a captured hero of the column turned against it, made from the scene
// "src/actors/enemies/hollowed": greyed, masked, shambling toward the hero, never attacking. A
// melee strike breaks the mask and frees it: for ALLY_TIME (and the time the hero's upgrades
// add) it follows the hero as a ghostly ally shooting arrows at the nearest enemy, then it joins
// the column (hollowed_joined; the mission runner adds the member). Any other hit damages it, and at 0 hit points it dies as an
// enemy worth 100 points.
//
// Set before it enters the mission: its position and `rig` (which hero's art it wears).
#include <memory>
#include <string>

#include "engine/physics/character_body_2d.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"

namespace engine {
class AnimatedSprite2D;
class Polygon2D;
}  // namespace engine

class Hollowed : public engine::CharacterBody2D, public HitTaker, public HitTakerEx, public Sleeper {
public:
    static constexpr const char* SCENE_PATH = "src/actors/enemies/hollowed";
    static constexpr const char* RIG = "hollowed";
    static constexpr const char* STRIP_DIR = "assets/sprites/heroes/";

    static constexpr float GRAVITY = 980.0f;          // px/s²
    static constexpr float SHAMBLE_SPEED = 22.0f;     // px/s
    static constexpr float ALLY_SPEED_FACTOR = 2.6f;  // the ally walks at 57.2 px/s
    static constexpr float NOTICE_RANGE = 70.0f;      // px, horizontal: it walks toward a closer hero
    static constexpr float STOP_RANGE = 12.0f;        // px, horizontal: and stops this close
    static constexpr float ALLY_FOLLOW = 60.0f;       // px, horizontal: the ally closes in beyond this
    static constexpr int MAX_HP = 2;
    static constexpr float ALLY_TIME = 10.0f;                   // s as an ally before joining the column
    static constexpr float ALLY_INTERVAL = 0.55f;               // s between the ally's arrows
    static constexpr float ALLY_RANGE = 190.0f;                 // px, straight-line: it shoots only closer
    static constexpr engine::Vector2 ARROW_LIFT{0.0f, -12.0f};  // px: its arrows leave above the origin
    static constexpr float ARROW_LEAD = 10.0f;                  // px along the shot
    static constexpr float ALLY_OPACITY = 0.55f;                // the ghost's opacity 0.55 + 0.12 sin(7 t)
    static constexpr float ALLY_FLICKER = 0.12f;
    static constexpr float ALLY_FLICKER_RATE = 7.0f;  // rad/s
    static constexpr engine::Color HOLLOW_TINT{0.44f, 0.43f, 0.48f};
    static constexpr engine::Color FLASH{1.8f, 1.7f, 1.7f};
    static constexpr double FLASH_TIME = 0.1;                   // s
    static constexpr engine::Vector2 SPARK_LIFT{0.0f, -16.0f};  // px
    static constexpr double JOIN_TIME = 0.45;                   // s: fading and rising into the column
    static constexpr float JOIN_RISE = 22.0f;                   // px
    static constexpr double DEATH_DELAY = 0.3;                  // s before the fade
    static constexpr double DEATH_FADE = 0.4;                   // s
    static constexpr int POINTS = 100;

    static std::unique_ptr<Hollowed> create();
    static void register_scene();
    // From the registered scene; falls back to create() when the scene is not registered.
    static std::unique_ptr<Hollowed> instantiate();

    Hollowed();

    std::string rig = "arda";
    int hp = MAX_HP;

    // HitTakerEx: nothing while dying or freed; "melee" frees it, whatever the damage; any other
    // kind is recorded and dealt as take_hit. Never blocks.
    bool take_hit_ex(int damage, engine::Vector2 from, HitKind kind) override;
    // HitTaker: nothing while dying or freed; a flash, and death at 0 hit points or below.
    void take_hit(int damage) override;
    // Sleeper: while it idles masked (not freed or dying, at rest on a fixed floor); it wakes
    // with its clock run on.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

    bool is_freed() const { return _freed; }
    bool is_dying() const { return _dying; }  // also while it joins the column
    float ally_time() const { return _ally_time; }
    float shot_cooldown() const { return _shot_cooldown; }
    engine::Node2D* visual() const { return _visual; }
    engine::AnimatedSprite2D* sprite() const { return _sprite; }
    engine::Polygon2D* mask() const { return _mask; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void ally_step(engine::Vector2 d, float dt);
    void shoot_nearest();
    void face(float dx);
    void show(const char* animation);
    void free_from_mask();
    void join_column();
    void die();

    engine::Node2D* _visual = nullptr;
    engine::AnimatedSprite2D* _sprite = nullptr;
    engine::Polygon2D* _mask = nullptr;
    KillRecord _last_kind;
    float _clock = 0.0f;
    float _ally_time = 0.0f;
    float _shot_cooldown = 0.0f;
    bool _freed = false;
    bool _dying = false;
};
