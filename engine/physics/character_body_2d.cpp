/*
 * Moves a character by sweeping its box through the physics world and records what it touched. The
 * stages all shift the body's entry in the world, so each starts from where the one before left
 * it. Hits of the slide and the snap go to note_contact(); those met while being carried do not.
 * The floor known at the end decides which platform carries the body in the next call.
 */
#include "engine/physics/character_body_2d.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

// Normals are axis-aligned and up is -y, so the sign of y is enough to sort them. With several
// floors in one call the last one is kept.
void CharacterBody2D::note_contact(Vector2 normal, CollisionObject2D* collider, int shape) {
    _collisions.push_back({normal, Ref<CollisionObject2D>(collider), shape});
    if (normal.y < 0.0f) {
        _on_floor = true;
        _floor_normal = normal;
        _floor_collider = Ref<CollisionObject2D>(collider);
    } else if (normal.y > 0.0f) {
        _on_ceiling = true;
    } else {
        _on_wall = true;
        _wall_normal = normal;
    }
}

bool CharacterBody2D::move_and_slide() {
    if (!is_inside_tree()) return false;
    PhysicsWorld* w = world() ? world() : &tree()->ext<PhysicsWorld>();
    return move_and_slide(w->step_delta());
}

bool CharacterBody2D::move_and_slide(double delta) {
    if (!is_inside_tree()) return false;
    PhysicsWorld& w = world() ? *world() : tree()->ext<PhysicsWorld>();
    w.ensure_synced();
    int e = w.entry_of(this);
    // This return comes before the reset below, so the flags and contacts of the previous call
    // stay.
    if (e < 0) return false;
    w.refresh_entry(e);  // the body's own code may have placed it by hand earlier in this step
    using Solids = PhysicsWorld::Solids;
    const uint32_t mask = collision_mask();
    // Read before the reset, as the floor snap needs it.
    const bool was_on_floor = _on_floor;
    _on_floor = _on_wall = _on_ceiling = false;
    _floor_normal = _wall_normal = {};
    _floor_collider.reset();
    _collisions.clear();

    // 1. Ride the platform: its move since our last one, stopped by anything else in the way.
    if (CollisionObject2D* platform = _platform.get(); platform && platform->world() == &w) {
        Vector2 now = platform->global_position();
        Vector2 carry = now - _platform_position;
        if (carry.x != 0.0f || carry.y != 0.0f) {
            w.refresh(platform);
            for (int i = 0; i < MAX_SLIDES && (carry.x != 0.0f || carry.y != 0.0f); ++i) {
                auto hit = w.cast_motion(e, carry, mask, Solids::ALL_BODIES, platform->object_id());
                if (!hit) {
                    w.translate(e, carry);
                    break;
                }
                Vector2 travel = PhysicsWorld::travel_to(*hit, carry);
                w.translate(e, travel);
                carry -= travel;
                // Keeps the part along the obstacle: a carry of (3, -2) blocked at once by a wall
                // goes on as (0, -2).
                carry -= hit->normal * carry.dot(hit->normal);
            }
        }
    }
    _platform.reset();

    // 2. Out of anything that moved or grew into us.
    w.depenetrate(e, mask, Solids::ALL_BODIES);

    // 3. Sweep and slide.
    Vector2 motion = velocity * static_cast<float>(delta);
    for (int i = 0; i < MAX_SLIDES && (motion.x != 0.0f || motion.y != 0.0f); ++i) {
        auto hit = w.cast_motion(e, motion, mask, Solids::ALL_BODIES);
        if (!hit) {
            w.translate(e, motion);
            break;
        }
        Vector2 travel = PhysicsWorld::travel_to(*hit, motion);
        w.translate(e, travel);
        Vector2 n = hit->normal;
        note_contact(n, w._entries[hit->entry].node, w._proxies[hit->proxy].shape_index);
        // The test leaves a velocity that already points away alone. Landing with (100, 300) on n
        // = (0, -1), the dot product is -300 and the velocity becomes (100, 0).
        if (velocity.dot(n) < 0.0f) velocity -= n * velocity.dot(n);
        motion -= travel;
        motion -= n * motion.dot(n);
    }

    // 4. Floor snap.
    if (!_on_floor && was_on_floor && velocity.y >= 0.0f && _snap_length > 0.0f) {
        auto hit = w.cast_motion(e, {0.0f, _snap_length}, mask, Solids::ALL_BODIES);
        // Without a floor in reach nothing moves, so a body walking off a ledge starts its fall
        // from where it is. A snap counts as a contact and makes the call return true.
        if (hit && hit->normal.y < 0.0f) {
            w.translate(e, PhysicsWorld::travel_to(*hit, {0.0f, _snap_length}));
            note_contact(hit->normal, w._entries[hit->entry].node, w._proxies[hit->proxy].shape_index);
        }
    }

    // Remember the platform under us for the next call.
    if (CollisionObject2D* floor = _floor_collider.get(); floor && floor->body_kind() == BodyKind::ANIMATABLE) {
        // The position is taken now because the next call measures the carry from it.
        _platform = Ref<CollisionObject2D>(floor);
        _platform_position = floor->global_position();
    }
    return !_collisions.empty();
}

}  // namespace engine
