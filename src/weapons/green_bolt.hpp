#pragma once
// GreenBolt: the hostile clergy's one projectile, a small green bolt of light, made from the
// scene "src/weapons/green_bolt". Straight (`arc_gravity` 0: the caster's shot, the warden's
// fan) it flies along `direction` at `speed`; as a mortar (`arc_gravity` above 0: the lobber)
// it falls from the `velocity` its shooter gave it (see lob_velocity). It touches no
// damageable: it kills the hero through `die`, and a mortar that lands leaves a hostile pool.
// Bodies other than the hero are passed through while it is younger than ARM_TIME.
//
// The shooter makes one from the scene (instantiate()), sets its fields, adds it under its own
// parent, then places it at its muzzle.
#include <memory>

#include "engine/physics/area_2d.hpp"

class GreenBolt : public engine::Area2D {
public:
    static constexpr const char* SCENE_PATH = "src/weapons/green_bolt";
    static constexpr float SPEED = 150.0f;             // px/s, the default `speed`
    static constexpr float LIFETIME = 3.0f;            // s
    static constexpr float ARM_TIME = 0.12f;           // s
    static constexpr float CULL_RANGE = 320.0f;        // px from the hero
    static constexpr float LOB_TIME_MIN = 0.55f;       // s of flight, a near target
    static constexpr float LOB_TIME_MAX = 1.5f;        // s, a far one
    static constexpr float GROUND_PROBE_UP = 6.0f;     // px above a landing mortar
    static constexpr float GROUND_PROBE_DOWN = 34.0f;  // px below it
    static constexpr float RADIUS = 3.0f;              // px, the contact circle
    static constexpr const char* STRIP = "assets/sprites/fx/green_bolt_2.png";
    static constexpr const char* ANIMATION = "fly";
    static constexpr int STRIP_FRAMES = 2;
    static constexpr float STRIP_FPS = 10.0f;

    // The scene: the area on no layer reporting solid bodies (1) and the hero's body (2), with
    // the animated `Sprite` and the contact circle.
    static std::unique_ptr<GreenBolt> create();
    static void register_scene();
    // From the registered scene; falls back to create() when the scene is not registered.
    static std::unique_ptr<GreenBolt> instantiate();

    // The launch velocity (px/s) of a mortar that reaches `target` from `from` (world px) under
    // the downward `gravity` (px/s²): flight time |dx| / SPEED, kept within 0.55 .. 1.5 s.
    static engine::Vector2 lob_velocity(engine::Vector2 from, engine::Vector2 target, float gravity);

    GreenBolt();

    engine::Vector2 direction{-1.0f, 0.0f};  // unit vector of a straight bolt
    float speed = SPEED;                     // px/s
    float arc_gravity = 0.0f;                // px/s²; above 0 makes a mortar
    engine::Vector2 velocity;                // px/s

    bool is_mortar() const { return arc_gravity > 0.0f; }
    float age() const { return _age; }
    bool is_spent() const { return _spent; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void touched(engine::PhysicsBody2D* body);
    void spend();

    float _age = 0.0f;
    bool _spent = false;
};
