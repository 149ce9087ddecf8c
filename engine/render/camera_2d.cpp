/*
 * Works out which part of the world is shown and the transform that puts it on the canvas. The
 * centre starts from the smoothed or actual global position, is pushed inside the limits, then
 * shifted by the offset; the visible rectangle and the canvas transform both build on that result.
 */
#include "engine/render/camera_2d.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"

namespace engine {

Camera2D::Camera2D() {
    tree_entered.connect(this, [this] {
        Viewport& vp = tree()->ext<Viewport>();
        vp.track(this, this);
        if (_enabled && !vp.camera()) vp.set_camera(this);
        reset_smoothing();
    });
}

bool Camera2D::is_current() const { return tree() && tree()->ext<Viewport>().camera() == this; }

void Camera2D::make_current() {
    if (!tree()) return;
    tree()->ext<Viewport>().set_camera(this);
    reset_smoothing();
}

void Camera2D::set_position_smoothing_enabled(bool on) {
    // While smoothing is off advance() leaves _smoothed alone, so it may be far behind; without
    // this the view would glide in from an old place.
    if (on && !_smoothing) reset_smoothing();
    _smoothing = on;
}

void Camera2D::reset_smoothing() {
    _smoothed = is_inside_tree() ? global_position() : position();
    _smoothed_valid = true;
}

void Camera2D::advance(double delta) {
    if (!_smoothing) return;
    Vector2 target = global_position();
    if (!_smoothed_valid) reset_smoothing();
    // Capped at 1 so a long frame lands on the target instead of passing it: speed 5 over 0.3 s
    // gives 1.5, used as 1.
    float c = std::min(float(_smoothing_speed * delta), 1.0f);
    _smoothed += (target - _smoothed) * c;
}

Vector2 Camera2D::view_size() const {
    Vector2 visible = tree() ? tree()->ext<Viewport>().visible_size()
                             : Vector2{float(Viewport::DESIGN_WIDTH), float(Viewport::DESIGN_HEIGHT)};
    // Zoom 2 halves the world shown; the floor keeps a zero zoom from dividing by zero.
    return {visible.x / std::max(_zoom.x, 1e-4f), visible.y / std::max(_zoom.y, 1e-4f)};
}

Vector2 Camera2D::limited_center() const {
    Vector2 center = (_smoothing && _smoothed_valid) ? _smoothed : global_position();
    Vector2 size = view_size();
    // With limits 0 to 1000 and a view 400 wide, a centre at 100 puts the left edge at -100; it
    // moves to 0 and the centre becomes 200.
    Vector2 top_left = center - size * 0.5f;
    // Left and top first, then right and bottom: a view wider than the limits sits at the right.
    if (top_left.x < float(_limits[0])) top_left.x = float(_limits[0]);
    if (top_left.x + size.x > float(_limits[2])) top_left.x = float(_limits[2]) - size.x;
    if (top_left.y < float(_limits[1])) top_left.y = float(_limits[1]);
    if (top_left.y + size.y > float(_limits[3])) top_left.y = float(_limits[3]) - size.y;
    return top_left + size * 0.5f;
}

float Camera2D::view_rotation() const { return _ignore_rotation ? 0.0f : global_rotation(); }

Vector2 Camera2D::screen_center() const { return limited_center() + _offset; }

Rect2 Camera2D::visible_world_rect() const {
    Vector2 size = view_size();
    Vector2 c = screen_center();
    float r = view_rotation();
    if (r == 0.0f) return {c - size * 0.5f, size};
    Vector2 h = size * 0.5f;
    // The other two corners are these negated, so absolute values cover all four. A 400 x 200 view
    // turned a quarter gives 200 x 400.
    Vector2 a = Vector2{h.x, h.y}.rotated(r), b = Vector2{h.x, -h.y}.rotated(r);
    Vector2 ext{std::max(std::abs(a.x), std::abs(b.x)), std::max(std::abs(a.y), std::abs(b.y))};
    return {c - ext, ext * 2.0f};
}

Transform2D Camera2D::canvas_transform() const {
    Vector2 visible = view_size() * _zoom;
    // centre of the visible area <- zoom <- turn against the camera <- world around the centre
    Transform2D to_origin;
    to_origin.origin = -screen_center();
    Transform2D turn = Transform2D::make({}, -view_rotation(), _zoom);
    Transform2D to_middle;
    to_middle.origin = visible * 0.5f;
    return to_middle * turn * to_origin;
}

}  // namespace engine
