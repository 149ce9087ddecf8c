/*
 * Drives a full-screen shader rectangle from one amount that tweens up in begin and down in
 * finish. Both go through ramp_to, which turns on the per-frame work, and settle turns it off
 * again once a ramp has ended near zero. While active, _process derives the vignette, pulse and
 * static from the amount and the phase.
 */
#include "src/fx/muster_drain.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/material.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/fx_shaders.hpp"

namespace {
constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
}

MusterDrain::MusterDrain() : engine::CanvasLayer("MusterDrain") {
    set_layer(LAYER_INDEX);
    auto rect = std::make_unique<engine::ColorRect>(engine::Color(1, 1, 1, 1));
    rect->set_name("Drain");
    rect->set_fill_screen(true);
    rect->set_mouse_filter(engine::MouseFilter::IGNORE);
    _material = engine::Material::create(FxShaders::muster_drain());
    _material->set_uniform("amount", 0.0f);
    _material->set_uniform("vignette", 0.0f);
    _material->set_uniform("pulse", 1.0f);
    _material->set_uniform("static_px", 0.0f);
    rect->set_material(_material);
    rect->hide();
    _rect = add_child(std::move(rect));
    // Hidden and without per-frame work until the first ramp_to.
    set_process(false);
}

void MusterDrain::begin() {
    _phase = 0.0;
    ramp_to(DRAIN_TO, DRAIN_TIME);
}

// The phase is not reset here, so the breathing runs on without a jump while it fades.
void MusterDrain::finish() { ramp_to(0.0f, RESTORE_TIME); }

void MusterDrain::set_amount(float amount) {
    _amount = amount;
    _material->set_uniform("amount", amount);
}

// Each ramp takes its full duration wherever it starts: finish called with the amount at 0.5 still
// takes 2 s to reach 0. The old ramp is killed first, or two tweens would write the amount in
// turn.
void MusterDrain::ramp_to(float target, double duration) {
    if (engine::Tween* running = _ramp.get()) running->kill();  // where it stands
    _rect->show();
    _active = true;
    set_process(true);
    if (!is_inside_tree()) {
        // Nothing runs outside a scene; take the end at once.
        set_amount(target);
        settle();
        return;
    }
    engine::Tween* ramp = create_tween();
    ramp->set_ignore_time_scale(true);
    ramp->tween_method<float>([this](float v) { set_amount(v); }, _amount, target, duration)
        .set_trans(engine::Trans::LINEAR);
    ramp->tween_callback([this] { settle(); });
    _ramp = ramp;
}

// Runs at the end of both ramps: after begin the amount is 1 and it returns, after finish it is 0
// and the overlay goes off.
void MusterDrain::settle() {
    if (_amount > OFF_BELOW) return;  // still on: it keeps breathing
    _rect->hide();
    _active = false;
    set_process(false);
    _material->set_uniform("vignette", 0.0f);
    _material->set_uniform("static_px", 0.0f);
}

void MusterDrain::_process(double delta) {
    if (!_active) return;
    _phase += CameraJuice::real_seconds(delta, tree());
    const float t = float(_phase);
    // At amount 1 the vignette swings between 0.15 and 0.25, and it shrinks in proportion as the
    // amount falls.
    const float vig = std::max(0.0f, _amount * (VIG_BASE + VIG_OSC * std::sin(TWO_PI * VIG_HZ * t)));
    _material->set_uniform("vignette", vig);
    _material->set_uniform("pulse", 1.0f + PULSE_DEPTH * std::sin(TWO_PI * t / PULSE_PERIOD));
    float static_px = 0.0f;
    // Drawn afresh each frame, so a flicker lasts one frame unless the next draw hits too.
    if (_amount > STATIC_ABOVE && _random.randf() < STATIC_CHANCE)
        static_px = _random.randf_range(STATIC_MIN_PX, STATIC_MAX_PX);
    _material->set_uniform("static_px", static_px);
}
