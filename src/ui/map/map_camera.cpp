/*
 * Turns drags, zooms and glides into one pan and one zoom, through which points convert between
 * world and screen. The methods that move the view set a raw pan first and then let clamp pull it
 * within bounds. glide_into_view just records a glide; repeated calls to step carry it out until
 * its time is up or a drag or zoom cancels it.
 */
#include "src/ui/map/map_camera.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/ui/map/map_geometry.hpp"

using engine::Rect2;
using engine::Vector2;

Rect2 MapCamera::world_of(Rect2 screen_box) const {
    const float zoom = std::max(_zoom, 0.01f);
    return {(screen_box.position - _pan) / zoom, screen_box.size / zoom};
}

void MapCamera::clamp(Vector2 view) {
    const Vector2 span = MapGeometry::WORLD_SIZE * _zoom;
    auto clamp_axis = [](float pan, float view_len, float span_len) {
        // A world that fits is centred, whatever pan was asked for: at zoom 0.8 it is 336 px wide,
        // so a 400 px view puts it at 32. At zoom 1 that view lets the pan run from -20 to 0.
        if (span_len <= view_len) return (view_len - span_len) / 2.0f;
        return std::clamp(pan, view_len - span_len, 0.0f);
    };
    _pan = {clamp_axis(_pan.x, view.x, span.x), clamp_axis(_pan.y, view.y, span.y)};
}

void MapCamera::look_at(Vector2 world_point, Vector2 view) {
    _pan = view / 2.0f - world_point * _zoom;
    clamp(view);
}

void MapCamera::drag_to(Vector2 pan, Vector2 view) {
    _pan = pan;
    _gliding = false;
    clamp(view);
}

void MapCamera::zoom_about(float zoom, Vector2 anchor, Vector2 view) {
    // Must be taken with the old zoom and pan, before the lines below replace them.
    const Vector2 world_point = (anchor - _pan) / _zoom;
    _zoom = std::clamp(zoom, ZOOM_MIN, ZOOM_MAX);
    _pan = anchor - world_point * _zoom;
    _gliding = false;
    clamp(view);
}

void MapCamera::zoom_by(float step, Vector2 anchor, Vector2 view) {
    // Steps land on whole tenths, so that float sums never stop a step short of a limit.
    zoom_about(std::round((_zoom + step) * 10.0f) / 10.0f, anchor, view);
}

void MapCamera::glide_into_view(Vector2 world_point, Vector2 view) {
    // A node nearer the edge than these margins (screen px) is brought in by them.
    const Vector2 s = screen_of(world_point);
    // The target is left unclamped; step clamps on the way, so near the world's edge a glide can
    // end short of it.
    Vector2 target = _pan;
    if (s.x < 34.0f)
        target.x += 34.0f - s.x;
    else if (s.x > view.x - 34.0f)
        target.x -= s.x - (view.x - 34.0f);
    if (s.y < 30.0f)
        target.y += 30.0f - s.y;
    else if (s.y > view.y - 34.0f)
        target.y -= s.y - (view.y - 34.0f);
    if (target.x == _pan.x && target.y == _pan.y) return;
    _gliding = true;
    _glide_from = _pan;
    _glide_to = target;
    _glide_clock = 0.0;
}

bool MapCamera::step(double delta, Vector2 view) {
    if (!_gliding) return false;
    _glide_clock += delta;
    const double t = std::min(1.0, _glide_clock / PAN_TIME);
    // A quarter sine starts fast and eases out: at half the time it has covered about 71% of the
    // way.
    _pan = _glide_from + (_glide_to - _glide_from) * float(std::sin(t * std::numbers::pi / 2.0));
    clamp(view);
    if (t >= 1.0) _gliding = false;
    return true;
}
