/*
 * Collects one frame's triangles as flat vertex and index arrays, plus commands that each cover a
 * run of indices under one state. Geometry arrives through append, add_quad or append_list, which
 * replays a recorded list by way of append; all of them extend the last command while the state
 * stays the same. Views are added separately, and each state names its view by index, so that view
 * has to exist by the time covered_area runs. same_as and covered_area only read the finished
 * arrays.
 */
#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/material.hpp"

namespace engine {

void DrawList::clear() {
    // Clearing a vector leaves its capacity, so a list refilled every frame soon stops allocating.
    // View numbers handed out earlier mean nothing after this.
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    _views.clear();
    _kept.clear();
}

int DrawList::add_view(const DrawView& view) {
    _views.push_back(view);
    return int(_views.size()) - 1;
}

Vertex* DrawList::append(const DrawState& state, uint32_t vertex_count, uint32_t index_count, uint32_t& base,
                         uint32_t*& indices_out) {
    // Only the last command can be extended: joining an earlier one would change the drawing
    // order. A new command starts at the current end of the indices, so this has to come before
    // they grow.
    if (_commands.empty() || !(_commands.back().state == state))
        _commands.push_back({state, uint32_t(_indices.size()), 0});
    _commands.back().index_count += index_count;
    base = uint32_t(_vertices.size());
    _vertices.resize(_vertices.size() + vertex_count);
    size_t first = _indices.size();
    _indices.resize(first + index_count);
    // Both pointers lead into the vectors and hold only until the list grows again; the caller
    // fills them in before adding anything else.
    indices_out = _indices.data() + first;
    return _vertices.data() + base;
}

void DrawList::add_quad(const DrawState& state, const Vector2 corners[4], const Vector2 uvs[4], const Color& color) {
    // The hot path of every sprite, tile and particle: no resizing twice, no pointers out.
    if (_commands.empty() || !(_commands.back().state == state))
        _commands.push_back({state, uint32_t(_indices.size()), 0});
    _commands.back().index_count += 6;
    uint32_t base = uint32_t(_vertices.size());
    for (int i = 0; i < 4; ++i) _vertices.push_back({corners[i], uvs[i], color});
    // The two triangles share the diagonal from top-left to bottom-right. With 8 vertices already
    // present the indices are 8, 9, 10 and 8, 10, 11.
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawList::append_list(const DrawList& local, const Transform2D& xform, const Color& modulate,
                           const DrawState& base_state) {
    // `local` must be a different list from this one, since append grows the vectors that are
    // being read here.
    for (const DrawCommand& cmd : local._commands) {
        // Only what was drawn (texture, wrap) is recorded; how the item draws now comes from it.
        DrawState s = base_state;
        s.texture = cmd.state.texture;
        s.repeat = cmd.state.repeat || base_state.repeat;
        // The vertices a command uses are a contiguous run: find it from its indices.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t i = 0; i < cmd.index_count; ++i) {
            uint32_t k = local._indices[cmd.first_index + i];
            lo = std::min(lo, k);
            hi = std::max(hi, k);
        }
        // Without indices, lo and hi still hold their starting values and describe no range, so
        // the command has to be skipped before they are used.
        if (cmd.index_count == 0) continue;
        // All of it at a final alpha of 0 leaves the target as it was, unless a shader makes
        // its own colour.
        if (!(base_state.material && base_state.material->shader())) {
            bool shows = false;
            // One vertex with some alpha is enough to keep the whole command, because colours
            // blend across a triangle.
            for (uint32_t k = lo; k <= hi && !shows; ++k) shows = local._vertices[k].color.a * modulate.a != 0.0f;
            if (!shows) continue;
        }
        uint32_t base = 0;
        uint32_t* idx = nullptr;
        Vertex* v = append(s, hi - lo + 1, cmd.index_count, base, idx);
        for (uint32_t k = lo; k <= hi; ++k) {
            const Vertex& src = local._vertices[k];
            v[k - lo] = {xform.xform(src.position), src.uv, src.color * modulate};
        }
        // Indices are moved from the recorded range to the new one: with lo = 4 and base = 20,
        // index 6 becomes 6 - 4 + 20 = 22.
        for (uint32_t i = 0; i < cmd.index_count; ++i) idx[i] = local._indices[cmd.first_index + i] - lo + base;
    }
}

bool DrawList::same_as(const DrawList& o) const {
    // Compares bits, not values, so 0.0 and -0.0 count as different. The empty test keeps memcmp
    // away from the null pointer an empty vector may give.
    auto same_bytes = [](const auto& a, const auto& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
    };
    if (!same_bytes(_vertices, o._vertices) || !same_bytes(_indices, o._indices)) return false;
    if (_views.size() != o._views.size()) return false;
    for (size_t i = 0; i < _views.size(); ++i)
        if (!(_views[i].transform == o._views[i].transform) || !(_views[i].tint == o._views[i].tint) ||
            _views[i].design_size != o._views[i].design_size)
            return false;
    if (_commands.size() != o._commands.size()) return false;
    for (size_t i = 0; i < _commands.size(); ++i) {
        const DrawCommand &a = _commands[i], &b = o._commands[i];
        if (!(a.state == b.state) || a.first_index != b.first_index || a.index_count != b.index_count) return false;
    }
    return true;
}

double DrawList::covered_area(Vector2 visible, std::optional<bool> design_size) const {
    // Each triangle clipped to the visible rectangle (one edge of it at a time), then measured.
    std::vector<Vector2> poly, next;
    // Cuts `poly` along one edge: walking round its sides, it keeps the corners that are inside
    // and adds a point wherever a side crosses over. A polygon wholly outside ends up empty, and
    // later cuts leave it so.
    auto clip = [&](auto inside, auto cross) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
            if (inside(a)) next.push_back(a);
            // `cross` is called only for ends on opposite sides of the edge, so their coordinates
            // differ and its division is never by zero.
            if (inside(a) != inside(b)) next.push_back(cross(a, b));
        }
        poly.swap(next);
    };
    auto at_x = [](float x) {
        return [x](Vector2 a, Vector2 b) { return Vector2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto at_y = [](float y) {
        return [y](Vector2 a, Vector2 b) { return Vector2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    double area = 0.0;
    for (const DrawCommand& cmd : _commands) {
        if (design_size && _views[size_t(cmd.state.view)].design_size != *design_size) continue;
        const Transform2D& view = _views[size_t(cmd.state.view)].transform;
        for (uint32_t i = 0; i + 2 < cmd.index_count; i += 3) {
            poly.clear();
            for (uint32_t k = 0; k < 3; ++k)
                poly.push_back(view.xform(_vertices[_indices[cmd.first_index + i + k]].position));
            clip([](Vector2 p) { return p.x >= 0.0f; }, at_x(0.0f));
            clip([&](Vector2 p) { return p.x <= visible.x; }, at_x(visible.x));
            clip([](Vector2 p) { return p.y >= 0.0f; }, at_y(0.0f));
            clip([&](Vector2 p) { return p.y <= visible.y; }, at_y(visible.y));
            // The shoelace sum gives twice the signed area; abs makes mirrored triangles count
            // too. The triangle (0,0), (4,0), (0,4) cut at x = 2 becomes (0,0), (2,0), (2,2),
            // (0,4): the sum is 4 + 8 = 12, the area 6.
            double twice = 0.0;
            for (size_t k = 0; k < poly.size(); ++k) twice += double(poly[k].cross(poly[(k + 1) % poly.size()]));
            area += std::abs(twice) * 0.5;
        }
    }
    return area;
}

void DrawList::keep_alive(std::shared_ptr<const Texture> texture) {
    // Each texture is held once however often it is drawn. append_list copies only the raw texture
    // pointers, not these references.
    if (texture && std::find(_kept.begin(), _kept.end(), texture) == _kept.end()) _kept.push_back(std::move(texture));
}

}  // namespace engine
