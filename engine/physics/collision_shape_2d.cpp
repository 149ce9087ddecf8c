/*
 * Applies shape and flag edits, then runs changed(), which bumps the version and passes the news
 * to a CollisionObject2D parent if there is one.
 */
#include "engine/physics/collision_shape_2d.hpp"

#include "engine/physics/collision_object_2d.hpp"

namespace engine {

void CollisionShape2D::changed() {
    ++_version;
    if (auto* owner = dynamic_cast<CollisionObject2D*>(parent())) owner->shapes_changed();
}

void CollisionShape2D::set_shape(Shape2D shape) {
    _shape = shape;
    changed();
}

void CollisionShape2D::clear_shape() {
    _shape.reset();
    changed();
}

void CollisionShape2D::set_disabled(bool disabled) {
    if (_disabled == disabled) return;
    _disabled = disabled;
    changed();
}

void CollisionShape2D::set_one_way_collision(bool one_way) {
    if (_one_way == one_way) return;
    _one_way = one_way;
    changed();
}

void CollisionShape2D::set_one_way_collision_margin(float px) {
    // A negative margin becomes 0: -3 is stored as 0, 2.5 stays 2.5.
    _one_way_margin = px < 0.0f ? 0.0f : px;
    changed();
}

}  // namespace engine
