#pragma once
// CameraJuice: the mission's owner of the camera shake, of the global time scale and of two
// full-screen colour effects (a fading flash and a desaturation pulse). The effects director
// makes exactly one per mission, binds it to its "Flash" and "Drain" rectangles and is its
// only caller.
//
// - Shake: callers add trauma (0..1); the shake's size is trauma², and trauma decays by
//   DECAY per second of game time. The offset goes to the current camera, clamped so the
//   shaken view never shows beyond the camera's limits; the roll goes to its rotation. The
//   player's screen-shake option scales both (off: the camera stays still).
// - Time scale: freezes, hit-stops and slow motions asked by many events merge into one value
//   of the global time scale (freeze 0.06 over hit-stop 0.22 over slow motion), their
//   durations counted in real time. While another part owns the time scale (the warden's
//   death slow motion) requests are recorded and run in full once it is handed back.
// - Flash and drain count down in real time.
//
// It runs also while the game is paused, so its effects finish on time behind the pause menu.
// Leaving the tree puts the time scale back to 1 and the camera at rest.
#include <functional>
#include <memory>

#include "engine/core/canvas_item.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Camera2D;
class ColorRect;
class Material;
class SceneTree;
}  // namespace engine

class CameraJuice : public engine::Node {
public:
    static constexpr float MAX_OFFSET = 7.0f;  // px horizontally; vertically 0.7 of it
    static constexpr float VERTICAL_SHARE = 0.7f;
    static constexpr float MAX_ROLL_DEGREES = 1.1f;
    static constexpr float DECAY = 1.9f;         // trauma per second of game time
    static constexpr float EPSILON = 0.004f;     // trauma at or below which the shake rests
    static constexpr float NOISE_RATE = 34.0f;   // noise clock per second of game time
    static constexpr float SUSTAIN_GAIN = 6.0f;  // trauma per second per sustain level
    static constexpr float SHAKE_SMALL = 0.22f;
    static constexpr float SHAKE_MEDIUM = 0.42f;
    static constexpr float SHAKE_BIG = 0.78f;
    static constexpr double STOP_SCALE = 0.22;
    static constexpr double STOP_MAX = 0.12;  // s of real time
    static constexpr double FREEZE_SCALE = 0.06;
    static constexpr double FREEZE_MAX = 0.35;  // s of real time
    static constexpr double SLOW_MAX = 0.9;     // s of real time
    static constexpr double SLOW_MIN_SCALE = 0.05;
    static constexpr double MIN_SCALE_FOR_REAL_TIME = 0.05;  // real time = game time / max(scale, this)
    static constexpr double FLASH_DEFAULT = 0.16;            // s
    static constexpr double FLASH_MIN = 0.02;                // s: a flash of no length still shows a frame
    static constexpr double DRAIN_MIN = 0.05;                // s
    static constexpr float DRAIN_KNEE = 0.72f;               // the drain curve's bend
    static constexpr const char* DRAIN_UNIFORM = "amount";

    CameraJuice();

    // The full-screen plain-colour rectangle to flash; set to transparent white and hidden.
    void bind_flash(engine::ColorRect* rect);
    // The full-screen rectangle whose shader material has a real uniform `amount`; its material
    // is taken when it has a shader, and the rectangle is hidden.
    void bind_drain(engine::CanvasItem* rect);

    // The player's screen-shake option as a factor (1 on, 0 off), asked on every shaking frame
    // so a change in the pause menu holds at once. Without one the shake is full.
    void set_shake_scale(std::function<float()> scale) { _shake_scale = std::move(scale); }

    // trauma = min(1, trauma + amount).
    void add_trauma(float amount);
    // Keeps feeding trauma for `duration` seconds of game time at SUSTAIN_GAIN × level per s;
    // level and time left each take the larger of old and new.
    void sustain(float amount, double duration);
    // Time-scale requests; durations in real seconds, 0 or less adds no time.
    void hit_stop(double duration = 0.05);
    void freeze(double duration);
    // The scale (held in 0.05..1) replaces the current slow motion's at once.
    void slow_mo(double scale, double duration);
    // true: another part now owns the global time scale; pending times are cleared and the
    // arbitration neither counts down nor writes. false: it resumes on the next frame.
    void yield_time_scale(bool external);
    // A flash of `color` starting at alpha `strength`, fading quadratically over `duration`
    // (at least FLASH_MIN) real seconds. Ignored without a bound flash rectangle.
    void flash(engine::Color color, float strength, double duration = FLASH_DEFAULT);
    // A desaturation pulse from `peak` (held in 0..1) over `duration` (at least DRAIN_MIN) real
    // seconds. Ignored when the drain rectangle has no shader material.
    void drain(float peak, double duration);

    // The state, as the effects and their tests read it.
    float trauma() const { return _trauma; }
    float sustain_level() const { return _sustain_level; }
    double sustain_left() const { return _sustain_left; }
    double hit_stop_left() const { return _stop_left; }
    double freeze_left() const { return _freeze_left; }
    double slow_mo_left() const { return _slow_left; }
    double slow_mo_scale() const { return _slow_scale; }
    bool is_yielded() const { return _external; }
    engine::Color flash_color() const { return _flash_color; }  // alpha: the strength
    double flash_time() const { return _flash_time; }
    double flash_left() const { return _flash_left; }
    float drain_peak() const { return _drain_peak; }
    double drain_time() const { return _drain_time; }
    double drain_left() const { return _drain_left; }

    // The real duration of a frame of `game_delta` seconds under the tree's time scale: the
    // game time divided by max(time scale, MIN_SCALE_FOR_REAL_TIME). Effects count real time so.
    static double real_seconds(double game_delta, const engine::SceneTree* tree);
    // The offset allowed for `wanted` on `camera`: the shaken view stays inside its limits,
    // and where the still view already touches a limit it moves only away from it.
    static engine::Vector2 clamp_to_limits(const engine::Camera2D& camera, engine::Vector2 wanted);
    // The shake's wobble of channel 0, 1 or 2 at noise clock t, in -1..1.
    static float wobble(float t, int channel);

protected:
    void _process(double delta) override;
    void _exit_tree() override;

private:
    void arbitrate(double real);
    void run_drain(double real);
    void run_sustain(double delta);
    void run_flash(double real);
    void run_shake(double delta);
    void apply(engine::Vector2 offset, float roll_degrees);
    engine::Camera2D* camera();

    float _trauma = 0.0f;
    float _noise = 0.0f;
    float _sustain_level = 0.0f;
    double _sustain_left = 0.0;  // s of game time
    double _stop_left = 0.0;     // s of real time, like the two below
    double _freeze_left = 0.0;
    double _slow_left = 0.0;
    double _slow_scale = 1.0;
    bool _external = false;

    engine::Ref<engine::ColorRect> _flash_rect;
    engine::Color _flash_color{1.0f, 1.0f, 1.0f, 0.0f};
    double _flash_time = 0.0;
    double _flash_left = 0.0;

    engine::Ref<engine::CanvasItem> _drain_rect;
    std::shared_ptr<engine::Material> _drain_material;
    float _drain_peak = 0.0f;
    double _drain_time = 0.0;
    double _drain_left = 0.0;

    engine::Ref<engine::Camera2D> _camera;
    std::function<float()> _shake_scale;
};
