#pragma once
// RigidBody2D: a light simulated body for debris (shards, chips). It falls under the world's
// gravity × gravity_scale, bounces off static and animatable bodies on its mask's layers
// (nothing else: it never meets characters, areas or other debris, and nothing is stopped by
// it), loses speed along a surface to friction, spins freely in the air and settles: resting
// on a floor slower than SLEEP_SPEED for SLEEP_TIME it falls asleep, and wakes when its
// floor goes. Its rotation is drawn only; it collides as the box of its shapes.
// The world moves it after every node's physics step.
#include "engine/physics/collision_object_2d.hpp"

namespace engine {

class RigidBody2D : public PhysicsBody2D {
public:
    static constexpr float SLEEP_SPEED = 4.0f;  // px/s
    static constexpr float SLEEP_TIME = 0.25f;  // s
    static constexpr float REST_SPEED = 20.0f;  // px/s: a slower impact does not bounce

    RigidBody2D() : PhysicsBody2D(BodyKind::RIGID, "RigidBody2D") {}
    explicit RigidBody2D(std::string name) : PhysicsBody2D(BodyKind::RIGID, std::move(name)) {}

    Vector2 linear_velocity() const { return _velocity; }  // px/s
    void set_linear_velocity(Vector2 v) {
        _velocity = v;
        _sleeping = false;
    }
    float angular_velocity() const { return _spin; }  // rad/s, clockwise on screen
    void set_angular_velocity(float w) {
        _spin = w;
        _sleeping = false;
    }

    float gravity_scale() const { return _gravity_scale; }
    void set_gravity_scale(float s) { _gravity_scale = s; }
    // Share of the speed into a surface given back (0: none, 1: all).
    float bounce() const { return _bounce; }
    void set_bounce(float b) { _bounce = std::clamp(b, 0.0f, 1.0f); }
    // Coulomb friction: along a surface the speed drops by up to friction × the impact speed.
    float friction() const { return _friction; }
    void set_friction(float f) { _friction = f < 0.0f ? 0.0f : f; }

    bool is_sleeping() const { return _sleeping; }
    void set_sleeping(bool s);
    bool can_sleep() const { return _can_sleep; }
    void set_can_sleep(bool c) { _can_sleep = c; }

private:
    friend class PhysicsWorld;
    Vector2 _velocity;
    float _spin = 0.0f;
    float _gravity_scale = 1.0f;
    float _bounce = 0.0f;
    float _friction = 1.0f;
    bool _sleeping = false;
    bool _can_sleep = true;
    float _rest_time = 0.0f;
};

}  // namespace engine
