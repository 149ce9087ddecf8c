#pragma once
// Polygon2D: a filled polygon (convex or not) in one colour or with a colour per vertex,
// optionally textured through per-vertex uvs (texture pixels).
#include <memory>
#include <vector>

#include "engine/core/canvas_item.hpp"

namespace engine {

class Texture;

class Polygon2D : public Node2D {
public:
    using Node2D::Node2D;

    const std::vector<Vector2>& polygon() const { return _polygon; }
    void set_polygon(std::vector<Vector2> points);
    Color color() const { return _color; }
    void set_color(Color color) { _color = color; }
    // One colour per point; used instead of `color` when it has as many entries as the polygon.
    const std::vector<Color>& vertex_colors() const { return _vertex_colors; }
    void set_vertex_colors(std::vector<Color> colors) { _vertex_colors = std::move(colors); }
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void set_texture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }
    // Texture pixels, one per point; without them the texture lies under the points as they are.
    const std::vector<Vector2>& uv() const { return _uv; }
    void set_uv(std::vector<Vector2> uv) { _uv = std::move(uv); }
    Vector2 offset() const { return _offset; }
    void set_offset(Vector2 offset) { _offset = offset; }

    void _draw_content(Canvas& canvas) override;

private:
    std::vector<Vector2> _polygon;
    std::vector<uint32_t> _triangles;  // made when the polygon changes
    std::vector<Color> _vertex_colors;
    std::vector<Vector2> _uv;
    std::shared_ptr<Texture> _texture;
    Color _color;
    Vector2 _offset;
};

}  // namespace engine
