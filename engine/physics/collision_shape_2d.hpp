#pragma once
// CollisionShape2D: one shape of a body or area. It counts only as a direct child of a
// CollisionObject2D; shapes are indexed in child order. The shape follows the node's position
// and scale (and its parent's); rotation turns the shape's offset but never the shape itself:
// every rectangle in the world stays axis-aligned.
#include <optional>
#include <string>

#include "engine/core/canvas_item.hpp"
#include "engine/physics/shape_2d.hpp"

namespace engine {

class CollisionShape2D : public Node2D {
public:
    CollisionShape2D() : Node2D("CollisionShape2D") {}
    explicit CollisionShape2D(std::string name) : Node2D(std::move(name)) {}
    CollisionShape2D(std::string name, Shape2D shape) : Node2D(std::move(name)), _shape(shape) {}

    // No shape means the node takes part in nothing.
    const std::optional<Shape2D>& shape() const { return _shape; }
    // Takes effect at once, also for queries made later in the same physics step.
    void set_shape(Shape2D shape);
    void clear_shape();

    // A disabled shape is invisible to everything. Takes effect at once; code running inside
    // a contact signal that wants the switch at the end of the frame calls it deferred.
    bool is_disabled() const { return _disabled; }
    void set_disabled(bool disabled);

    // One-way: stops only bodies coming down onto its top; passes bodies moving up through it
    // or sideways. A body whose bottom is at most `one_way_collision_margin` px below the top
    // (plus however far the shape's body rose in the last step) still lands on it.
    bool is_one_way_collision() const { return _one_way; }
    void set_one_way_collision(bool one_way);
    float one_way_collision_margin() const { return _one_way_margin; }
    void set_one_way_collision_margin(float px);

    // Bumped on every change of shape or flags, so the world knows to look again.
    uint32_t version() const { return _version; }

private:
    void changed();

    std::optional<Shape2D> _shape;
    bool _disabled = false;
    bool _one_way = false;
    float _one_way_margin = 1.0f;
    uint32_t _version = 0;
};

}  // namespace engine
