/*
 * Moves a spinning stone and finds its contacts in two separate ways: terrain by a ray cast ahead
 * in _physics_process(), hitboxes by the area signal, which calls strike_target(). fire() stores
 * the start point and _ready() applies it. Whichever end comes first, age, terrain or a hitbox,
 * calls spend(), and _spent then stops the rest.
 */
#include "src/weapons/glandes.hpp"

#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/canvas.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/fight_outlets.hpp"

using engine::Vector2;

namespace {
constexpr float RICOCHET_DB = -8.0f;
constexpr float RICOCHET_PITCH = 1.4f;
}  // namespace

Glandes* Glandes::fire(engine::Node* parent, Vector2 from, Vector2 dir) {
    if (!parent) return nullptr;
    auto stone = std::make_unique<Glandes>();
    stone->direction = dir;
    stone->_spawn_at = from;
    return parent->add_child(std::move(stone));
}

Glandes::Glandes() : engine::Area2D("Glandes") {}

void Glandes::_ready() {
    set_global_position(_spawn_at);
    add_to_group(Groups::PLAYER_PROJECTILES);
    set_collision_layer(CollisionLayers::PLAYER_SHOT);
    set_collision_mask(CollisionLayers::HITBOX);
    add_shape(engine::Shape2D::circle(RADIUS), {}, "Contact");
    area_entered.connect(this, [this](engine::Area2D* hitbox) { strike_target(hitbox ? hitbox->parent() : nullptr); });
}

void Glandes::_physics_process(double delta) {
    if (_spent) return;
    const float dt = static_cast<float>(delta);
    _age += dt;
    if (_age > LIFETIME) {
        spend();
        return;
    }
    _spin += SPIN_RATE * dt;
    set_rotation(_spin);

    const Vector2 at = global_position();
    const Vector2 step = direction * SPEED * dt;
    engine::RayQuery ray;
    ray.from = at;
    // At 60 steps a second a step is about 4.3 px, so the ray reaches about 11.3 px.
    ray.to = at + step + direction * PROBE;
    ray.collision_mask = CollisionLayers::TERRAIN;
    ray.hit_from_inside = true;  // a stone loosed with the sling's mouth in a wall strikes that wall
    const auto hit = tree()->ext<engine::PhysicsWorld>().intersect_ray(ray);
    if (!hit) {
        translate(step);
        return;
    }
    // A zero normal means the ray began inside the wall, so there is no side to bounce from; that
    // case ends the stone without counting a bounce.
    const bool inside = hit->normal.x == 0.0f && hit->normal.y == 0.0f;
    if (inside || ++_bounces > MAX_BOUNCES) {
        FightOutlets::one_shot(parent(), Arrow::SPARK_STRIP, Arrow::SPARK_FRAMES, SPARK_FPS, at);
        spend();
        return;
    }
    const Vector2 n = hit->normal;
    // Mirrors the flight about the normal: (0.6, 0.8) on a floor with n = (0, -1) gives (0.6,
    // -0.8). Normalizing keeps the speed from drifting over several bounces.
    direction = (direction - n * (2.0f * direction.dot(n))).normalized();
    // The gap keeps the next ray from starting in the surface just left.
    set_global_position(hit->position + n * STANDOFF);
    FightOutlets::play("arrow_hit", RICOCHET_DB, RICOCHET_PITCH);
}

void Glandes::strike_target(engine::Node* target) {
    if (_spent) return;
    const Vector2 at = global_position();
    spend();
    strike(target, {DAMAGE, at, HitKind::ARROW});
}

void Glandes::spend() {
    _spent = true;
    queue_free();
}

void Glandes::_draw(engine::Canvas& canvas) {
    canvas.draw_polygon({{-4, -2}, {0, -4}, {4, -2}, {4, 2}, {0, 4}, {-4, 2}}, {Palette::BONE});
    canvas.draw_rect(engine::Rect2{{-4.0f, -1.0f}, {8.0f, 2.0f}}, Palette::LEATHER);
}
