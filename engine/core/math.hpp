/*
 * Supplies the 2D arithmetic of the engine as small value types and inline helpers. Rect2 and
 * Transform2D are built on Vector2, and operations return new values except for the compound
 * assignments, which change their left side. A Transform2D is usually built from position,
 * rotation and scale, chained with others by multiplication, applied to points, and inverted to
 * map results back.
 */
#pragma once
// Small value types shared by the whole engine: vectors, rectangles, colours, 2D transforms.
// Units are canvas pixels and radians unless a name says otherwise.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float TAU = 2.0f * PI;

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator/(Vector2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float length_squared() const { return x * x + y * y; }
    // The zero vector has no direction and comes back as zero instead of dividing by its length;
    // (3, 4) gives (0.6, 0.8).
    Vector2 normalized() const {
        float l = length();
        return l > 0.0f ? Vector2{x / l, y / l} : Vector2{};
    }
    constexpr float dot(Vector2 o) const { return x * o.x + y * o.y; }
    // The z part of the 3D cross product. (1, 0) with (0, 1) gives 1: with y growing downward, a
    // positive result means `o` lies clockwise of this vector on screen.
    constexpr float cross(Vector2 o) const { return x * o.y - y * o.x; }
    float angle() const { return std::atan2(y, x); }
    float angle_to_point(Vector2 to) const { return (to - *this).angle(); }
    float distance_to(Vector2 o) const { return (o - *this).length(); }
    constexpr float distance_squared_to(Vector2 o) const { return (o - *this).length_squared(); }
    // A positive angle turns the x axis towards the y axis: (1, 0) by PI/2 becomes about (0, 1), a
    // clockwise turn on a canvas whose y grows downward.
    Vector2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // `t` is not clamped: 0 gives this vector, 1 gives `to`, and values outside that range run
    // past the ends.
    constexpr Vector2 lerp(Vector2 to, float t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
    // Steps at most `delta` and lands exactly on the target: from (0, 0) to (10, 0) by 4 the stops
    // are 4, 8 and 10. The tiny-length test keeps the division away from zero when `delta` is
    // negative; a negative `delta` otherwise moves away from the target.
    Vector2 move_toward(Vector2 to, float delta) const {
        Vector2 d = to - *this;
        float l = d.length();
        return (l <= delta || l < 1e-6f) ? to : *this + d / l * delta;
    }
    // Only ever shortens when the limit is not negative: (6, 8) is 10 long, so a limit of 5 scales
    // it by 0.5 to (3, 4).
    Vector2 limit_length(float max_len) const {
        float l = length();
        return (l > max_len && l > 0.0f) ? *this * (max_len / l) : *this;
    }
    constexpr Vector2 abs() const { return {x < 0 ? -x : x, y < 0 ? -y : y}; }
    static Vector2 from_angle(float radians) { return {std::cos(radians), std::sin(radians)}; }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector2i {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Vector2i&) const = default;
    constexpr Vector2i operator+(Vector2i o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2i operator-(Vector2i o) const { return {x - o.x, y - o.y}; }
};

// An axis-aligned rectangle: `position` is its top-left corner (y grows downward).
struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vector2 p, Vector2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    constexpr Vector2 end() const { return position + size; }
    constexpr Vector2 center() const { return position + size * 0.5f; }
    constexpr float area() const { return size.x * size.y; }
    // Half-open: the left and top edges belong to the rectangle, the right and bottom ones do not.
    // A 10x10 rectangle at the origin has (0, 0) but not (10, 5), so a point on an edge shared by
    // two neighbours is in one of them only. A rectangle of zero width or height has no points.
    constexpr bool has_point(Vector2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    // Strict overlap: rectangles that only touch along an edge do not intersect.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
            position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    // Edges may coincide, so a rectangle encloses itself.
    constexpr bool encloses(const Rect2& o) const {
        return o.position.x >= position.x && o.position.y >= position.y && o.end().x <= end().x && o.end().y <= end().y;
    }
    // The smallest rectangle around both. One of zero size still counts by its position: a default
    // Rect2 merged with (5, 5, 10, 10) gives (0, 0, 15, 15).
    constexpr Rect2 merge(const Rect2& o) const {
        Vector2 a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vector2 b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {a, b - a};
    }
    // Moves each side out by `by`, so the size grows by twice that: (10, 10, 20, 20) grown by 5 is
    // (5, 5, 30, 30). A negative amount shrinks, and past half the size it leaves a negative size.
    constexpr Rect2 grow(float by) const { return {position - Vector2{by, by}, size + Vector2{2 * by, 2 * by}}; }
    constexpr bool operator==(const Rect2&) const = default;
};

// Colours are linear floats; components above 1.0 are allowed and brighten when drawn.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // From 0xRRGGBB (opaque) as written in palettes.
    static constexpr Color hex(uint32_t rgb, float alpha = 1.0f) {
        // 0xFF8000 gives red 1, green 128/255 (about 0.502) and blue 0.
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled along with the colour; follow with with_alpha() where the opacity must stay.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // 8-bit channel of a component in [0, 1], rounded.
    static constexpr uint8_t to8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
};

// A 2D affine transform: columns x, y (basis) and origin, as in x' = x.x*px + y.x*py + o.x.
struct Transform2D {
    Vector2 x{1.0f, 0.0f};
    Vector2 y{0.0f, 1.0f};
    Vector2 origin;

    // The result scales first, then rotates, then moves. With scale (2, 2), rotation PI/2 and
    // position (10, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2), up to
    // rounding.
    static Transform2D make(Vector2 position, float rotation, Vector2 scale) {
        // Unturned (most things): the cosine of a zero is 1 and its sine the zero itself.
        float c = 1.0f, s = rotation;
        if (rotation != 0.0f) {
            c = std::cos(rotation);
            s = std::sin(rotation);
        }
        Transform2D t;
        t.x = Vector2{c, s} * scale.x;
        t.y = Vector2{-s, c} * scale.y;
        t.origin = position;
        return t;
    }
    constexpr Vector2 xform(Vector2 p) const {
        return {x.x * p.x + y.x * p.y + origin.x, x.y * p.x + y.y * p.y + origin.y};
    }
    // Leaves the origin out: for directions and offsets, which turn and scale but do not move.
    constexpr Vector2 basis_xform(Vector2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
    // `o` is applied first: (a * b).xform(p) is a.xform(b.xform(p)), so a parent's transform
    // stands to the left of its child's. The columns of `o` are directions and its origin is a
    // point, hence the two different calls.
    constexpr Transform2D operator*(const Transform2D& o) const {
        Transform2D r;
        r.x = basis_xform(o.x);
        r.y = basis_xform(o.y);
        r.origin = xform(o.origin);
        return r;
    }
    constexpr float determinant() const { return x.x * y.y - x.y * y.x; }
    constexpr Transform2D affine_inverse() const {
        float det = determinant();
        // A determinant of 0 (a scale of 0 on one axis, say) has no inverse. The result then maps
        // everything to (0, 0) instead of spreading infinities.
        float idet = det != 0.0f ? 1.0f / det : 0.0f;
        Transform2D r;
        r.x = Vector2{y.y * idet, -x.y * idet};
        r.y = Vector2{-y.x * idet, x.x * idet};
        // Needs r.x and r.y set already, since the origin goes through the inverted basis. For
        // scale 2 and origin (10, 0) the new origin is (-5, 0), so (12, 0) maps back to 6 - 5 = 1
        // on x.
        r.origin = r.basis_xform(-origin);
        return r;
    }
    // A mirrored transform is reported as a negative y scale, whichever axis was flipped. One made
    // with scale (-1, 1) reads back as (1, -1), with get_rotation() giving half a turn; the two
    // together describe the same basis.
    Vector2 get_scale() const {
        float sign = determinant() < 0.0f ? -1.0f : 1.0f;
        return {x.length(), sign * y.length()};
    }
    float get_rotation() const { return std::atan2(x.y, x.x); }
    constexpr Vector2 get_origin() const { return origin; }
    constexpr bool operator==(const Transform2D&) const = default;
};

inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Never overshoots for a `delta` of 0 or more: from 0 to 10 by 4 gives 4, 8, then 10 itself.
inline float move_toward(float from, float to, float delta) {
    return std::abs(to - from) <= delta ? to : from + (to > from ? delta : -delta);
}
inline float deg_to_rad(float deg) { return deg * PI / 180.0f; }
inline float rad_to_deg(float rad) { return rad * 180.0f / PI; }
// Positive remainder: posmod(-1, 8) == 7.
inline int posmod(int a, int n) {
    // The % operator takes the sign of `a`, so -1 % 8 is -1 and adding 8 gives 7. `n` must be
    // positive.
    int m = a % n;
    return m < 0 ? m + n : m;
}
// The float counterpart, also for a positive `n`: -0.5 with 2 gives 1.5.
inline float fposmod(float a, float n) {
    float m = std::fmod(a, n);
    return m < 0.0f ? m + n : m;
}
// Amplitude decibels: 20 dB is a factor of 10, and -6 dB is about 0.5.
inline float db_to_linear(float db) { return std::pow(10.0f, db / 20.0f); }
// Zero and below map to minus infinity, which db_to_linear() turns back into 0.
inline float linear_to_db(float lin) { return lin > 0.0f ? 20.0f * std::log10(lin) : -INFINITY; }
inline float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
// The tolerance is absolute, not relative to the values. Above 128 neighbouring floats are further
// apart than the default `eps`, so only identical values pass there; give a larger one for big
// numbers.
inline bool is_equal_approx(float a, float b, float eps = 1e-5f) { return std::abs(a - b) <= eps; }

}  // namespace engine
