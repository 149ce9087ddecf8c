#pragma once
// AmbushDen: a tripwire at an "h" marker. When the hero crosses it, it announces an ambush
// from behind the hero and, 0.8 s later, sends a pack of rusher acolytes that far behind the
// hero, on the level's ground line; then it frees itself. One use per attempt.
//
// The den is the trigger area itself: one rectangle from 88 px above its anchor to 8 px below.
#include "engine/physics/area_2d.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class PhysicsBody2D;
}

class AmbushDen : public engine::Area2D, public Sleeper {
public:
    static constexpr double ANNOUNCE = 0.8;        // s from the crossing to the pack
    static constexpr float SPAWN_BEHIND = 190.0f;  // px behind the hero, the first of the pack
    static constexpr float PACK_SPACING = 26.0f;   // px between pack members
    static constexpr int TILE = 16;
    static constexpr engine::Vector2 SIZE{16.0f, 96.0f};
    static constexpr engine::Vector2 CENTRE{0.0f, -40.0f};
    static constexpr float CAST_DB = 3.0f;
    static constexpr float CAST_PITCH = 0.5f;
    static constexpr const char* ACOLYTE_SCENE = "src/actors/enemies/acolyte";

    AmbushDen();

    // Set by the runner before the den enters the mission.
    int pack = 1;             // acolytes sent
    float ground_y = 224.0f;  // px: the level's ground line

    bool is_armed() const { return _armed; }
    double timer() const { return _timer; }
    // (-1, 0): the pack comes from the left; (1, 0): from the right.
    engine::Vector2 direction() const { return _direction; }

    // Sleeper: until the hero crosses it (then its pack is on the way).
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void crossed(engine::PhysicsBody2D* body);
    void send_pack();

    bool _armed = false;
    double _timer = 0.0;
    engine::Vector2 _direction{-1.0f, 0.0f};
};
