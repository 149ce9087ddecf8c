#pragma once
// Caster: the hovering priest of the clergy, made from the scene "src/actors/enemies/caster".
// It floats at its spawn height, leashed within LEASH of its spawn x, keeps between HOLD_MIN
// and HOLD_MAX from the hero horizontally, hops aside from arrows, and after a 12-step tell
// casts a green bolt at the hero. A `scribe` casts no bolts: it draws a thin green line to
// where the hero stands, thickens it for BEAM_TELL and fires a beam along it that kills the
// hero within BEAM_WIDTH of the line. A caster in a choir (`choir_member`) starts no bolt cast
// of its own: its choir's volleys call begin_cast. Everything waits while the hero is more
// than ACTIVE_RANGE away horizontally. It takes hits by the hit protocol, never blocks, and
// is worth 300 points.
//
// Set before it enters the mission: its position and `scribe`; `hp` may be raised afterwards
// (an elite scribe has 10). It moves by setting its position, never by slide.
#include <memory>
#include <string>

#include "engine/core/random.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"

namespace engine {
class AnimatedSprite2D;
class Line2D;
}  // namespace engine

class Caster : public engine::CharacterBody2D, public HitTaker, public HitTakerEx, public Sleeper {
public:
    static constexpr const char* SCENE_PATH = "src/actors/enemies/caster";
    static constexpr const char* RIG = "caster";
    static constexpr const char* STRIP_PREFIX = "assets/sprites/clergy/caster_";

    static constexpr float ACTIVE_RANGE = 290.0f;      // px, horizontal: beyond it only the hover runs
    static constexpr float HOVER_AMPLITUDE = 4.0f;     // px
    static constexpr float HOVER_RATE = 2.0f;          // rad/s
    static constexpr float HOLD_MIN = 104.0f;          // px: it backs off inside this
    static constexpr float HOLD_MAX = 150.0f;          // px: it closes in beyond this
    static constexpr float STRAFE_SPEED = 34.0f;       // px/s
    static constexpr float LEASH = 64.0f;              // px from the spawn x
    static constexpr float RANGE = 168.0f;             // px, horizontal: a bolt cast of its own
    static constexpr int TELL_FRAMES = 12;             // physics steps before a bolt
    static constexpr float FIRE_COOLDOWN = 2.2f;       // s after a bolt
    static constexpr float FIRST_COOLDOWN_MIN = 1.0f;  // s: the first cool-down is 1.0 + 1.6 × a draw
    static constexpr float FIRST_COOLDOWN_SPREAD = 1.6f;
    static constexpr float DODGE_WATCH_X = 62.0f;   // px
    static constexpr float DODGE_WATCH_Y = 15.0f;   // px
    static constexpr float DODGE_MIN_DIR_X = 0.3f;  // steeper arrows are not dodged
    static constexpr float DODGE_TIME = 0.42f;      // s
    static constexpr float DODGE_HEIGHT = 22.0f;    // px
    static constexpr float DODGE_COOLDOWN = 0.8f;   // s from one hop's start to the next
    static constexpr float DODGE_UP_CHANCE = 0.7f;
    static constexpr float BEAM_RANGE = 260.0f;   // px, straight-line: a telegraph may start
    static constexpr float BEAM_TELL = 0.7f;      // s from the line to the beam
    static constexpr float BEAM_FLASH = 0.14f;    // s
    static constexpr float BEAM_WIDTH = 7.0f;     // px from the line: the beam kills
    static constexpr float BEAM_COOLDOWN = 2.8f;  // s of rest after the flash
    static constexpr float BOLT_DROP = 4.0f;      // px: a bolt leaves below the origin
    static constexpr float DROP_CHANCE = 0.4f;
    static constexpr engine::Vector2 DROP_TOSS{0.0f, -40.0f};  // px/s
    static constexpr double DEATH_TIME = 0.3;                  // s: the death strip's length
    static constexpr int POINTS = 300;
    static constexpr int MAX_HP = 2;

    static std::unique_ptr<Caster> create();
    static void register_scene();
    // From the registered scene; falls back to create() when the scene is not registered.
    static std::unique_ptr<Caster> instantiate();

    Caster();

    bool scribe = false;
    bool choir_member = false;
    int hp = MAX_HP;

    // A choir takes it in: no bolt cast of its own from now on, and the first volley finds the
    // cool-down over.
    void join_choir();
    // A volley's call. False while dying or in a tell. A scribe has its cool-down cleared and
    // answers true; a bolt caster answers false while its cool-down runs, else starts its tell.
    bool begin_cast();
    bool is_dying() const { return _dying; }

    // HitTaker: ignored while dying; at 0 hit points or below it dies.
    void take_hit(int damage) override;
    // HitTakerEx: records the kind, then as take_hit. Never blocks.
    bool take_hit_ex(int damage, engine::Vector2 from, HitKind kind) override;
    // Sleeper: while it would only hover (not dying, no hop under way); it wakes with its clock
    // and dodge cool-down run on, hovering where it would be.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

    int tell() const { return _tell; }            // physics steps left
    float cooldown() const { return _cooldown; }  // s: to the next bolt or telegraph
    bool is_dodging() const { return _dodge_left > 0.0f; }
    float dodge_direction() const { return _dodge_dir; }  // -1 up, +1 down
    bool is_telegraphing() const { return _telegraph > 0.0f; }
    bool is_flashing() const { return _flash > 0.0f; }
    engine::Vector2 beam_target() const { return _target; }
    engine::Vector2 spawn_point() const { return {_spawn_x, _spawn_y}; }
    engine::Line2D* beam_line() const { return _line; }
    engine::AnimatedSprite2D* sprite() const { return _sprite; }
    engine::Node2D* visual() const { return _visual; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void face(float dx);
    void strafe(float dx, float dt);
    void maybe_dodge();
    void hover(float dt);
    void beam_step(engine::Node2D& hero, float dt);
    void telegraph(engine::Vector2 target);
    void fire_beam(engine::Node2D& hero);
    void shoot(engine::Vector2 at);
    void show(const char* animation, int from_frame = -1);
    void die();

    engine::Node2D* _visual = nullptr;
    engine::AnimatedSprite2D* _sprite = nullptr;
    engine::Line2D* _line = nullptr;
    engine::Random _random;
    KillRecord _last_kind;
    float _clock = 0.0f;
    float _cooldown = 0.0f;
    int _tell = 0;
    bool _dying = false;
    float _spawn_x = 0.0f;
    float _spawn_y = 0.0f;
    float _dodge_left = 0.0f;
    float _dodge_dir = -1.0f;
    float _dodge_cooldown = 0.0f;
    float _telegraph = 0.0f;
    float _flash = 0.0f;
    engine::Vector2 _target;
};
