#include "engine/physics/collision_object_2d.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

CollisionObject2D::CollisionObject2D(BodyKind kind, std::string name) : Node2D(std::move(name)), _kind(kind) {
    // The tree's world is made on first use; entering a tree is a use. A signal rather than
    // _enter_tree, so subclasses overriding that need not remember to call up.
    tree_entered.connect(this, [this] {
        if (!_world) tree()->ext<PhysicsWorld>();
    });
}

CollisionObject2D::~CollisionObject2D() {
    // Normally gone already (leaving the tree unregisters); a world never keeps a dead pointer.
    if (_world) _world->remove_object(this);
}

void CollisionObject2D::set_collision_layer(uint32_t bits) {
    _layer = bits;
    if (_world) _world->object_changed(this);
}

void CollisionObject2D::set_collision_mask(uint32_t bits) {
    _mask = bits;
    if (_world) _world->object_changed(this);
}

CollisionShape2D* CollisionObject2D::add_shape(Shape2D shape, Vector2 offset, std::string name) {
    auto s = std::make_unique<CollisionShape2D>(std::move(name), shape);
    s->set_position(offset);
    return add_child(std::move(s));
}

std::vector<CollisionShape2D*> CollisionObject2D::shape_nodes() const {
    std::vector<CollisionShape2D*> out;
    for (int i = 0; i < child_count(); ++i)
        if (auto* s = dynamic_cast<CollisionShape2D*>(child(i))) out.push_back(s);
    return out;
}

void CollisionObject2D::force_update_transform() {
    if (_world) _world->refresh(this);
}

void CollisionObject2D::shapes_changed() {
    if (_world) _world->object_changed(this);
}

}  // namespace engine
