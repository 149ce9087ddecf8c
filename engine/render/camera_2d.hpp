#pragma once
// Camera2D: the world is drawn through the current camera, centred on it. Limits keep the view
// inside a world rectangle; `offset` is added after the limits (screen shake moves the
// picture even at a limit, so callers clamp it themselves); zoom 2 shows things twice as big.
// With `ignore_rotation` (the default) the picture stays upright whatever the camera's turn.
#include "engine/core/canvas_item.hpp"
#include "engine/render/viewport.hpp"

namespace engine {

enum class Side { LEFT, TOP, RIGHT, BOTTOM };

class Camera2D : public Node2D, public SelfAnimating {
public:
    static constexpr int NO_LIMIT = 10000000;  // px

    Camera2D();

    // A camera that is enabled becomes current when it enters a tree without one.
    bool is_enabled() const { return _enabled; }
    void set_enabled(bool enabled) { _enabled = enabled; }
    bool is_current() const;
    void make_current();

    Vector2 offset() const { return _offset; }
    void set_offset(Vector2 offset) { _offset = offset; }
    Vector2 zoom() const { return _zoom; }
    void set_zoom(Vector2 zoom) { _zoom = zoom; }
    bool is_ignoring_rotation() const { return _ignore_rotation; }
    void set_ignore_rotation(bool ignore) { _ignore_rotation = ignore; }

    int limit(Side side) const { return _limits[int(side)]; }
    void set_limit(Side side, int px) { _limits[int(side)] = px; }

    // Smoothing: the view's centre closes `speed` x frame time of its distance to the camera's
    // position each frame step.
    bool is_position_smoothing_enabled() const { return _smoothing; }
    void set_position_smoothing_enabled(bool on);
    float position_smoothing_speed() const { return _smoothing_speed; }
    void set_position_smoothing_speed(float speed) { _smoothing_speed = speed; }
    // Jumps the smoothed centre to the camera's position.
    void reset_smoothing();

    // The world point at the centre of the view, after smoothing, limits and offset.
    Vector2 screen_center() const;
    // The world rectangle shown (its bounding box when the picture turns).
    Rect2 visible_world_rect() const;
    // World coordinates -> canvas pixels of the visible area.
    Transform2D canvas_transform() const;

    void advance(double delta) override;

private:
    Vector2 view_size() const;  // world px shown across and down
    Vector2 limited_center() const;
    float view_rotation() const;

    bool _enabled = true;
    Vector2 _offset;
    Vector2 _zoom{1.0f, 1.0f};
    bool _ignore_rotation = true;
    int _limits[4] = {-NO_LIMIT, -NO_LIMIT, NO_LIMIT, NO_LIMIT};
    bool _smoothing = false;
    float _smoothing_speed = 5.0f;
    Vector2 _smoothed;
    bool _smoothed_valid = false;
};

}  // namespace engine
