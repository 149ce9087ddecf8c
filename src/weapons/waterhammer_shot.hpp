#pragma once
// WaterhammerShot: the water blast of the `waterhammer` weapon. It flies straight, grows and
// fades over its short life, and on entering a hitbox shoves the owner first (the push follows
// only the aim's horizontal part; the lift is always upward), then strikes it by the hit
// protocol with the kind "waterhammer". A solid body spends it without effect.
#include "engine/physics/area_2d.hpp"

class WaterhammerShot : public engine::Area2D {
public:
    static constexpr float SPEED = 300.0f;   // px/s
    static constexpr float LIFETIME = 0.5f;  // s
    static constexpr int DAMAGE = 1;
    static constexpr float SHOVE_SPEED = 400.0f;                 // px/s, times the direction's x
    static constexpr float SHOVE_LIFT = -150.0f;                 // px/s, always upward
    static constexpr float GROWTH = 2.4f;                        // scale gained per second of age
    static constexpr engine::Vector2 CONTACT_BOX{16.0f, 12.0f};  // px at scale 1

    // Makes a blast flying along `dir` from the world point `from` and adds it to `parent` at
    // once; it takes its place when it enters the mission.
    static WaterhammerShot* fire(engine::Node* parent, engine::Vector2 from, engine::Vector2 dir);

    WaterhammerShot();

    engine::Vector2 direction{1.0f, 0.0f};  // unit vector of flight

    float age() const { return _age; }
    bool is_spent() const { return _spent; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw(engine::Canvas& canvas) override;

private:
    void strike_target(engine::Node* target);
    void spend();
    void dress();

    engine::Vector2 _spawn_at;
    float _age = 0.0f;
    bool _spent = false;
};
