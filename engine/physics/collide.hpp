#pragma once
// Exact tests between the world's shapes once they are placed: axis-aligned boxes and circles.
// Pixels throughout. Overlap is strict: shapes that only touch along an edge do not overlap.
// Moving bodies sweep as boxes (a circle on a moving body sweeps as its bounding square).
#include <optional>

#include "engine/core/math.hpp"
#include "engine/physics/shape_2d.hpp"

namespace engine::collide {

// Contacts closer than this (px) count as touching, so a body resting exactly on a floor, or
// a hair inside it after rounding, stands on it instead of sinking or snagging.
inline constexpr float CONTACT_EPSILON = 0.01f;

// A shape placed in the world: centre and half extents (a circle keeps its radius in half.x).
struct Placed {
    Shape2D::Kind kind = Shape2D::Kind::RECTANGLE;
    Vector2 center;
    Vector2 half;

    Vector2 min() const { return center - half; }
    Vector2 max() const { return center + half; }
    Rect2 bounds() const { return {center - half, half * 2.0f}; }
    float radius() const { return half.x; }
};

bool overlaps(const Placed& a, const Placed& b);
// The point lies strictly inside (a box's edges are outside).
bool contains(const Placed& s, Vector2 p);

struct RayResult {
    float t = 0.0f;  // fraction along the segment, 0 to 1
    Vector2 normal;  // unit, facing the ray
};
// The first entry of the segment from `from` along `delta` into the shape; a segment that
// starts inside gives nothing (callers decide what an inside start means).
std::optional<RayResult> ray(const Placed& s, Vector2 from, Vector2 delta);

struct SweepResult {
    float t = 0.0f;    // fraction of the motion at first contact, 0 to 1
    int axis = 0;      // 0: the contact face is vertical (a wall), 1: horizontal (floor or ceiling)
    float gap = 0.0f;  // distance still to cover along that axis to touch exactly (px, may be a hair negative)
};
// Box `a` (min, max) moving by `motion` against the still box `b`. Boxes that already overlap
// more than CONTACT_EPSILON on both axes give nothing: that is for depenetration.
std::optional<SweepResult> sweep(Vector2 amin, Vector2 amax, Vector2 motion, Vector2 bmin, Vector2 bmax);
// As sweep, for a one-way box: only a downward motion onto its top counts, and only while the
// moving box's bottom is at most `margin` px below that top.
std::optional<SweepResult> sweep_one_way(Vector2 amin, Vector2 amax, Vector2 motion, Vector2 bmin, Vector2 bmax,
                                         float margin);

}  // namespace engine::collide
