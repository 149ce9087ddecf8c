/*
 * Moves a short-lived puff whose colour, opacity and size all follow from its age. Entering a
 * hitbox strikes its parent node and then burns the puff out; touching a body or reaching LIFE
 * burns it out directly. All three ways meet in burn_out(), which acts once and may light a pool.
 */
#include "src/weapons/naphtha_flame.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/canvas.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/naphtha_pool.hpp"

using engine::Vector2;

NaphthaFlame::NaphthaFlame() : engine::Area2D("NaphthaFlame") {}

void NaphthaFlame::_ready() {
    set_global_position(_spawn_at);
    set_collision_layer(CollisionLayers::PLAYER_SHOT);
    set_collision_mask(CollisionLayers::TERRAIN | CollisionLayers::HITBOX);
    add_shape(engine::Shape2D::circle(RADIUS), {}, "Contact");
    set_rotation(velocity.angle());
    dress();
    area_entered.connect(this, [this](engine::Area2D* hitbox) { strike_target(hitbox ? hitbox->parent() : nullptr); });
    body_entered.connect(this, [this](engine::PhysicsBody2D*) { burn_out(); });
}

void NaphthaFlame::_physics_process(double delta) {
    if (_spent) return;
    const float dt = static_cast<float>(delta);
    velocity.y += GRAVITY * dt;
    translate(velocity * dt);
    set_rotation(velocity.angle());
    _age += dt;
    dress();
    if (_age >= LIFE) burn_out();
}

// Saffron to flame, 0.7 to 1.8 times its size, fading to half.
void NaphthaFlame::dress() {
    // Halfway through its life, at 0.13 s, t is 0.5: opacity 0.75 and scale 1.25. The clamp holds
    // the last step, which can overshoot LIFE, at the final look.
    const float t = std::clamp(_age / LIFE, 0.0f, 1.0f);
    engine::Color c = Palette::SAFFRON.lerp(Palette::FLAME, t);
    c.a = 1.0f - 0.5f * t;
    set_modulate(c);
    const float s = 0.7f + 1.1f * t;
    set_scale({s, s});
}

void NaphthaFlame::strike_target(engine::Node* target) {
    if (_spent) return;
    strike(target, {DAMAGE, global_position(), HitKind::FIRE});
    burn_out();
}

void NaphthaFlame::burn_out() {
    if (_spent) return;
    _spent = true;
    // The ray, the position and the parent all need the tree. With no terrain within GROUND_PROBE
    // below, the puff goes out without a pool.
    if (ignites && is_inside_tree()) {
        const Vector2 at = global_position();
        engine::RayQuery ray;
        ray.from = at;
        ray.to = at + Vector2{0.0f, GROUND_PROBE};
        ray.collision_mask = CollisionLayers::TERRAIN;
        if (auto floor = tree()->ext<engine::PhysicsWorld>().intersect_ray(ray))
            NaphthaPool::ignite(parent(), floor->position, NaphthaPool::Side::FRIENDLY, pool_time);
    }
    queue_free();
}

void NaphthaFlame::_draw(engine::Canvas& canvas) {
    // Drawn white so that the modulate set in dress() shows as the puff's own colour.
    canvas.draw_polygon({{-4, -3}, {4, -1}, {4, 1}, {-4, 3}}, {engine::Color{1.0f, 1.0f, 1.0f, 1.0f}});
}
