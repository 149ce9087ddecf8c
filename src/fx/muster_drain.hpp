#pragma once
// MusterDrain: the full-screen look of the muster. While the horde lasts the screen is drained
// by a shader, with a breathing vignette, a slow pulse and flickers of pixel static. The
// effects director makes one per mission ("MusterDrain"), calls begin() 0.3 s of real time
// after the muster starts and finish() when it ends; nothing else calls it.
//
// Its ramps and breathing run on real time (the freeze that opens the muster and the
// hit-stops during it do not slow them) and stand still while the game is paused. Off, it
// does no work at all.
#include <memory>

#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class ColorRect;
class Material;
class Tween;
}  // namespace engine

class MusterDrain : public engine::CanvasLayer {
public:
    static constexpr float DRAIN_TO = 1.0f;
    static constexpr double DRAIN_TIME = 0.6;    // s of real time, the ramp in
    static constexpr double RESTORE_TIME = 2.0;  // s of real time, the ramp out
    static constexpr int LAYER_INDEX = 3;
    static constexpr float VIG_BASE = 0.2f;
    static constexpr float VIG_OSC = 0.05f;
    static constexpr float VIG_HZ = 0.3f;  // breaths per second
    static constexpr float PULSE_DEPTH = 0.07f;
    static constexpr float PULSE_PERIOD = 6.0f;    // s
    static constexpr float STATIC_CHANCE = 0.14f;  // per frame, while the amount is above STATIC_ABOVE
    static constexpr float STATIC_ABOVE = 0.6f;
    static constexpr float STATIC_MIN_PX = 1.0f;
    static constexpr float STATIC_MAX_PX = 2.0f;
    static constexpr float OFF_BELOW = 0.001f;  // an amount at or below this hides the overlay
    static constexpr uint64_t SEED = 4230;

    MusterDrain();

    // Restarts the phase and ramps the amount from where it stands to DRAIN_TO over DRAIN_TIME.
    void begin();
    // Ramps the amount from where it stands to 0 over RESTORE_TIME, then switches off.
    void finish();

    float amount() const { return _amount; }
    double phase() const { return _phase; }
    // Showing the rectangle and doing the per-frame work.
    bool is_active() const { return _active; }
    engine::ColorRect* rect() const { return _rect; }
    const std::shared_ptr<engine::Material>& material() const { return _material; }

protected:
    void _process(double delta) override;

private:
    void ramp_to(float target, double duration);
    void set_amount(float amount);
    void settle();

    float _amount = 0.0f;
    double _phase = 0.0;  // real s since begin()
    bool _active = false;
    engine::Random _random{SEED};
    engine::ColorRect* _rect = nullptr;  // our own child
    std::shared_ptr<engine::Material> _material;
    engine::Ref<engine::Tween> _ramp;
};
