/*
 * Turns short requests for shake, flash, drain and time scaling into per-frame changes of the
 * camera, two overlay items and the tree's time scale. Requests only store levels and remaining
 * times, apart from showing an overlay at once; the frame step counts them down and applies them.
 * Time scaling, flash and drain run on real seconds, while shake and its sustained feed run on
 * game time and so slow down with the game. Leaving the tree puts the time scale, drain uniform
 * and camera back to rest.
 */
#include "src/fx/camera_juice.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/viewport.hpp"
#include "engine/ui/color_rect.hpp"

namespace {

constexpr double SCALE_TOLERANCE = 1e-4;

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

}  // namespace

CameraJuice::CameraJuice() : engine::Node("CameraJuice") {
    // Its shake, flash and drain finish behind the pause menu, and requests count down there.
    set_process_mode(engine::ProcessMode::ALWAYS);
}

void CameraJuice::bind_flash(engine::ColorRect* rect) {
    _flash_rect = rect;
    if (!rect) return;
    rect->set_color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    rect->hide();
}

void CameraJuice::bind_drain(engine::CanvasItem* rect) {
    _drain_rect = rect;
    // Dropped before the checks, so a null item or one without a shader leaves no old material
    // behind, and drain() then does nothing.
    _drain_material.reset();
    if (!rect) return;
    if (rect->material() && rect->material()->shader()) _drain_material = rect->material();
    rect->hide();
}

void CameraJuice::add_trauma(float amount) { _trauma = std::clamp(_trauma + amount, 0.0f, 1.0f); }

// Level and time are raised separately: 0.3 for 2 s followed by 0.8 for 0.5 s holds 0.8 for the
// full 2 s.
void CameraJuice::sustain(float amount, double duration) {
    _sustain_level = std::max(_sustain_level, amount);
    _sustain_left = std::max(_sustain_left, duration);
}

void CameraJuice::hit_stop(double duration) {
    // Requests do not add up; the longer of the time left and the new, capped duration stays.
    if (duration > 0.0) _stop_left = std::max(_stop_left, std::min(duration, STOP_MAX));
}

void CameraJuice::freeze(double duration) {
    if (duration > 0.0) _freeze_left = std::max(_freeze_left, std::min(duration, FREEZE_MAX));
}

void CameraJuice::slow_mo(double scale, double duration) {
    // The latest scale wins at once, even while a longer slow motion runs; it never speeds up.
    _slow_scale = std::clamp(scale, SLOW_MIN_SCALE, 1.0);
    if (duration > 0.0) _slow_left = std::max(_slow_left, std::min(duration, SLOW_MAX));
}

// Taking over drops the running requests, so none of them resumes when control comes back. While
// _external is set, arbitrate leaves the tree's time scale alone.
void CameraJuice::yield_time_scale(bool external) {
    if (external) {
        _stop_left = 0.0;
        _freeze_left = 0.0;
        _slow_left = 0.0;
    }
    _external = external;
}

void CameraJuice::flash(engine::Color color, float strength, double duration) {
    engine::ColorRect* rect = _flash_rect.get();
    if (!rect) return;
    // A new flash replaces the colour, strength and time of one still running.
    _flash_color = color.with_alpha(std::clamp(strength, 0.0f, 1.0f));
    _flash_time = std::max(duration, FLASH_MIN);
    _flash_left = _flash_time;
    rect->set_color(_flash_color);
    rect->show();
}

void CameraJuice::drain(float peak, double duration) {
    engine::CanvasItem* rect = _drain_rect.get();
    if (!rect || !_drain_material) return;
    _drain_peak = std::clamp(peak, 0.0f, 1.0f);
    _drain_time = std::max(duration, DRAIN_MIN);
    _drain_left = _drain_time;
    _drain_material->set_uniform(DRAIN_UNIFORM, _drain_peak);
    rect->show();
}

