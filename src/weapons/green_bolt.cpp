/*
 * Drives a projectile that flies either straight or on a falling arc, chosen by whether
 * `arc_gravity` is above zero. The physics step moves and ages it, while contacts arrive through
 * the body_entered signal connected in _ready. Hitting the hero, landing, growing too old and
 * straying too far from the hero all end in spend(), whose `_spent` flag makes later steps and
 * contacts do nothing. The shooter's fields must be set before the node enters the tree, because
 * _ready reads them.
 */
#include "src/weapons/green_bolt.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/sprite_strips.hpp"
#include "src/weapons/naphtha_pool.hpp"

using engine::Vector2;

std::unique_ptr<GreenBolt> GreenBolt::create() {
    auto bolt = std::make_unique<GreenBolt>();
    bolt->set_collision_layer(0);
    bolt->set_collision_mask(CollisionLayers::TERRAIN | CollisionLayers::PLAYER);
    bolt->add_shape(engine::Shape2D::circle(RADIUS), {}, "Contact");
    auto frames = std::make_shared<engine::SpriteFrames>();
    SpriteStrips::add_strip(*frames, ANIMATION, STRIP, STRIP_FRAMES, STRIP_FPS, true);
    auto* sprite = bolt->make_child<engine::AnimatedSprite2D>();
    sprite->set_name("Sprite");
    sprite->set_sprite_frames(std::move(frames));
    sprite->play(ANIMATION);
    return bolt;
}

void GreenBolt::register_scene() {
    engine::SceneRegistry::register_scene(SCENE_PATH,
                                          [](const std::string&) -> std::unique_ptr<engine::Node> { return create(); });
}

std::unique_ptr<GreenBolt> GreenBolt::instantiate() {
    std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(SCENE_PATH);
    if (auto* bolt = dynamic_cast<GreenBolt*>(made.get())) {
        // Ownership moves only once the cast has succeeded. A null or differently typed node stays
        // with `made`, which disposes of it, and create() answers instead.
        made.release();
        return std::unique_ptr<GreenBolt>(bolt);
    }
    return create();
}

Vector2 GreenBolt::lob_velocity(Vector2 from, Vector2 target, float gravity) {
    const Vector2 d = target - from;
    // With dx = 90, t is 90 / 150 = 0.6 s; under gravity 500 and level ground the result is {150,
    // -150}. With dx = 0 the lower bound gives t = 0.55, which also keeps the divisions below from
    // dividing by zero.
    const float t = std::clamp(std::fabs(d.x) / SPEED, LOB_TIME_MIN, LOB_TIME_MAX);
    return {d.x / t, (d.y - 0.5f * gravity * t * t) / t};
}

GreenBolt::GreenBolt() : engine::Area2D("GreenBolt") {}

void GreenBolt::_ready() {
    add_to_group(Groups::ENEMY_PROJECTILES);
    if (!is_mortar()) velocity = direction * speed;
    set_rotation(velocity.angle());
    body_entered.connect(this, [this](engine::PhysicsBody2D* body) { touched(body); });
}

void GreenBolt::_physics_process(double delta) {
    if (_spent) return;
    const float dt = static_cast<float>(delta);
    velocity.y += arc_gravity * dt;
    translate(velocity * dt);
    if (is_mortar()) set_rotation(velocity.angle());
    _age += dt;
    if (_age > LIFETIME) {
        spend();
        return;
    }
    if (auto* hero = dynamic_cast<engine::Node2D*>(tree()->first_in_group(Groups::PLAYER)))
        if (hero->global_position().distance_to(global_position()) > CULL_RANGE) spend();
}

void GreenBolt::touched(engine::PhysicsBody2D* body) {
    if (_spent || !body) return;
    const Vector2 at = global_position();
    if (body->is_in_group(Groups::PLAYER)) {
        // Spent before the kill, so a contact raised while the hero dies returns at the top.
        spend();
        if (auto* hero = answers<DieReceiver>(body))
            hero->die(at, Shieldable::YES, is_mortar() ? DeathTag::GREEN_MORTAR : DeathTag::GREEN_BOLT);
        return;
    }
    if (_age <= ARM_TIME) return;
    spend();
    if (!is_mortar()) return;
    engine::RayQuery ray;
    ray.from = at - Vector2{0.0f, GROUND_PROBE_UP};
    ray.to = at + Vector2{0.0f, GROUND_PROBE_DOWN};
    ray.collision_mask = CollisionLayers::TERRAIN;
    // The probe starts 6 px above the landing point, which can already be within terrain; this
    // lets such a start count as a hit.
    ray.hit_from_inside = true;
    if (auto ground = tree()->ext<engine::PhysicsWorld>().intersect_ray(ray))
        NaphthaPool::ignite(parent(), ground->position, NaphthaPool::Side::HOSTILE);
}

void GreenBolt::spend() {
    _spent = true;
    queue_free();
}
