#pragma once
// CharacterBody2D: a body moved by its own code through move_and_slide (the hero, the walking
// enemies). Up is -y. The body sweeps as the box around its shapes against every solid body
// on its mask's layers (rigid debris and areas never stop it), stops at the first contact and
// slides along it: floors, walls and ceilings are axis-aligned, so a slide simply drops the
// blocked component of the velocity.
#include <vector>

#include "engine/core/object.hpp"
#include "engine/physics/collision_object_2d.hpp"

namespace engine {

struct SlideCollision {
    Vector2 normal;  // unit, pointing out of what was hit
    Ref<CollisionObject2D> collider;
    int shape = 0;  // index of the collider's shape that was hit
};

class CharacterBody2D : public PhysicsBody2D {
public:
    static constexpr int MAX_SLIDES = 4;
    static constexpr float DEFAULT_FLOOR_SNAP_LENGTH = 1.0f;  // px

    CharacterBody2D() : PhysicsBody2D(BodyKind::CHARACTER, "CharacterBody2D") {}
    explicit CharacterBody2D(std::string name) : PhysicsBody2D(BodyKind::CHARACTER, std::move(name)) {}

    Vector2 velocity;  // px/s; move_and_slide drops the parts that run into something

    // Moves by velocity × the current physics step's delta (s), in this order:
    // 1. carried by the AnimatableBody2D it stood on, by however far that moved since the last call;
    // 2. pushed out of any solid it overlaps (a platform moved into it, a shape grown);
    // 3. up to MAX_SLIDES sweeps, each stopping at a contact and sliding along it;
    // 4. floor snap: a body that stood on a floor and is not moving up follows the floor down
    //    by up to floor_snap_length px, so standing still or walking on a lowering lift keeps
    //    it on the floor.
    // Returns true when it touched anything. Outside a tree it does nothing.
    bool move_and_slide();
    bool move_and_slide(double delta);

    // Contacts of the last move_and_slide.
    bool is_on_floor() const { return _on_floor; }
    bool is_on_wall() const { return _on_wall; }
    bool is_on_ceiling() const { return _on_ceiling; }
    Vector2 floor_normal() const { return _floor_normal; }  // (0, -1) on a floor, else zero
    Vector2 wall_normal() const { return _wall_normal; }    // (±1, 0) at a wall, else zero
    CollisionObject2D* floor_collider() const { return _floor_collider.get(); }
    const std::vector<SlideCollision>& slide_collisions() const { return _collisions; }

    float floor_snap_length() const { return _snap_length; }
    void set_floor_snap_length(float px) { _snap_length = px < 0.0f ? 0.0f : px; }

private:
    void note_contact(Vector2 normal, CollisionObject2D* collider, int shape);

    bool _on_floor = false;
    bool _on_wall = false;
    bool _on_ceiling = false;
    Vector2 _floor_normal;
    Vector2 _wall_normal;
    Ref<CollisionObject2D> _floor_collider;
    std::vector<SlideCollision> _collisions;
    float _snap_length = DEFAULT_FLOOR_SNAP_LENGTH;
    // The platform under us and where it stood at our last move (px, world).
    Ref<CollisionObject2D> _platform;
    Vector2 _platform_position;
};

}  // namespace engine
