/*
 * Keeps a polygon with its triangle indices, which set_polygon() works out once so that drawing
 * can reuse them, and draws it with the offset added to a copy of the points.
 */
#include "engine/render/polygon_2d.hpp"

#include "engine/render/canvas.hpp"
#include "engine/render/texture.hpp"

namespace engine {

void Polygon2D::set_polygon(std::vector<Vector2> points) {
    _polygon = std::move(points);
    _triangles = Canvas::triangulate(_polygon);
}

void Polygon2D::_draw_content(Canvas& canvas) {
    if (_triangles.empty()) return;
    std::vector<Vector2> points = _polygon;
    for (Vector2& p : points) p += _offset;
    std::vector<Color> colors = _vertex_colors.size() == _polygon.size() ? _vertex_colors : std::vector<Color>{_color};
    std::vector<Vector2> uvs;
    const Texture* texture = _texture && _texture->width() > 0 ? _texture.get() : nullptr;
    // Texture pixels become 0..1 coordinates: x = 32 on a 64-pixel-wide texture gives 0.5.
    if (texture)
        for (size_t i = 0; i < _polygon.size(); ++i)
            uvs.push_back((_uv.size() == _polygon.size() ? _uv[i] : _polygon[i]) / texture->size());
    canvas.add_triangles(texture, points, colors, uvs, _triangles);
}

}  // namespace engine
