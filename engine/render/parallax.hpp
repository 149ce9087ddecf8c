#pragma once
// Parallax: a ParallaxBackground is a canvas layer (layer -100: below the world, outside the
// world tint) whose ParallaxLayer children scroll with the camera by their own factor.
// A layer with `mirroring` repeats its picture every mirroring.x (and .y) pixels, so a plate
// one screen wide covers any scroll.
#include "engine/core/canvas_item.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {

class ParallaxBackground : public CanvasLayer {
public:
    ParallaxBackground() { _layer = -100; }
    // Added to the camera's scroll (the visible world's top-left corner): scrolls the
    // background without a camera.
    Vector2 scroll_offset() const { return _scroll_offset; }
    void set_scroll_offset(Vector2 offset) { _scroll_offset = offset; }

private:
    Vector2 _scroll_offset;
};

class ParallaxLayer : public Node2D {
public:
    using Node2D::Node2D;

    // 1 moves with the world, 0 stays on the screen, 0.5 moves at half speed.
    Vector2 motion_scale() const { return _motion_scale; }
    void set_motion_scale(Vector2 scale) { _motion_scale = scale; }
    Vector2 motion_offset() const { return _motion_offset; }
    void set_motion_offset(Vector2 offset) { _motion_offset = offset; }
    // 0 on an axis: no repeat on it.
    Vector2 mirroring() const { return _mirroring; }
    void set_mirroring(Vector2 mirroring) { _mirroring = mirroring; }

    // Where the layer's origin sits on the screen for the scroll position `scroll`
    // (before mirroring wraps it).
    Vector2 scrolled_offset(Vector2 scroll) const { return _motion_offset - scroll * _motion_scale; }

private:
    Vector2 _motion_scale{1.0f, 1.0f};
    Vector2 _motion_offset;
    Vector2 _mirroring;
};

}  // namespace engine
