#pragma once
// CollisionObject2D: the common ground of bodies and areas. It sits on collision layers and
// looks at layers through its mask (bit values: 1 terrain and solids, 2 the hero's body,
// 4 hitboxes, 16 player shots, 32 pickups). Its shapes are its direct CollisionShape2D
// children, in child order. Inside a tree it belongs to that tree's PhysicsWorld.
#include <cstdint>
#include <string>

#include "engine/core/canvas_item.hpp"
#include "engine/physics/shape_2d.hpp"

namespace engine {

class CollisionShape2D;
class PhysicsWorld;

enum class BodyKind { STATIC, ANIMATABLE, CHARACTER, RIGID, AREA };

class CollisionObject2D : public Node2D {
public:
    BodyKind body_kind() const { return _kind; }
    bool is_area() const { return _kind == BodyKind::AREA; }

    // Layer and mask take effect at once. Defaults: layer 1, mask 1.
    uint32_t collision_layer() const { return _layer; }
    void set_collision_layer(uint32_t bits);
    uint32_t collision_mask() const { return _mask; }
    void set_collision_mask(uint32_t bits);

    // Adds a CollisionShape2D child holding `shape`, centred at `offset` (px) from this node.
    CollisionShape2D* add_shape(Shape2D shape, Vector2 offset = {}, std::string name = "CollisionShape2D");
    // The shape children in index order.
    std::vector<CollisionShape2D*> shape_nodes() const;

    // The world sees every object where it stood at the start of the physics step (or where
    // the physics moved it since). Code that moves an object by hand and queries the world in
    // the same step calls this first.
    void force_update_transform();

    // Called by the shape children when they change.
    void shapes_changed();

    // The world this object is in, or null outside a tree.
    PhysicsWorld* world() const { return _world; }

protected:
    CollisionObject2D(BodyKind kind, std::string name);
    ~CollisionObject2D() override;

private:
    friend class PhysicsWorld;
    BodyKind _kind;
    uint32_t _layer = 1;
    uint32_t _mask = 1;
    PhysicsWorld* _world = nullptr;
    int _entry = -1;  // the world's record of this object
};

// Anything solid: static, animatable, character and rigid bodies.
class PhysicsBody2D : public CollisionObject2D {
protected:
    using CollisionObject2D::CollisionObject2D;
};

}  // namespace engine
