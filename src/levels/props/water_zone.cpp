/*
 * Tells the hero, and then the event bus, when it enters or leaves a stretch of water. build sizes
 * and places the zone; the signals connected in the constructor drive the rest.
 */
#include "src/levels/props/water_zone.hpp"

#include "services/events.hpp"
#include "src/actors/hit_protocol.hpp"

WaterZone* WaterZone::build(engine::Node* parent, const engine::Rect2& rect) {
    auto zone = std::make_unique<WaterZone>();
    zone->add_shape(engine::Shape2D::rectangle(rect.size), {}, "Shape");
    // The shape sits at offset zero, so centring the zone makes it cover the rectangle exactly.
    zone->set_position(rect.center());
    // Without a parent the new zone is destroyed here and the result is null.
    return parent ? parent->add_child(std::move(zone)) : nullptr;
}

WaterZone::WaterZone() : engine::Area2D("WaterZone") {
    set_collision_layer(0);
    set_collision_mask(CollisionLayers::PLAYER);
    body_entered.connect(this, [this](engine::PhysicsBody2D* body) { entered(body); });
    body_exited.connect(this, [this](engine::PhysicsBody2D* body) { exited(body); });
}

void WaterZone::entered(engine::PhysicsBody2D* body) {
    if (!body || !body->is_in_group(Groups::PLAYER)) return;
    // The wader hears first, so listeners on the bus run after enter_water has returned.
    if (WaterWader* wader = answers<WaterWader>(body)) wader->enter_water();
    if (Events* bus = Events::instance()) bus->water_entered.emit(body->global_position());
}

void WaterZone::exited(engine::PhysicsBody2D* body) {
    if (!body || !body->is_in_group(Groups::PLAYER)) return;
    if (WaterWader* wader = answers<WaterWader>(body)) wader->exit_water();
    if (Events* bus = Events::instance()) bus->water_exited.emit(body->global_position());
}
