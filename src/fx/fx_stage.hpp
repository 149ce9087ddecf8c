#pragma once
// FxStage: what every part of the effects director draws on: the director's own node, its
// "Bursts" holder (the parent of every transient effect, z 30), the camera juice, the clock of
// real seconds, the sprite hit-flash shader and the record of the presets played; with the
// helpers the parts place their bursts, glows and delays with.
//
// The director makes it first and puts up its nodes when it becomes ready; before that
// `bursts()` and `camera_juice()` are null. What the helpers place hangs under "Bursts" unless
// a part names another parent; their delays die with the director.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/kit/juice.hpp"

namespace engine {
class AnimatedSprite2D;
class CanvasItem;
class ColorRect;
class Node;
class Node2D;
class Particles2D;
class Shader;
class SpriteFrames;
template <typename T>
class PropertyTweener;
class Tween;
}  // namespace engine
class GlowLight;

class FxStage {
public:
    static constexpr int BURSTS_Z = 30;
    static constexpr double FLASH_TIME = 0.16;  // s, a sprite's hit flash
    // Trauma amounts of the reaction tables, which give their products.
    static constexpr float SMALL = CameraJuice::SHAKE_SMALL;
    static constexpr float MEDIUM = CameraJuice::SHAKE_MEDIUM;
    static constexpr float BIG = CameraJuice::SHAKE_BIG;

    // What the director plays, for its own tests and probes: every preset it asks of Juice,
    // whether or not the burst cap lets it through.
    struct Played {
        JuicePreset preset;
        engine::Vector2 at;
        JuiceArgs args;
    };

    // One row of the tables of looping emitters (fires, motes, weather).
    struct EmitterLook {
        const char* image;  // "assets/sprites/fx/<image>.png"
        int amount;
        float lifetime, randomness, preprocess;  // s, 0..1, s
        engine::Vector2 extent, direction;       // half-size of the emitting box (px), cone centre
        float spread, speed_min, speed_max;      // degrees, px/s
        engine::Vector2 gravity;                 // px/s²
        float damping_min, damping_max, scale_min, scale_max;
        int z;
        bool additive;
    };
    // A looping emitter of that look with its colour ramp, not yet placed anywhere.
    static std::unique_ptr<engine::Particles2D> looping(const EmitterLook& look, std::vector<engine::Color> ramp);

    // `host` is the director, which holds the stage.
    explicit FxStage(engine::Node2D& host);

    // The director's first child.
    void put_up_bursts();
    // The camera juice, bound to the overlay's flash and drain and to the shake option, then
    // the hit-flash shader.
    void put_up_juice(engine::ColorRect* flash, engine::ColorRect* drain);
    // The player's screen-shake option (1 on, 0 off), handed to the camera juice when it is put up.
    void set_shake_scale(std::function<float()> scale) { _shake_scale = std::move(scale); }
    void set_burst_observer(std::function<void(const Played&)> observer) { _burst_observer = std::move(observer); }
    void advance_clock(double real) { _clock += real; }

    engine::Node2D& host() const { return _host; }
    engine::Node2D* bursts() const { return _bursts; }
    CameraJuice* camera_juice() const { return _juice; }
    CameraJuice& juice() const { return *_juice; }
    const std::shared_ptr<engine::Shader>& hit_flash_shader() const { return _hit_flash; }
    double clock() const { return _clock; }  // real s, standing still while paused

    // The hero (group "player"), or null.
    engine::Node2D* player() const;
    engine::Node2D* first_in_group(const char* group) const;
    // -1 when `hit_at` lies left of the hero, else 1 (also without a hero).
    int facing_of_player(engine::Vector2 hit_at) const;
    void play(JuicePreset preset, engine::Vector2 at, const JuiceArgs& args = {}) const;
    // The further arguments of a preset, one at a time.
    static JuiceArgs with_facing(int facing) { return {.facing = facing}; }
    static JuiceArgs with_power(float power) { return {.power = power}; }
    static JuiceArgs with_width(float width) { return {.width = width}; }
    static JuiceArgs with_mult(int mult) { return {.mult = mult}; }
    static JuiceArgs toward(engine::Vector2 dir) { return {.dir = dir}; }
    // A glow under "Bursts" (or `parent`); flicker 0 unless set after.
    GlowLight* glow(engine::Vector2 at, float radius, engine::Color color, float strength, bool above,
                    engine::Node* parent = nullptr) const;
    // A steady glow above the actors growing from r0 to r1 while fading from s0 to 0 over
    // `seconds` of game time (rising `rise` px meanwhile), then freed.
    GlowLight* bloom(engine::Vector2 at, engine::Color color, float r0, float r1, float s0, double seconds,
                     float rise = 0.0f) const;
    // A tween step moving one float field of a glow (its radius, its strength) to `to`.
    static engine::PropertyTweener<float>& tween_glow(engine::Tween* t, GlowLight* g, float GlowLight::*field, float to,
                                                      double seconds);
    // Runs `action` after `seconds` of real time, also while paused, while the director lives.
    void after_real(double seconds, std::function<void()> action) const;
    // A white flash of the sprite through the hit-flash shader, fading over FLASH_TIME.
    void flash_actor(engine::CanvasItem* sprite) const;
    // Sheets cut from "<prefix><file>.png": the scribe's, or a hero's (drained or not); null
    // when any one is missing.
    static std::shared_ptr<engine::SpriteFrames> sheets(const std::string& prefix, bool hero_cut);
    // The sprite goes on with the animation it was playing when the new set has it, else "idle".
    static void take_sheets(engine::AnimatedSprite2D* sprite, std::shared_ptr<engine::SpriteFrames> frames);

private:
    engine::Node2D& _host;
    engine::Node2D* _bursts = nullptr;
    CameraJuice* _juice = nullptr;
    std::shared_ptr<engine::Shader> _hit_flash;
    std::function<float()> _shake_scale;
    std::function<void(const Played&)> _burst_observer;
    double _clock = 0.0;  // real s
};
