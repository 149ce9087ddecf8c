/*
 * Sends a blast in a straight line that grows and fades with age. The first hitbox entered gets a
 * shove and a strike; a body or the end of LIFETIME just ends the blast. `_spent` keeps later
 * contacts and steps from acting.
 */
#include "src/weapons/waterhammer_shot.hpp"

#include <algorithm>
#include <memory>

#include "engine/render/canvas.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/palette.hpp"

using engine::Vector2;

WaterhammerShot* WaterhammerShot::fire(engine::Node* parent, Vector2 from, Vector2 dir) {
    if (!parent) return nullptr;
    auto blast = std::make_unique<WaterhammerShot>();
    // Direction and start must be set before add_child, because _ready places and turns the node
    // by them.
    blast->direction = dir;
    blast->_spawn_at = from;
    return parent->add_child(std::move(blast));
}

WaterhammerShot::WaterhammerShot() : engine::Area2D("WaterhammerShot") {}

void WaterhammerShot::_ready() {
    set_global_position(_spawn_at);
    add_to_group(Groups::PLAYER_PROJECTILES);
    set_collision_layer(CollisionLayers::PLAYER_SHOT);
    set_collision_mask(CollisionLayers::TERRAIN | CollisionLayers::HITBOX);
    add_shape(engine::Shape2D::rectangle(CONTACT_BOX), {}, "Contact");
    set_rotation(direction.angle());
    dress();
    area_entered.connect(this, [this](engine::Area2D* hitbox) { strike_target(hitbox ? hitbox->parent() : nullptr); });
    body_entered.connect(this, [this](engine::PhysicsBody2D*) {
        // spend() has no guard of its own, so its callers test the flag first.
        if (!_spent) spend();
    });
}

void WaterhammerShot::_physics_process(double delta) {
    if (_spent) return;
    const float dt = static_cast<float>(delta);
    // The direction is not normalised here, so its length scales the speed.
    translate(direction * SPEED * dt);
    _age += dt;
    dress();
    if (_age > LIFETIME) spend();
}

// The contact box is the node's shape, so it grows with the picture (about 35 by 26 px at the
// end); the world keeps it axis-aligned whatever the turn.
void WaterhammerShot::dress() {
    // Worked out from the age each time rather than multiplied up, so the size does not depend on
    // the frame rate.
    const float s = 1.0f + GROWTH * _age;
    set_scale({s, s});
    engine::Color tint = modulate();
    tint.a = std::clamp(1.0f - _age / LIFETIME, 0.0f, 1.0f);
    set_modulate(tint);
}

void WaterhammerShot::strike_target(engine::Node* target) {
    if (_spent) return;
    const Vector2 at = global_position();
    // Spent before the target is touched, so a contact caused by the shove or the strike cannot
    // hit a second time.
    spend();
    // The sideways push follows direction.x: -1 pushes left at full SHOVE_SPEED, and a vertical
    // shot gives only the lift.
    shove(target, {direction.x * SHOVE_SPEED, SHOVE_LIFT});
    strike(target, {DAMAGE, at, HitKind::WATERHAMMER});
}

void WaterhammerShot::spend() {
    _spent = true;
    queue_free();
}

void WaterhammerShot::_draw(engine::Canvas& canvas) {
    canvas.draw_polygon({{-8, -6}, {8, -3}, {8, 3}, {-8, 6}}, {Palette::LAPIS});
    canvas.draw_polygon({{-5, -3}, {6, -1.5f}, {6, 1.5f}, {-5, 3}}, {Palette::TURQUOISE});
}