double CameraJuice::real_seconds(double game_delta, const engine::SceneTree* tree) {
    const double scale = tree ? tree->time_scale() : 1.0;
    return game_delta / std::max(scale, MIN_SCALE_FOR_REAL_TIME);
}

void CameraJuice::_process(double delta) {
    // Taken before arbitrate, which may change the scale this delta belongs to. The sustain runs
    // before the shake so that its trauma shows in the same frame.
    const double real = real_seconds(delta, tree());
    arbitrate(real);
    run_drain(real);
    run_sustain(delta);
    run_flash(real);
    run_shake(delta);
}

void CameraJuice::arbitrate(double real) {
    if (_external || !tree()) return;
    // All three count down together: time spent under a freeze also uses up a pending stop.
    _stop_left = std::max(0.0, _stop_left - real);
    _freeze_left = std::max(0.0, _freeze_left - real);
    _slow_left = std::max(0.0, _slow_left - real);
    // Freeze beats stop, and stop beats slow motion. With 0.1 s of freeze and 0.3 s of stop
    // pending, the freeze scale holds for 0.1 s and the stop scale for the remaining 0.2 s.
    double wanted = 1.0;
    if (_freeze_left > 0.0)
        wanted = FREEZE_SCALE;
    else if (_stop_left > 0.0)
        wanted = STOP_SCALE;
    else if (_slow_left > 0.0)
        wanted = _slow_scale;
    // Compares with the tree's actual scale, so a value set elsewhere is overwritten on the next
    // frame unless yield_time_scale(true) was called.
    if (std::abs(tree()->time_scale() - wanted) > SCALE_TOLERANCE) tree()->set_time_scale(wanted);
}

void CameraJuice::run_drain(double real) {
    if (_drain_left <= 0.0 || !_drain_material) return;
    _drain_left = std::max(0.0, _drain_left - real);
    // Full peak, a linear fall to 0.72 of it over the first 28 %, then slow at first and
    // steep at the very end.
    const float f = std::clamp(float(_drain_left / _drain_time), 0.0f, 1.0f);
    // Both branches meet at the knee, so there is no jump. With a knee of 0.72, a remaining share
    // of 0.18 gives 0.72 * sqrt(0.25) = 0.36.
    const float curve = f > DRAIN_KNEE ? f : DRAIN_KNEE * std::sqrt(f / DRAIN_KNEE);
    _drain_material->set_uniform(DRAIN_UNIFORM, _drain_peak * curve);
    if (_drain_left <= 0.0) {
        _drain_material->set_uniform(DRAIN_UNIFORM, 0.0f);
        if (engine::CanvasItem* rect = _drain_rect.get()) rect->hide();
    }
}

void CameraJuice::run_sustain(double delta) {
    if (_sustain_left <= 0.0) return;
    _sustain_left = std::max(0.0, _sustain_left - delta);
    // Scaled by delta, so the trauma gained per second does not depend on the frame rate;
    // run_shake takes DECAY per second off again.
    add_trauma(_sustain_level * float(delta) * SUSTAIN_GAIN);
    // Cleared at the end, or the max in sustain() would carry this level into a later, weaker
    // request.
    if (_sustain_left <= 0.0) _sustain_level = 0.0f;
}

void CameraJuice::run_flash(double real) {
    engine::ColorRect* rect = _flash_rect.get();
    if (_flash_left <= 0.0 || !rect) return;
    _flash_left = std::max(0.0, _flash_left - real);
    const float k = float(_flash_left / _flash_time);
    // The alpha falls with the square of the time left: a flash of strength 0.8 is down to 0.2 at
    // half time.
    rect->set_color(_flash_color.with_alpha(_flash_color.a * k * k));
    if (_flash_left <= 0.0) rect->hide();
}

