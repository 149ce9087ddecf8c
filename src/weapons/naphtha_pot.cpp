/*
 * Throws a spinning pot that falls under gravity until terrain contact or its fuse calls burst().
 * The burst shows and announces the explosion, strikes the owners of the hitboxes in range, then
 * probes for floor at three points and lights pools there. throw_pot() only prepares the node; its
 * start position is applied in _ready, once it is in the tree.
 */
#include "src/weapons/naphtha_pot.hpp"

#include <memory>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/canvas.hpp"
#include "services/events.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/deferred_add.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/fight_outlets.hpp"
#include "src/weapons/naphtha_pool.hpp"

using engine::Vector2;

NaphthaPot* NaphthaPot::throw_pot(engine::Node* parent, Vector2 from, int facing, Vector2 velocity) {
    if (!parent) return nullptr;
    auto pot = std::make_unique<NaphthaPot>();
    // A zero velocity stands for "use the default": facing -1 then gives {-150, -220}.
    pot->velocity =
        velocity == Vector2{} ? Vector2{THROW_SPEED.x * static_cast<float>(facing), THROW_SPEED.y} : velocity;
    pot->_spawn_at = from;
    return add_child_at_frame_end(parent, std::move(pot));
}

NaphthaPot::NaphthaPot() : engine::Area2D("NaphthaPot") {}

void NaphthaPot::_ready() {
    set_global_position(_spawn_at);
    set_collision_layer(0);
    set_collision_mask(CollisionLayers::TERRAIN);
    add_shape(engine::Shape2D::circle(RADIUS), {}, "Contact");
    body_entered.connect(this, [this](engine::PhysicsBody2D*) {
        // Lets the pot leave the thrower's hand beside a wall or floor without bursting on it at
        // once.
        if (_age > ARM_TIME) burst();
    });
}

void NaphthaPot::_physics_process(double delta) {
    if (_spent) return;
    const float dt = static_cast<float>(delta);
    velocity.y += GRAVITY * dt;
    translate(velocity * dt);
    // Clockwise on screen while it flies right (or straight), counter-clockwise to the left.
    set_rotation(rotation() + SPIN_RATE * dt * (velocity.x >= 0.0f ? 1.0f : -1.0f));
    _age += dt;
    if (_age >= FUSE) burst();
}

void NaphthaPot::burst() {
    // Contact, fuse and outside callers can all arrive here; the first one inside the tree wins. A
    // call made before the pot enters the tree leaves it unspent, so it can still burst later.
    if (_spent || !is_inside_tree()) return;
    _spent = true;
    const Vector2 at = global_position();
    engine::Node* holder = parent();
    FightOutlets::one_shot(holder, EXPLOSION_STRIP, EXPLOSION_FRAMES, EXPLOSION_FPS, at);
    if (Events* bus = Events::instance()) bus->explosion_spawned.emit(at, EXPLOSION_POWER);

    engine::PhysicsWorld& world = tree()->ext<engine::PhysicsWorld>();
    engine::ShapeQuery blast;
    // The spread widens blast and pools together: at 1.5 the radius is 54 px and the outer pools
    // lie 21 px to each side.
    blast.shape = engine::Shape2D::circle(blast_radius());
    blast.transform = engine::Transform2D::make(at, 0.0f, {1.0f, 1.0f});
    blast.collision_mask = CollisionLayers::HITBOX;
    blast.collide_with_bodies = false;
    blast.collide_with_areas = true;
    // Caps hitboxes, not owners, so a target with several hitboxes uses up several places.
    blast.max_results = BLAST_MAX_TARGETS;
    // Owners by id: a struck target may die and take others with it before the next strike.
    std::vector<engine::ObjectId> owners;
    for (const engine::ShapeHit& hit : world.intersect_shape(blast))
        if (engine::Node* owner = hit.collider->parent()) owners.push_back(owner->object_id());
    const Strike blow{BLAST_DAMAGE, at, HitKind::BLAST, StrikeWith::EX_OR_PLAIN, Fireproof::SPARED};
    for (engine::ObjectId id : owners) strike(dynamic_cast<engine::Node*>(engine::Object::from_id(id)), blow);

    // At spread 1 neighbouring points on level floor are 14 px apart, just over the pool's
    // MERGE_DIST of 13, so they do not merge with each other. A spread under about 0.93 would make
    // the middle point refresh the left pool.
    for (float offset : POOL_OFFSETS) {
        const float dx = offset * spread;
        engine::RayQuery ray;
        // A burst at y = 100 probes from 90 to 140. Each point is probed on its own, so one
        // hanging over a drop deeper than that lights nothing.
        ray.from = at + Vector2{dx, -FLOOR_PROBE_UP};
        ray.to = at + Vector2{dx, FLOOR_PROBE_DOWN};
        ray.collision_mask = CollisionLayers::TERRAIN;
        if (auto floor = world.intersect_ray(ray))
            NaphthaPool::ignite(holder, floor->position, NaphthaPool::Side::FRIENDLY, pool_time);
    }
    queue_free();
}

void NaphthaPot::_draw(engine::Canvas& canvas) {
    canvas.draw_polygon({{-3, -4}, {3, -4}, {4, 2}, {0, 5}, {-4, 2}}, {Palette::LEATHER});
    canvas.draw_rect(engine::Rect2{{-2.0f, -6.0f}, {4.0f, 2.0f}}, Palette::OXBLOOD);
    canvas.draw_rect(engine::Rect2{{-1.0f, -8.0f}, {2.0f, 2.0f}}, Palette::SAFFRON);
}
