/*
 * Turns the shapes, textures and polygons an item asks for into quads and indexed triangles in a
 * DrawList. The draw_ methods build geometry in local coordinates and end in add_quad or
 * add_triangles, which apply the current transform and colour, drop what cannot show and write to
 * the list. Both work on a copy of the canvas's DrawState, so one call's texture does not leak
 * into the next. The cull and clip rectangles are optional and must be set before the drawing they
 * should affect. The static helpers at the two ends map a rectangle back through a transform and
 * cut polygons into triangles.
 */
#include "engine/render/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {
// Enough segments that a circle reads as round at the design canvas's size.
int circle_segments(float radius) { return std::clamp(int(radius * 1.5f) + 8, 12, 96); }
}  // namespace

// The item's transform is kept twice: _item_xform stays fixed as the base, while _xform is the one
// points go through and may be replaced during drawing.
Canvas::Canvas(DrawList& list, const DrawState& state, const Transform2D& xform, const Color& modulate, bool recording)
    : _list(list), _state(state), _item_xform(xform), _xform(xform), _modulate(modulate), _recording(recording) {}

void Canvas::draw_set_transform(Vector2 position, float rotation, Vector2 scale) {
    // Built from the item's base transform, not from the current _xform, so repeated calls replace
    // each other instead of piling up. It also ends the effect of use_layer_coordinates().
    _xform = _item_xform * Transform2D::make(position, rotation, scale);
}

std::optional<Rect2> Canvas::visible_local_rect() const {
    if (!_cull) return std::nullopt;
    return bounds_before(_xform, *_cull);
}

std::optional<Rect2> Canvas::bounds_before(const Transform2D& xform, const Rect2& rect) {
    float det = xform.x.x * xform.y.y - xform.x.y * xform.y.x;
    // The negated test also catches a NaN determinant, which a plain comparison with 0 would let
    // through.
    if (!(std::abs(det) > 0.0f) || !std::isfinite(det)) return std::nullopt;
    Transform2D inverse = xform.affine_inverse();
    Vector2 p = rect.position, e = rect.end();
    // All four corners are carried back because under a rotation any of them may become the
    // extreme one. With a scale of 2 and an origin of (10, 0), the rectangle (0, 0) to (100, 100)
    // comes back as (-5, 0) to (45, 50).
    const Vector2 corners[4] = {inverse.xform(p), inverse.xform({e.x, p.y}), inverse.xform(e),
                                inverse.xform({p.x, e.y})};
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    // Far beyond float's range (an all but flat transform): better to cull nothing.
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y))
        return std::nullopt;
    return Rect2(lo, hi - lo);
}

// Reads _cull without a check: callers test that it is set first. Bounds that just touch the
// rectangle count as inside.
bool Canvas::is_outside_cull(Vector2 lo, Vector2 hi) const {
    Vector2 p = _cull->position, e = _cull->end();
    // Written so that bounds with a NaN in them are never culled.
    return hi.x < p.x || hi.y < p.y || lo.x > e.x || lo.y > e.y;
}

void Canvas::hold(const std::shared_ptr<Texture>& texture) {
    // The draw state holds a bare pointer, and a recording outlives the _draw call that made it,
    // so the list must share ownership. When drawing straight into a frame, the caller keeps the
    // texture alive.
    if (_recording && texture) _list.keep_alive(texture);
}

bool Canvas::is_invisible(float alpha) const {
    // A recording is shown later under whatever material the item has then: it keeps all.
    return alpha == 0.0f && !_recording && !(_state.material && _state.material->shader());
}

namespace {
// Exact at both ends: t = 0 gives a, t = 1 gives b.
Vector2 mix2(Vector2 a, Vector2 b, float t) { return a * (1.0f - t) + b * t; }
}  // namespace