// Smooth, repeatable noise from two sines. The channel shifts their speed and phase, so x, y and
// roll do not move in step. The weights add up to 1.1, hence the clamp.
float CameraJuice::wobble(float t, int channel) {
    const float c = float(channel);
    const float a = std::sin(t * (1.0f + 0.37f * c) + 2.1f * c);
    const float b = std::sin(t * (2.63f + 0.19f * c) + 5.3f * c);
    return std::clamp(0.65f * a + 0.45f * b, -1.0f, 1.0f);
}

void CameraJuice::run_shake(double delta) {
    if (_trauma <= EPSILON) {
        // A last remnant of trauma is zeroed and the camera set to rest once; after that, calm
        // frames leave the camera untouched.
        if (_trauma > 0.0f) {
            _trauma = 0.0f;
            apply({}, 0.0f);
        }
        return;
    }
    _trauma = std::max(0.0f, _trauma - DECAY * float(delta));
    _noise += NOISE_RATE * float(delta);
    // Squaring keeps small hits gentle: trauma 0.5 gives a quarter of the full shake. Without a
    // _shake_scale callback the factor is 1.
    const float s = _trauma * _trauma * (_shake_scale ? std::clamp(_shake_scale(), 0.0f, 1.0f) : 1.0f);
    const engine::Vector2 offset{wobble(_noise, 0) * MAX_OFFSET * s,
                                 wobble(_noise, 1) * MAX_OFFSET * s * VERTICAL_SHARE};
    apply(offset, wobble(_noise, 2) * MAX_ROLL_DEGREES * s);
}

// The camera found first is kept for as long as it lives; the viewport is asked again only when
// the handle comes back empty.
engine::Camera2D* CameraJuice::camera() {
    if (engine::Camera2D* cached = _camera.get()) return cached;
    if (!tree()) return nullptr;
    engine::Camera2D* current = tree()->ext<engine::Viewport>().camera();
    _camera = current;
    return current;
}

engine::Vector2 CameraJuice::clamp_to_limits(const engine::Camera2D& camera, engine::Vector2 wanted) {
    // V is what the camera shows now, which includes last frame's offset p.
    const engine::Rect2 v = camera.visible_world_rect();
    const engine::Vector2 p = camera.offset();
    // Taking p out of the view gives its place without shake. With a left limit of 0, a view edge
    // at 10 and p.x of 4, that edge rests at 6, so lo.x is -6 and a wanted -8 becomes -6.
    const engine::Vector2 lo =
        engine::Vector2{float(camera.limit(engine::Side::LEFT)), float(camera.limit(engine::Side::TOP))} - v.position +
        p;
    const engine::Vector2 hi =
        engine::Vector2{float(camera.limit(engine::Side::RIGHT)), float(camera.limit(engine::Side::BOTTOM))} - v.end() +
        p;
    // Widening the range to include 0 keeps the resting offset allowed even when the view already
    // reaches past a limit, and keeps low at or below high, as std::clamp requires.
    return {std::clamp(wanted.x, std::min(lo.x, 0.0f), std::max(hi.x, 0.0f)),
            std::clamp(wanted.y, std::min(lo.y, 0.0f), std::max(hi.y, 0.0f))};
}

void CameraJuice::apply(engine::Vector2 offset, float roll_degrees) {
    engine::Camera2D* cam = camera();
    if (!cam) return;  // looked for again on the next shaking frame
    cam->set_offset(clamp_to_limits(*cam, offset));
    cam->set_rotation(radians(roll_degrees));
}

// The time scale, the material and the camera are not this node's own, so an effect cut short here
// would otherwise stay on them.
void CameraJuice::_exit_tree() {
    if (tree()) tree()->set_time_scale(1.0);
    _stop_left = 0.0;
    _freeze_left = 0.0;
    _slow_left = 0.0;
    _external = false;
    if (_drain_material) _drain_material->set_uniform(DRAIN_UNIFORM, 0.0f);
    if (engine::Camera2D* cam = _camera.get()) {
        cam->set_offset({});
        cam->set_rotation(0.0f);
    }
}
