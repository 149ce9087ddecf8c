#pragma once
// NaphthaPot: the clay pot the hero throws. It flies under GRAVITY and spins, and bursts on
// touching terrain once armed (after ARM_TIME) or at FUSE in the air. The burst blasts the
// hitboxes within BLAST_RADIUS (sparing "fireproof") with the kind "blast" and lights friendly
// pools where floor lies below its three points. The thrower may widen the blast and the spread
// of the pools, and make the pools burn longer.
#include "engine/physics/area_2d.hpp"

class NaphthaPot : public engine::Area2D {
public:
    static constexpr float GRAVITY = 760.0f;                        // px/s², downward
    static constexpr float FUSE = 1.6f;                             // s: bursts at this age at the latest
    static constexpr float ARM_TIME = 0.06f;                        // s before terrain can burst it
    static constexpr engine::Vector2 THROW_SPEED{150.0f, -220.0f};  // px/s, x mirrored by facing
    static constexpr float BLAST_RADIUS = 36.0f;                    // px
    static constexpr int BLAST_DAMAGE = 3;
    static constexpr int BLAST_MAX_TARGETS = 16;
    static constexpr float SPIN_RATE = 7.0f;                         // rad/s
    static constexpr float RADIUS = 4.0f;                            // px, the contact circle
    static constexpr float POOL_OFFSETS[3] = {-14.0f, 0.0f, 14.0f};  // px along x, in this order
    static constexpr float FLOOR_PROBE_UP = 10.0f;                   // px above the burst
    static constexpr float FLOOR_PROBE_DOWN = 40.0f;                 // px below it
    static constexpr const char* EXPLOSION_STRIP = "assets/sprites/fx/explosion_6.png";
    static constexpr int EXPLOSION_FRAMES = 6;
    static constexpr float EXPLOSION_FPS = 14.0f;
    static constexpr float EXPLOSION_POWER = 1.0f;

    // A new pot at the world point `from` with `velocity` (px/s), or THROW_SPEED mirrored by
    // `facing` (+1 or -1) when velocity is zero, added under `parent` at the end of the frame.
    static NaphthaPot* throw_pot(engine::Node* parent, engine::Vector2 from, int facing, engine::Vector2 velocity = {});

    NaphthaPot();

    engine::Vector2 velocity;  // px/s
    float spread = 1.0f;       // factor on BLAST_RADIUS and on the pools' offsets
    float pool_time = 1.0f;    // factor on the life of the pools it lights

    float blast_radius() const { return BLAST_RADIUS * spread; }  // px

    float age() const { return _age; }
    bool is_spent() const { return _spent; }
    // Once only, and only while in the mission.
    void burst();

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw(engine::Canvas& canvas) override;

private:
    engine::Vector2 _spawn_at;
    float _age = 0.0f;
    bool _spent = false;
};
