#pragma once
// CanvasLayer: items under it are drawn in screen space (canvas pixels of the visible area),
// not through the camera, and above or below the world by `layer`: the world is layer 0 and
// comes before any other layer 0; equal layers draw in tree order. HUD and overlays live here.
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"

namespace engine {

class CanvasLayer : public Node {
public:
    using Node::Node;

    int layer() const { return _layer; }
    void set_layer(int layer) { _layer = layer; }
    bool is_visible() const { return _visible; }
    void set_visible(bool visible) { _visible = visible; }

    Vector2 offset() const { return _offset; }
    void set_offset(Vector2 offset) { _offset = offset; }
    float rotation() const { return _rotation; }
    void set_rotation(float radians) { _rotation = radians; }
    Vector2 scale() const { return _scale; }
    void set_scale(Vector2 scale) { _scale = scale; }
    // Layer coordinates -> canvas pixels of the visible area.
    Transform2D transform() const { return Transform2D::make(_offset, _rotation, _scale); }

protected:
    int _layer = 1;

private:
    bool _visible = true;
    Vector2 _offset;
    float _rotation = 0.0f;
    Vector2 _scale{1.0f, 1.0f};
};

}  // namespace engine
