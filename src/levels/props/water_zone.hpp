#pragma once
// WaterZone: an invisible area over one row's run of water cells. The hero entering it is told
// to wade (enter_water) and water_entered is announced; leaving, exit_water and water_exited.
// The hero counts the zones it is in, so crossing between stacked zones keeps it wading.
//
// One rectangle "Shape" centred on the zone's position (the effects director reads it).
#include "engine/physics/area_2d.hpp"

namespace engine {
class PhysicsBody2D;
}

class WaterZone : public engine::Area2D {
public:
    // A zone over `rect` (px, world) added to `parent` and centred on the rectangle.
    static WaterZone* build(engine::Node* parent, const engine::Rect2& rect);

    WaterZone();

private:
    void entered(engine::PhysicsBody2D* body);
    void exited(engine::PhysicsBody2D* body);
};
