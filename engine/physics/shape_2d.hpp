#pragma once
// Shape2D: the geometry a collision shape holds, in the shape node's own pixels, centred on it.
// Rectangles and circles are all the game's tile world needs. A value type: resizing a body is
// setting a new shape on its CollisionShape2D.
#include "engine/core/math.hpp"

namespace engine {

struct Shape2D {
    enum class Kind { RECTANGLE, CIRCLE };

    Kind kind = Kind::RECTANGLE;
    Vector2 size;         // px, full width and height (rectangles)
    float radius = 0.0f;  // px (circles)

    static constexpr Shape2D rectangle(Vector2 size_px) { return {Kind::RECTANGLE, size_px, 0.0f}; }
    static constexpr Shape2D circle(float radius_px) { return {Kind::CIRCLE, {}, radius_px}; }

    // Half the extent on each axis before any scale (px).
    constexpr Vector2 half_extents() const { return kind == Kind::RECTANGLE ? size * 0.5f : Vector2{radius, radius}; }
    constexpr bool operator==(const Shape2D&) const = default;
};

}  // namespace engine