// Works in place on corners already in view coordinates and needs _clip to be set. Returning true
// with nothing changed means the quad is drawn whole.
bool Canvas::clip_quad(Vector2 p[4], Vector2 uv[4]) const {
    const bool aligned = p[0].y == p[1].y && p[3].y == p[2].y && p[0].x == p[3].x && p[1].x == p[2].x;
    if (!aligned) return true;
    const Vector2 lo = _clip->first, hi = _clip->second;
    // Along x (corner 0 to 1, and 3 to 2), then along y (0 to 3, and 1 to 2). An edge inside
    // the rectangle keeps its exact position and texture coordinate.
    auto trim = [&](int a, int b, int c, int d, float Vector2::*axis, float from, float to) {
        const float pa = p[a].*axis, pb = p[b].*axis;
        const float low = std::min(pa, pb), high = std::max(pa, pb);
        const float new_low = std::max(low, from), new_high = std::min(high, to);
        // Also drops a quad of no width and one that only touches the rectangle, so the division
        // in `at` never has equal ends.
        if (!(new_low < new_high)) return false;
        if (new_low == low && new_high == high) return true;
        auto at = [&](float v) { return v == pa ? 0.0f : v == pb ? 1.0f : (v - pa) / (pb - pa); };
        // Corner a may be the high end when the quad is mirrored, so each corner takes the limit
        // on its own side. For an edge from 0 to 100 cut at 25, ta is 0.25 and tb 1; drawn from
        // 100 to 0, ta is 0 and tb 0.75.
        const float ta = at(pa == low ? new_low : new_high), tb = at(pb == low ? new_low : new_high);
        // All four corners are copied before any is written, since each new corner is mixed from
        // two old ones.
        const Vector2 pad = p[d], pbc = p[c], uad = uv[d], ubc = uv[c];
        const Vector2 p0 = p[a], p1 = p[b], u0 = uv[a], u1 = uv[b];
        p[a] = mix2(p0, p1, ta), uv[a] = mix2(u0, u1, ta);
        p[b] = mix2(p0, p1, tb), uv[b] = mix2(u0, u1, tb);
        p[d] = mix2(pad, pbc, ta), uv[d] = mix2(uad, ubc, ta);
        p[c] = mix2(pad, pbc, tb), uv[c] = mix2(uad, ubc, tb);
        return true;
    };
    // The second trim starts from the corners the first one left, and is skipped when the first
    // leaves nothing.
    return trim(0, 1, 2, 3, &Vector2::x, lo.x, hi.x) && trim(0, 3, 2, 1, &Vector2::y, lo.y, hi.y);
}

void Canvas::add_quad(const Texture* texture, const Vector2 corners[4], const Vector2 uvs[4], const Color& color,
                      bool repeat) {
    const Color shown = color * _modulate;
    if (is_invisible(shown.a)) return;
    DrawState s = _state;
    s.texture = texture;
    // The state's own repeat setting can be added to here but not switched off.
    s.repeat = s.repeat || repeat;
    Vector2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = _xform.xform(corners[i]);
    Vector2 uv[4] = {uvs[0], uvs[1], uvs[2], uvs[3]};
    // Clipping comes before culling, so the cull test sees the trimmed bounds.
    if (_clip && !clip_quad(p, uv)) return;
    if (_cull) {
        // Unrolled: this runs for every sprite, tile and particle.
        Vector2 lo{std::min(std::min(p[0].x, p[1].x), std::min(p[2].x, p[3].x)),
                   std::min(std::min(p[0].y, p[1].y), std::min(p[2].y, p[3].y))};
        Vector2 hi{std::max(std::max(p[0].x, p[1].x), std::max(p[2].x, p[3].x)),
                   std::max(std::max(p[0].y, p[1].y), std::max(p[2].y, p[3].y))};
        if (is_outside_cull(lo, hi)) return;
    }
    _list.add_quad(s, p, uv, shown);
}

void Canvas::add_triangles(const Texture* texture, const std::vector<Vector2>& points, const std::vector<Color>& colors,
                           const std::vector<Vector2>& uvs, const std::vector<uint32_t>& indices) {
    // The colour list must not be empty, because colors[0] is the fallback below.
    if (points.empty() || indices.empty() || colors.empty()) return;
    // One vertex that can show is enough to keep the whole mesh, since colours blend across a
    // triangle.
    if (is_invisible(_modulate.a) ||
        std::all_of(colors.begin(), colors.end(), [&](const Color& c) { return is_invisible(c.a * _modulate.a); }))
        return;
    if (_cull) {
        // The bounds cover every point, even one no index uses. The mesh is kept or dropped as a
        // whole and is not trimmed to _clip.
        Vector2 lo = _xform.xform(points[0]), hi = lo;
        for (const Vector2& point : points) {
            Vector2 q = _xform.xform(point);
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        if (is_outside_cull(lo, hi)) return;
    }
    DrawState s = _state;
    s.texture = texture;
    uint32_t base = 0;
    uint32_t* idx = nullptr;
    // Passes back where to write: vertices through the result, indices through idx, and in base
    // the number to add to each index. With base 10, local index 2 is written as 12.
    Vertex* v = _list.append(s, uint32_t(points.size()), uint32_t(indices.size()), base, idx);
    for (size_t i = 0; i < points.size(); ++i) {
        // Any colour count other than one per point falls back to the first colour for all.
        const Color& c = colors.size() == points.size() ? colors[i] : colors[0];
        v[i] = {_xform.xform(points[i]), i < uvs.size() ? uvs[i] : Vector2{}, c * _modulate};
    }
    for (size_t i = 0; i < indices.size(); ++i) idx[i] = base + indices[i];
}

void Canvas::draw_rect(const Rect2& rect, const Color& color, bool filled, float width) {
    if (filled) {
        const Vector2 c[4] = {
            rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}};
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        add_quad(nullptr, c, uv, color);
        return;
    }
    // The outline lies inside the rectangle, so a 1-pixel frame covers exactly its edge pixels.
    float w = std::min({width, rect.size.x * 0.5f, rect.size.y * 0.5f});
    Vector2 p = rect.position, e = rect.end();
    // Top and bottom take the full width and the sides only the height between them, so no corner
    // is covered twice and a translucent colour stays even. A 10 by 6 frame of width 1 gets sides
    // 4 high; a width of 8 is cut to 3 and the sides shrink to nothing.
    draw_rect({p.x, p.y, rect.size.x, w}, color);
    draw_rect({p.x, e.y - w, rect.size.x, w}, color);
    draw_rect({p.x, p.y + w, w, rect.size.y - 2 * w}, color);
    draw_rect({e.x - w, p.y + w, w, rect.size.y - 2 * w}, color);
}

