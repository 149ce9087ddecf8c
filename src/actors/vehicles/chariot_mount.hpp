#pragma once
// ChariotMount: an idle chariot standing at a level's chariot marker, made from the scene
// "src/actors/vehicles/chariot_mount". A trigger area on no layer that watches the hero's
// layer; the first body of "player" that can mount and touches it mounts a new chariot at the
// end of the frame, the gate's clank plays and the mount is gone. A hero already riding, or
// dead, uses the mount up all the same and keeps what it had.
//
// Children: `Shape` (the 96 x 52 px trigger, centred 22 px above the origin) and `Picture`,
// an idle Chariot that bobs and never tramples.
#include <memory>

#include "engine/physics/area_2d.hpp"
#include "src/actors/capabilities.hpp"

class Chariot;

class ChariotMount : public engine::Area2D, public Sleeper {
public:
    static constexpr const char* SCENE_PATH = "src/actors/vehicles/chariot_mount";
    static constexpr float BOB = 0.8f;       // px
    static constexpr float BOB_RATE = 2.4f;  // rad/s
    static constexpr float GATE_DB = 2.0f;

    ChariotMount();

    bool taken = false;
    double clock = 0.0;  // s

    Chariot* picture() const { return _picture; }

    static std::unique_ptr<ChariotMount> create() { return std::make_unique<ChariotMount>(); }
    static void register_scene();

    // Sleeper: while the chariot waits to be taken; it wakes with its bobbing clock run on.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

protected:
    void _process(double delta) override;

private:
    void on_body_entered(engine::PhysicsBody2D* body);

    Chariot* _picture = nullptr;
};
