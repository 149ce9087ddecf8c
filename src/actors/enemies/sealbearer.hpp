#pragma once
// Sealbearer: the slow, shielded clergy walker, made from the scene
// "src/actors/enemies/sealbearer". Its seal turns the hero's arrows and sling stones aside
// from the front until the first melee strike breaks it (a 1 s stun; from then on everything
// hurts it). It walks toward the hero and, with the hero close in front, winds up a 12-step
// tell and bashes, killing the hero if still within reach. It sleeps while the hero is more
// than ACTIVE_RANGE away horizontally. Worth 400 points; it bursts into dark shards and drops
// a pickup three times in four, always the same for the same spawn x.
//
// Set before it enters the mission: its position; `hp` may be raised afterwards (an elite
// has 10).
#include <memory>

#include "engine/core/random.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"

namespace engine {
class AnimatedSprite2D;
}

class Sealbearer : public engine::CharacterBody2D, public HitTaker, public HitTakerEx, public Sleeper {
public:
    static constexpr const char* SCENE_PATH = "src/actors/enemies/sealbearer";
    static constexpr const char* RIG = "sealbearer";
    static constexpr const char* STRIP_PREFIX = "assets/sprites/clergy/sealbearer_";

    static constexpr float GRAVITY = 980.0f;      // px/s²
    static constexpr float WALK_SPEED = 34.0f;    // px/s
    static constexpr float TURN_DEADZONE = 6.0f;  // px, horizontal: a hero this close does not turn it
    static constexpr float BASH_RANGE = 24.0f;    // px, horizontal: a tell starts inside this
    static constexpr float BASH_REACH_X = 30.0f;  // px: the bash kills inside this...
    static constexpr float BASH_REACH_Y = 22.0f;  // px: ...and this
    static constexpr int TELL_FRAMES = 12;        // physics steps of wind-up
    static constexpr int TELL_BLINK = 3;          // steps per green or white blink of the tell
    static constexpr float BASH_RECOVER = 0.7f;   // s without a new tell after a bash
    static constexpr float STUN_TIME = 1.0f;      // s, when the seal breaks
    static constexpr int MAX_HP = 4;
    static constexpr float ACTIVE_RANGE = 290.0f;  // px, horizontal: it sleeps beyond this
    static constexpr float DROP_CHANCE = 0.75f;
    static constexpr float BLOCK_FLASH = 0.18f;  // s the block strip holds the walk strip off
    static constexpr engine::Color FLASH{1.7f, 1.6f, 1.6f};
    static constexpr double FLASH_TIME = 0.12;  // s
    static constexpr int SHARDS = 6;
    static constexpr engine::Vector2 DROP_LIFT{0.0f, -8.0f};   // px
    static constexpr engine::Vector2 DROP_TOSS{0.0f, -70.0f};  // px/s
    static constexpr double DEATH_DELAY = 0.32;                // s before the fade
    static constexpr double DEATH_FADE = 0.3;                  // s
    static constexpr int POINTS = 400;

    static std::unique_ptr<Sealbearer> create();
    static void register_scene();
    // From the registered scene; falls back to create() when the scene is not registered.
    static std::unique_ptr<Sealbearer> instantiate();

    Sealbearer();

    int hp = MAX_HP;
    int facing = -1;  // -1 west, +1 east: the seal's front and the way it walks

    // HitTakerEx: "melee" breaks a whole seal without damage, else deals it; "arrow" from in
    // front of a whole seal (the source's side equals `facing`; exactly above is not in front)
    // is blocked and answers true, unless the hero's effects take a hit off seals: then that
    // shot breaks it, without damage, as a blow does. Everything else deals its damage. False
    // while dying.
    bool take_hit_ex(int damage, engine::Vector2 from, HitKind kind) override;
    // HitTaker: deals the damage whatever the seal; nothing while dying.
    void take_hit(int damage) override;
    // Sleeper: while its sleep would hold it where it stands (at rest on a fixed floor, not
    // stunned or dying); it wakes with its block flash run down.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

    // Sealed and not dying: read by the play bot.
    bool is_sealed() const { return _sealed && !_dying; }
    bool is_dying() const { return _dying; }
    bool is_stunned() const { return _stun > 0.0f; }
    int tell() const { return _tell; }           // steps left of a wind-up, 0 when none
    float recovery() const { return _recover; }  // s
    float block_flash() const { return _block_flash; }
    engine::Node2D* visual() const { return _visual; }
    engine::AnimatedSprite2D* sprite() const { return _sprite; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void bash(engine::Node2D& hero);
    void break_seal();
    void hurt(int damage);
    void play_if_other(const char* animation);
    void die();

    engine::Node2D* _visual = nullptr;
    engine::AnimatedSprite2D* _sprite = nullptr;
    engine::Random _random;
    KillRecord _last_kind;
    bool _sealed = true;
    bool _dying = false;
    float _stun = 0.0f;
    int _tell = 0;
    float _recover = 0.0f;
    float _block_flash = 0.0f;
};
