#pragma once
// Glandes: a sling stone of the `glandes` weapon. It flies straight and spins, looks PROBE px
// beyond its next step for terrain and ricochets off up to MAX_BOUNCES surfaces; the next
// surface ends it with a spark. It strikes the first hitbox it enters by the hit protocol with
// the kind "arrow" (so seals, cages and jails treat it as an arrow) and shows no spark of its
// own when the hit is blocked.
#include "engine/physics/area_2d.hpp"

class Glandes : public engine::Area2D {
public:
    static constexpr float SPEED = 260.0f;   // px/s
    static constexpr float LIFETIME = 3.0f;  // s
    static constexpr int DAMAGE = 2;
    static constexpr int MAX_BOUNCES = 4;      // ricochets; the fifth surface ends it
    static constexpr float PROBE = 7.0f;       // px looked ahead beyond the step
    static constexpr float SPIN_RATE = 14.0f;  // rad/s
    static constexpr float RADIUS = 4.0f;      // px, the contact circle
    static constexpr float STANDOFF = 2.0f;    // px off the surface after a ricochet
    static constexpr float SPARK_FPS = 18.0f;

    // Makes a stone flying along `dir` from the world point `from` and adds it to `parent` at
    // once; it takes its place when it enters the mission.
    static Glandes* fire(engine::Node* parent, engine::Vector2 from, engine::Vector2 dir);

    Glandes();

    engine::Vector2 direction{1.0f, 0.0f};  // unit vector; changes only at a ricochet

    float age() const { return _age; }
    int bounces() const { return _bounces; }
    bool is_spent() const { return _spent; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw(engine::Canvas& canvas) override;

private:
    void strike_target(engine::Node* target);
    void spend();

    engine::Vector2 _spawn_at;
    float _age = 0.0f;
    int _bounces = 0;
    float _spin = 0.0f;  // rad
    bool _spent = false;
};
