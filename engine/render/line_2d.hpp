#pragma once
#include <vector>

#include "engine/core/canvas_item.hpp"

namespace engine {

// Line2D: a polyline of one width and colour; segments are drawn without joints.
class Line2D : public Node2D {
public:
    using Node2D::Node2D;

    const std::vector<Vector2>& points() const { return _points; }
    void set_points(std::vector<Vector2> points) { _points = std::move(points); }
    void add_point(Vector2 point) { _points.push_back(point); }
    void clear_points() { _points.clear(); }
    float width() const { return _width; }  // px
    void set_width(float width) { _width = width; }
    Color default_color() const { return _color; }
    void set_default_color(Color color) { _color = color; }

    void _draw_content(Canvas& canvas) override;

private:
    std::vector<Vector2> _points;
    float _width = 10.0f;
    Color _color;
};

}  // namespace engine
