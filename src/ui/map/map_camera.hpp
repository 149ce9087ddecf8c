#pragma once
// MapCamera: how the campaign map looks at its world plane: the zoom, the pan (where the world's
// origin stands on the screen) and the short glide that brings a node into view. A world point p
// shows on the screen at pan + p * zoom. Every change keeps the world over the view, or centred
// on an axis it does not fill; `view` is the size of the visible area it is shown in, screen px.
// The camera only counts: the screen moves its world to match after each change.
#include "engine/core/math.hpp"

class MapCamera {
public:
    using Vector2 = engine::Vector2;
    using Rect2 = engine::Rect2;

    static constexpr float ZOOM_DEFAULT = 1.0f;
    static constexpr float ZOOM_MIN = 0.8f;
    static constexpr float ZOOM_MAX = 2.0f;
    static constexpr float ZOOM_STEP = 0.2f;
    static constexpr double PAN_TIME = 0.16;  // s of a glide

    float zoom() const { return _zoom; }
    Vector2 pan() const { return _pan; }
    Vector2 screen_of(Vector2 world_point) const { return _pan + world_point * _zoom; }
    Rect2 screen_of(Rect2 world_box) const { return {_pan + world_box.position * _zoom, world_box.size * _zoom}; }
    // A box on the screen in world px (at a zoom of at least 0.01).
    Rect2 world_of(Rect2 screen_box) const;

    // Pulls the pan back so that the world covers the view.
    void clamp(Vector2 view);
    // Centres the view on a world point, as far as the world's edges allow.
    void look_at(Vector2 world_point, Vector2 view);
    // Puts the pan where a drag takes it; a glide under way stops.
    void drag_to(Vector2 pan, Vector2 view);
    // Zooms to `zoom` (within ZOOM_MIN .. ZOOM_MAX) keeping the world point under `anchor` (screen
    // px) in place; a glide under way stops.
    void zoom_about(float zoom, Vector2 anchor, Vector2 view);
    // One step of `step` about `anchor`, landing on whole tenths.
    void zoom_by(float step, Vector2 anchor, Vector2 view);
    // Starts a glide that brings a world point inside the view's margins; none when it is inside.
    void glide_into_view(Vector2 world_point, Vector2 view);
    // Advances a glide by `delta` s; true when the pan moved.
    bool step(double delta, Vector2 view);

private:
    float _zoom = ZOOM_DEFAULT;
    Vector2 _pan;
    bool _gliding = false;
    Vector2 _glide_from, _glide_to;
    double _glide_clock = 0.0;  // s
};