void Canvas::draw_circle(Vector2 center, float radius, const Color& color) {
    // A radius of 10 gives 15 + 8 = 23 segments; a radius of 1 is raised to 12 and one of 100 held
    // at 96.
    int n = circle_segments(radius);
    std::vector<Vector2> points;
    std::vector<uint32_t> indices;
    points.push_back(center);
    // The rim gets n + 1 points, the last repeating the first, so the fan closes without wrapping
    // its indices: the highest, n + 1, is still a valid point.
    for (int i = 0; i <= n; ++i) points.push_back(center + Vector2::from_angle(TAU * float(i) / float(n)) * radius);
    for (int i = 0; i < n; ++i) indices.insert(indices.end(), {0u, uint32_t(i + 1), uint32_t(i + 2)});
    add_triangles(nullptr, points, {color}, {}, indices);
}

void Canvas::draw_ring(Vector2 center, float inner_radius, float outer_radius, const Color& color) {
    int n = circle_segments(outer_radius);
    std::vector<Vector2> points;
    std::vector<uint32_t> indices;
    for (int i = 0; i <= n; ++i) {
        Vector2 d = Vector2::from_angle(TAU * float(i) / float(n));
        points.push_back(center + d * inner_radius);
        points.push_back(center + d * outer_radius);
    }
    for (int i = 0; i < n; ++i) {
        // Points alternate inner and outer, so step i starts at 2 * i. Step 0 makes the triangles
        // 0, 1, 3 and 0, 3, 2.
        uint32_t a = uint32_t(2 * i);
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    add_triangles(nullptr, points, {color}, {}, indices);
}

void Canvas::draw_circle_outline(Vector2 center, float radius, const Color& color, float width) {
    // The line is centred on the radius: radius 10 and width 4 fill from 8 to 12. A line wider
    // than the circle fills it to the centre.
    draw_ring(center, std::max(radius - width * 0.5f, 0.0f), radius + width * 0.5f, color);
}

void Canvas::draw_arc(Vector2 center, float radius, float start_angle, float end_angle, const Color& color,
                      float width) {
    // Takes the full circle's segment count in proportion to the sweep: a quarter turn at radius
    // 10 gives int(5.75) + 1 = 6. An end angle below the start just runs the other way.
    int n = std::max(2, int(float(circle_segments(radius)) * std::abs(end_angle - start_angle) / TAU) + 1);
    std::vector<Vector2> points;
    for (int i = 0; i <= n; ++i)
        points.push_back(center + Vector2::from_angle(lerp(start_angle, end_angle, float(i) / float(n))) * radius);
    draw_polyline(points, color, width);
}

void Canvas::segment(Vector2 a, Vector2 b, const Color& color, float width) {
    Vector2 d = b - a;
    float len = d.length();
    // Guards the division by len; repeated points in a polyline thus add nothing.
    if (len <= 0.0f) return;
    // Half the width, at right angles to the line. From (0, 0) to (10, 0) with width 2, n is (0,
    // 1), and the quad ends flush with both points.
    Vector2 n = Vector2{-d.y, d.x} / len * (width * 0.5f);
    const Vector2 c[4] = {a + n, b + n, b - n, a - n};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    add_quad(nullptr, c, uv, color);
}

void Canvas::draw_line(Vector2 from, Vector2 to, const Color& color, float width) { segment(from, to, color, width); }

void Canvas::draw_polyline(const std::vector<Vector2>& points, const Color& color, float width, bool closed) {
    for (size_t i = 1; i < points.size(); ++i) segment(points[i - 1], points[i], color, width);
    // With two points the closing segment would cover the first one again.
    if (closed && points.size() > 2) segment(points.back(), points.front(), color, width);
}

void Canvas::draw_dashed_line(Vector2 from, Vector2 to, const Color& color, float width, float dash) {
    float len = from.distance_to(to);
    // A dash of 0 would never move the loop forward.
    if (len <= 0.0f || dash <= 0.0f) return;
    Vector2 dir = (to - from) / len;
    // The last dash is cut at the end point: length 10 with dash 4 gives 0 to 4 and 8 to 10.
    for (float t = 0.0f; t < len; t += dash * 2.0f)
        segment(from + dir * t, from + dir * std::min(t + dash, len), color, width);
}

void Canvas::draw_triangle(Vector2 a, Vector2 b, Vector2 c, const Color& color) {
    add_triangles(nullptr, {a, b, c}, {color}, {}, {0, 1, 2});
}

void Canvas::draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                          const std::vector<Vector2>& uvs, const std::shared_ptr<Texture>& texture) {
    hold(texture);
    // No colours means one default Color for all points. A polygon that yields no triangles is
    // dropped by add_triangles.
    add_triangles(texture.get(), points, colors.empty() ? std::vector<Color>{Color()} : colors, uvs,
                  triangulate(points));
}

