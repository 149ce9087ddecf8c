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
    // Drawn with the world at design size (Viewport::world_at_design_size) although it lies
    // above it: a soft full-screen overlay (a vignette) that gains nothing from the window's
    // resolution. It keeps that only while nothing at window resolution is drawn before it;
    // layers at or below the world always go with it.
    bool is_drawn_with_world() const { return _drawn_with_world; }
    void set_drawn_with_world(bool on) { _drawn_with_world = on; }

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
    bool _drawn_with_world = false;
    Vector2 _offset;
    float _rotation = 0.0f;
    Vector2 _scale{1.0f, 1.0f};
};

}  // namespace engine
