/*
 * Answers overlap, ray and sweep questions with closed formulas and keeps no state. The ray and
 * sweep tests on boxes treat x and y apart: each axis gives a window of time, and the latest entry
 * must come before the earliest exit and within the motion. The axis entered last tells which face
 * was hit. sweep_one_way() instead takes its time from y alone and uses the x window as a check.
 */
#include "engine/physics/collide.hpp"

#include <cmath>
#include <limits>

namespace engine::collide {

namespace {
constexpr float INF = std::numeric_limits<float>::infinity();
using Kind = Shape2D::Kind;

float comp(Vector2 v, int k) { return k == 0 ? v.x : v.y; }

bool box_circle(const Placed& box, const Placed& circle) {
    Vector2 lo = box.min(), hi = box.max();
    Vector2 c = circle.center;
    // A centre inside the box is its own nearest point, so the distance is 0 and any positive
    // radius overlaps.
    Vector2 nearest{std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, lo.y, hi.y)};
    float r = circle.radius();
    return nearest.distance_squared_to(c) < r * r;
}

// The window of time, as fractions of the motion, in which the moving interval [a0, a1]
// overlaps [b0, b1] by more than the contact epsilon. False when it never does.
bool axis_window(float a0, float a1, float d, float b0, float b1, float& t_in, float& t_out, float& gap) {
    // Without motion on this axis the intervals overlap throughout or never. A body walking level
    // on a floor it just touches therefore gets no hit from that floor.
    if (d == 0.0f) {
        if (a1 - b0 <= CONTACT_EPSILON || b1 - a0 <= CONTACT_EPSILON) return false;
        t_in = -INF;
        t_out = INF;
        gap = 0.0f;
        return true;
    }
    float ad = std::abs(d);
    // [0, 10] moving by 20 toward [15, 25] has gap 5 and far 25, so it enters at 0.25 and leaves
    // at about 1.25.
    gap = d > 0.0f ? b0 - a1 : a0 - b1;
    float far = d > 0.0f ? b1 - a0 : a1 - b0;
    if (far <= CONTACT_EPSILON) return false;  // behind us, or leaving
    // A gap down to -CONTACT_EPSILON is a touch at time 0. A deeper one means this axis already
    // overlaps, and -INF keeps it from being taken as the entry.
    t_in = gap >= -CONTACT_EPSILON ? std::max(gap, 0.0f) / ad : -INF;
    t_out = (far - CONTACT_EPSILON) / ad;
    return true;
}
}  // namespace

bool overlaps(const Placed& a, const Placed& b) {
    if (a.kind == Kind::RECTANGLE && b.kind == Kind::RECTANGLE) {
        Vector2 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
        return amin.x < bmax.x && bmin.x < amax.x && amin.y < bmax.y && bmin.y < amax.y;
    }
    if (a.kind == Kind::CIRCLE && b.kind == Kind::CIRCLE) {
        float r = a.radius() + b.radius();
        return a.center.distance_squared_to(b.center) < r * r;
    }
    return a.kind == Kind::RECTANGLE ? box_circle(a, b) : box_circle(b, a);
}

bool contains(const Placed& s, Vector2 p) {
    if (s.kind == Kind::CIRCLE) return s.center.distance_squared_to(p) < s.radius() * s.radius();
    Vector2 lo = s.min(), hi = s.max();
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y;
}

std::optional<RayResult> ray(const Placed& s, Vector2 from, Vector2 delta) {
    if (contains(s, from)) return std::nullopt;
    if (s.kind == Kind::CIRCLE) {
        // |from + t·delta - c|² = r²: the smaller root is the entry.
        Vector2 f = from - s.center;
        float a = delta.length_squared();
        if (a == 0.0f) return std::nullopt;
        // b is half the usual linear coefficient, which is why no 4 or 2 appears in the
        // discriminant and the root.
        float b = f.dot(delta);
        float c = f.length_squared() - s.radius() * s.radius();
        float disc = b * b - a * c;
        if (disc < 0.0f) return std::nullopt;
        float t = (-b - std::sqrt(disc)) / a;
        if (t < 0.0f || t > 1.0f) return std::nullopt;
        Vector2 normal = (f + delta * t).normalized();
        return RayResult{t, normal};
    }
    Vector2 lo = s.min(), hi = s.max();
    float t_in = -INF, t_out = INF;
    int axis = -1;
    for (int k = 0; k < 2; ++k) {
        float o = comp(from, k), d = comp(delta, k), l = comp(lo, k), h = comp(hi, k);
        if (d == 0.0f) {
            if (o <= l || o >= h) return std::nullopt;
            continue;
        }
        float t0 = (l - o) / d, t1 = (h - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > t_in) {
            t_in = t0;
            axis = k;
        }
        t_out = std::min(t_out, t1);
    }
    // No axis is set when delta is zero. Equal times, as when the ray grazes a corner, are not an
    // entry.
    if (axis < 0 || t_in > t_out || t_in < 0.0f || t_in > 1.0f || t_in == t_out) return std::nullopt;
    Vector2 normal =
        axis == 0 ? Vector2{delta.x > 0.0f ? -1.0f : 1.0f, 0.0f} : Vector2{0.0f, delta.y > 0.0f ? -1.0f : 1.0f};
    return RayResult{t_in, normal};
}

std::optional<SweepResult> sweep(Vector2 amin, Vector2 amax, Vector2 motion, Vector2 bmin, Vector2 bmax) {
    float t_in = -INF, t_out = INF, gap_at = 0.0f;
    int axis = -1;
    for (int k = 0; k < 2; ++k) {
        float ki, ko, g;
        if (!axis_window(comp(amin, k), comp(amax, k), comp(motion, k), comp(bmin, k), comp(bmax, k), ki, ko, g))
            return std::nullopt;
        // On a tie (a corner met exactly) the floor or ceiling wins: a body lands on a corner.
        if (ki > t_in || (ki == t_in && k == 1 && ki != -INF)) {
            t_in = ki;
            axis = k;
            gap_at = g;
        }
        t_out = std::min(t_out, ko);
    }
    // -INF here means both axes overlap from the start. An entry at or after the exit means one
    // axis parts before the other meets, which is a miss.
    if (axis < 0 || t_in == -INF || t_in > 1.0f || t_in >= t_out) return std::nullopt;
    return SweepResult{t_in, axis, gap_at};
}

std::optional<SweepResult> sweep_one_way(Vector2 amin, Vector2 amax, Vector2 motion, Vector2 bmin, Vector2 bmax,
                                         float margin) {
    if (motion.y <= 0.0f) return std::nullopt;
    float gap = bmin.y - amax.y;
    if (gap < -margin) return std::nullopt;  // already below the top: passing through
    // A bottom sunk by up to margin touches at time 0: with margin 1, a gap of -0.5 gives t = 0,
    // while the result still carries -0.5.
    float t = std::max(gap, 0.0f) / motion.y;
    if (t > 1.0f) return std::nullopt;
    float xi, xo, xg;
    // The boxes must overlap sideways at the very moment t when the bottom reaches the top, not
    // just at some point of the motion.
    if (!axis_window(amin.x, amax.x, motion.x, bmin.x, bmax.x, xi, xo, xg)) return std::nullopt;
    // Coming in from the side below the top passes through, like coming from below.
    if (xi > t || t >= xo) return std::nullopt;
    return SweepResult{t, 1, gap};
}

}  // namespace engine::collide
