#pragma once
// Small worlds for the physics tests: a level node with one terrain body, and walkers that
// fall and move like the game's actors.
#include <functional>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/static_body_2d.hpp"

namespace physics_test {

using namespace engine;

inline constexpr double TICK = 1.0 / 60.0;
inline constexpr float GRAVITY = 980.0f;  // px/s²

// Gravity like the hero: `ALWAYS` pulls every step, `AIRBORNE` only while off the floor.
enum class Fall { ALWAYS, AIRBORNE, NONE };

class Walker : public CharacterBody2D {
public:
    Walker(Fall fall, Vector2 size) : CharacterBody2D("Walker"), _fall(fall) {
        shape = add_shape(Shape2D::rectangle(size), {}, "Collision");
    }
    CollisionShape2D* shape = nullptr;
    float run = 0.0f;  // px/s, horizontal velocity set every step
    std::function<void(Walker&)> before_move;
    int steps = 0;
    int floor_steps = 0;

protected:
    void _physics_process(double delta) override {
        velocity.x = run;
        if (_fall == Fall::ALWAYS || (_fall == Fall::AIRBORNE && !is_on_floor()))
            velocity.y += GRAVITY * static_cast<float>(delta);
        if (before_move) before_move(*this);
        move_and_slide();
        ++steps;
        floor_steps += is_on_floor() ? 1 : 0;
    }

private:
    Fall _fall;
};

// A body moved by code each step by a fixed velocity (px/s).
class Mover : public AnimatableBody2D {
public:
    explicit Mover(Vector2 v) : AnimatableBody2D("Mover"), speed(v) {}
    Vector2 speed;

protected:
    void _physics_process(double delta) override { translate(speed * static_cast<float>(delta)); }
};

struct Fixture {
    SceneTree tree;
    Node2D* level = nullptr;
    StaticBody2D* terrain = nullptr;

    Fixture() {
        level = tree.root()->make_child<Node2D>("Level");
        terrain = level->make_child<StaticBody2D>("Terrain");
    }
    PhysicsWorld& world() { return tree.ext<PhysicsWorld>(); }
    // A solid rectangle given by its top-left corner and size (px).
    CollisionShape2D* solid(Rect2 r) { return terrain->add_shape(Shape2D::rectangle(r.size), r.center()); }
    Walker* walker(Vector2 at, Fall fall = Fall::ALWAYS, Vector2 size = {16.0f, 38.0f}) {
        auto w = std::make_unique<Walker>(fall, size);
        w->set_position(at);
        return level->add_child(std::move(w));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tree.physics_step(TICK);
            tree.flush_end_of_frame();
        }
    }
};

inline float bottom(const CharacterBody2D* b, float half_height = 19.0f) {
    return b->global_position().y + half_height;
}

}  // namespace physics_test
