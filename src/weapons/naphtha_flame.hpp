#pragma once
// NaphthaFlame: one puff of the naphtha weapon's spray. It sinks slowly, swells and fades over
// LIFE, burns the first hitbox it enters by the hit protocol with the kind "fire" (it does not
// spare "fireproof") and burns out on it, on a solid body or at the end of its life. A puff
// marked `ignites` lights a friendly pool on the floor below where it burns out.
#include "engine/physics/area_2d.hpp"

class NaphthaFlame : public engine::Area2D {
public:
    static constexpr float LIFE = 0.26f;      // s
    static constexpr float GRAVITY = 130.0f;  // px/s²
    static constexpr int DAMAGE = 2;
    static constexpr float GROUND_PROBE = 44.0f;  // px below the puff an igniter looks for floor
    static constexpr float RADIUS = 5.0f;         // px, the contact circle

    NaphthaFlame();

    engine::Vector2 velocity{1.0f, 0.0f};  // px/s
    bool ignites = false;
    float pool_time = 1.0f;  // factor on the life of the pool it lights

    // The world point it starts from; it moves there when it enters the mission.
    void set_spawn_at(engine::Vector2 at) { _spawn_at = at; }
    float age() const { return _age; }
    bool is_spent() const { return _spent; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw(engine::Canvas& canvas) override;

private:
    void dress();
    void strike_target(engine::Node* target);
    void burn_out();

    engine::Vector2 _spawn_at;
    float _age = 0.0f;
    bool _spent = false;
};
