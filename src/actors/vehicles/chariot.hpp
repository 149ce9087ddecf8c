#pragma once
// Chariot: the scythed war chariot the hero rides, a drawing node carried as the hero's child
// (the hero steers it: Player's riding constants). Drawn behind the hero, it plays "ride" and
// its scythe tramples one hitbox every 0.12 s in its own physics step. It takes the hits meant
// for the hero (absorb_hit) and is wrecked by the third, or retired by the mission runner;
// a wreck plays "wreck", fades, tilts and frees itself.
//
// Children, built when it enters the mission: `Sprite` (strips "ride" and "wreck", 22 px up
// so the wheels stand on the origin) and `Scythe` (a trigger area on no layer masking the
// hitbox layer). A mount shows an idle chariot with its physics step switched off.
#include <memory>

#include "engine/core/canvas_item.hpp"

namespace engine {
class AnimatedSprite2D;
class Area2D;
}  // namespace engine

class Chariot : public engine::Node2D {
public:
    static constexpr float WIDTH = 96.0f;         // px
    static constexpr float HEIGHT = 44.0f;        // px
    static constexpr float WHEEL_CONTACT = 0.0f;  // px above the origin
    static constexpr int MAX_HITS = 3;
    static constexpr float SCYTHE_REACH = 44.0f;   // px, half-width of the scythe area
    static constexpr float SCYTHE_HEIGHT = 26.0f;  // px
    static constexpr float SCYTHE_RISE = 4.0f;     // px: the scythe's centre above the origin
    static constexpr int TRAMPLE_DAMAGE = 6;
    static constexpr float TRAMPLE_INTERVAL = 0.12f;  // s between trample strikes
    static constexpr const char* RIDE_STRIP = "assets/sprites/vehicles/chariot_ride_4.png";
    static constexpr const char* WRECK_STRIP = "assets/sprites/vehicles/chariot_wreck_3.png";
    static constexpr int RIDE_FRAMES = 4;
    static constexpr float RIDE_FPS = 12.0f;
    static constexpr int WRECK_FRAMES = 3;
    static constexpr float WRECK_FPS = 9.0f;
    static constexpr engine::Color HIT_FLASH{2.0f, 1.6f, 1.6f};
    static constexpr double HIT_FLASH_TIME = 0.18;  // s back to white
    static constexpr double WRECK_FADE_TIME = 0.4;  // s: fade and tilt together, then freed
    static constexpr float WRECK_TILT_DEGREES = -22.0f;

    Chariot();
    ~Chariot() override;

    int hits_taken = 0;

    // One more hit, with a flash; true once it has taken MAX_HITS.
    bool absorb_hit();
    // Once only: plays "wreck", stops the scythe watching (at the end of the step) and fades.
    void wreck();
    bool is_wrecked() const { return _wrecked; }

    engine::AnimatedSprite2D* sprite() const { return _sprite; }
    engine::Area2D* scythe() const { return _scythe; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void trample();

    engine::AnimatedSprite2D* _sprite = nullptr;
    engine::Area2D* _scythe = nullptr;
    float _trample_cd = 0.0f;
    bool _wrecked = false;
};
