#pragma once
// Viewport: the drawing state of one scene tree (tree.ext<Viewport>()). It knows the window's
// size and turns it into the visible area in canvas pixels, holds the world tint and the
// current camera, and moves the engine items that animate on their own (animated sprites,
// particles, camera smoothing) at the start of each frame step.
//
// The design canvas is 480 x 270 canvas pixels. A window of w x h pixels shows it scaled by
// s = min(w / 480, h / 270), and the visible area is (w / s) x (h / s) canvas pixels: never
// smaller than the design canvas, wider or taller to fill the window's shape.
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class SceneTree;
class Node;
class Camera2D;

// An engine item that changes by itself each frame step while it may process.
class SelfAnimating {
public:
    virtual ~SelfAnimating() = default;
    virtual void advance(double delta) = 0;
};

class Viewport {
public:
    static constexpr int DESIGN_WIDTH = 480;   // canvas px
    static constexpr int DESIGN_HEIGHT = 270;  // canvas px

    explicit Viewport(SceneTree& tree);
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    // The window's drawable size in pixels. Without a window it stays 480 x 270 (scale 1).
    void set_window_size(Vector2i pixels);
    Vector2i window_size() const { return _window; }
    // Window pixels per canvas pixel.
    float canvas_scale() const { return _scale; }
    // The visible area in canvas pixels.
    Vector2 visible_size() const { return _visible; }
    // Emitted after the visible area's size changed.
    Signal<> size_changed;
    // A window pixel in canvas pixels of the visible area.
    Vector2 window_to_canvas(Vector2 window_px) const { return window_px / _scale; }

    // Multiplies everything drawn in the world; not the canvas layers, not the parallax
    // background. Starts white.
    Color world_tint() const { return _world_tint; }
    void set_world_tint(Color tint) { _world_tint = tint; }

    // With a camera, the world (and the layers at or below it: the parallax) is drawn at one
    // texel per canvas pixel and scaled up once, as pixel art is meant to be seen: every
    // canvas pixel the same size on screen, lines and turned sprites in canvas pixels too.
    // The layers above it (HUD, text, overlays) are drawn at window resolution. Off: all at
    // window resolution (tools, tests of drawing).
    bool world_at_design_size() const { return _world_at_design_size; }
    void set_world_at_design_size(bool on) { _world_at_design_size = on; }

    // The camera the world is drawn through: null when there is none in the tree.
    Camera2D* camera() const;
    void set_camera(Camera2D* camera);
    // World coordinates -> canvas pixels of the visible area, through the current camera
    // (without one the world's origin is the visible area's top-left corner).
    Transform2D canvas_transform() const;
    // The world rectangle the view shows now.
    Rect2 visible_world_rect() const;

    // Engine items register here when they enter the tree (once).
    void track(Node* node, SelfAnimating* animating);

    SceneTree& tree() const { return _tree; }

private:
    void advance_all(double delta);

    SceneTree& _tree;
    Vector2i _window{DESIGN_WIDTH, DESIGN_HEIGHT};
    float _scale = 1.0f;
    Vector2 _visible{float(DESIGN_WIDTH), float(DESIGN_HEIGHT)};
    Color _world_tint;
    bool _world_at_design_size = false;
    Ref<Camera2D> _camera;
    // Sorts out the disabled (parked) from the rest, in the order they came.
    void regroup();

    struct Tracked {
        ObjectId id;
        SelfAnimating* animating;
        uint64_t seq;  // the order of tracking: advances keep it
    };
    std::vector<Tracked> _tracked;  // may process, in the order of tracking
    std::vector<Tracked> _parked;   // disabled when last sorted (things asleep far off): not looked at
    std::vector<Tracked> _merged;   // regroup's buffer
    uint64_t _next_seq = 0;
    uint64_t _seen_mode_changes = 0;
    bool _regroup_due = false;
};

}  // namespace engine
