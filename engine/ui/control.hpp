#pragma once
// Control: a screen element built in code: a rectangle on the canvas (position and size in
// canvas pixels, relative to its parent item) that may take pointer presses.
//
// Pointer presses (a mouse button, a touch) go to the topmost control under the point whose
// mouse filter is not IGNORE (topmost: the highest canvas layer, then z index, then the last
// in tree order). STOP consumes the press there; PASS lets the control hear it and hands it to
// its parent controls in turn, and past them to the rest of the game. Keyboard focus is the
// game's own business: controls never take it.
#include <cstdint>

#include "engine/core/canvas_item.hpp"
#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class SceneTree;

enum class MouseFilter { STOP, PASS, IGNORE };

struct PointerPress {
    Vector2 position;         // in the control's own coordinates
    Vector2 canvas_position;  // canvas pixels of the visible area
    int button = 1;           // the mouse button (MouseButton), 0 for a touch
    bool touch = false;
    int finger = 0;  // the touch's finger index
};

class Control : public CanvasItem {
public:
    // The group every control joins, so the canvas scale watch can ask them to draw again.
    static constexpr const char* SCALED_GROUP = "engine_scaled_items";

    Control();
    explicit Control(std::string name);

    Vector2 position() const { return _position; }
    void set_position(Vector2 p);
    Vector2 size() const { return _size; }
    void set_size(Vector2 s);
    Rect2 rect() const { return {_position, _size}; }
    void set_rect(const Rect2& r) {
        set_position(r.position);
        set_size(r.size);
    }
    Transform2D local_transform() const override { return Transform2D::make(_position, 0.0f, {1.0f, 1.0f}); }

    MouseFilter mouse_filter() const { return _mouse_filter; }
    void set_mouse_filter(MouseFilter f) { _mouse_filter = f; }
    // Whether a point in the control's own coordinates lies inside it.
    virtual bool has_point(Vector2 local) const { return Rect2({}, _size).has_point(local); }

    // The topmost visible control under a canvas point in `root`'s subtree that takes the
    // pointer (mouse filter STOP or PASS), or null.
    static Control* control_at(Node* root, Vector2 canvas_point);
    // Delivers a press at a canvas point: the control under it hears it, and while the hearer
    // passes, its parent controls that contain the point. True when a STOP control consumed it.
    static bool deliver_press(Node* root, PointerPress press);

    // Window pixels per canvas pixel for this control: the tree's viewport scale, 1 outside a
    // tree or before the window is known.
    float canvas_scale() const;

    // A press this control heard (after _pointer_pressed).
    Signal<const PointerPress&> pressed;
    Signal<> resized;

protected:
    virtual void _pointer_pressed(const PointerPress& press) {}
    virtual void _resized() {}
    void _enter_tree() override;
    void _input(InputEvent& event) override;

private:
    Vector2 _position;
    Vector2 _size;
    MouseFilter _mouse_filter = MouseFilter::STOP;
};

// Per tree (tree.ext<CanvasScaleWatch>()): once a frame, when the window's scale has changed,
// every control draws again (text and panel styles are rasterised at window resolution).
class CanvasScaleWatch {
public:
    explicit CanvasScaleWatch(SceneTree& tree);

private:
    SceneTree& _tree;
    float _scale = 0.0f;
};

}  // namespace engine