void Canvas::draw_texture(const std::shared_ptr<Texture>& texture, Vector2 position, const Color& modulate) {
    if (!texture) return;
    draw_texture_rect(texture, {position, texture->size()}, modulate);
}

void Canvas::draw_texture_rect(const std::shared_ptr<Texture>& texture, const Rect2& rect, const Color& modulate,
                               bool tile) {
    if (!texture || texture->width() <= 0) return;
    hold(texture);
    // A 64-pixel rectangle over a 16-pixel texture ends at 4, so the picture shows four times;
    // this needs the repeat flag passed to add_quad.
    Vector2 uv_end = tile ? rect.size / texture->size() : Vector2{1, 1};
    const Vector2 c[4] = {rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}};
    const Vector2 uv[4] = {{0, 0}, {uv_end.x, 0}, uv_end, {0, uv_end.y}};
    add_quad(texture.get(), c, uv, modulate, tile);
}

void Canvas::draw_texture_rect_region(const std::shared_ptr<Texture>& texture, const Rect2& rect, const Rect2& source,
                                      const Color& modulate) {
    if (!texture || texture->width() <= 0) return;
    hold(texture);
    // Texture pixels become fractions of its size: a 16 by 16 region at (16, 0) of a 64 by 32
    // texture runs from (0.25, 0) to (0.5, 0.5).
    Vector2 a = source.position / texture->size(), b = source.end() / texture->size();
    const Vector2 c[4] = {rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}};
    const Vector2 uv[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    add_quad(texture.get(), c, uv, modulate);
}

std::vector<uint32_t> Canvas::triangulate(const std::vector<Vector2>& points) {
    size_t n = points.size();
    std::vector<uint32_t> out;
    if (n < 3) return out;
    float area = 0.0f;
    // The sum is twice the signed area; its sign tells which way the points run.
    for (size_t i = 0; i < n; ++i) area += points[i].cross(points[(i + 1) % n]);
    if (std::abs(area) < 1e-6f) return out;
    // Lets the corner test below work for either winding.
    float orient = area > 0.0f ? 1.0f : -1.0f;
    std::vector<uint32_t> left(n);
    for (size_t i = 0; i < n; ++i) left[i] = uint32_t(i);
    auto inside = [](Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
        float d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        // A point on an edge counts as inside, whichever way the triangle runs.
        return !(neg && pos);
    };
    // Each round removes a corner or ends the loop, so this bound is only a backstop.
    size_t guard = n * n + 8;
    while (left.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i], ic = left[(i + 1) % left.size()];
            Vector2 a = points[ia], b = points[ib], c = points[ic];
            if ((b - a).cross(c - b) * orient <= 0.0f) continue;  // a reflex corner is no ear
            bool empty = true;
            // Any other remaining corner inside the triangle means cutting it off would cross the
            // outline.
            for (uint32_t k : left)
                if (k != ia && k != ib && k != ic && inside(points[k], a, b, c)) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            // The scan restarts from the first corner, as erasing shifts the positions and changes
            // the neighbours' angles. For a unit square, the first ear is 3, 0, 1 and corners 1,
            // 2, 3 remain.
            left.erase(left.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting: what is left is dropped
    }
    // Also the whole result for a plain triangle, which never enters the loop.
    if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

}  // namespace engine
