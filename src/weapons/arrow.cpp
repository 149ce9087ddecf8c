/*
 * Moves a trigger area along a straight line and turns its contacts into strikes. _ready() sends
 * both contact signals to strike_target(), which decides whether the arrow flies on or ends; the
 * lifetime check in _physics_process() can end it too. Both ends go through spend(), whose _spent
 * flag stops movement and further strikes.
 */
#include "src/weapons/arrow.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/render/canvas.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/fight_outlets.hpp"

namespace {
constexpr engine::Vector2 CONTACT_BOX{10.0f, 4.0f};  // px, along and across the flight
}

std::unique_ptr<Arrow> Arrow::create() {
    auto arrow = std::make_unique<Arrow>();
    arrow->set_collision_layer(CollisionLayers::PLAYER_SHOT);
    arrow->set_collision_mask(CollisionLayers::HITBOX | CollisionLayers::TERRAIN);
    arrow->add_shape(engine::Shape2D::rectangle(CONTACT_BOX), {}, "Contact");
    return arrow;
}

void Arrow::register_scene() {
    engine::SceneRegistry::register_scene(SCENE_PATH,
                                          [](const std::string&) -> std::unique_ptr<engine::Node> { return create(); });
}

std::unique_ptr<Arrow> Arrow::instantiate() {
    std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(SCENE_PATH);
    // A scene of another type also falls through to create(). release() hands over ownership, so
    // the node is not deleted twice.
    if (auto* arrow = dynamic_cast<Arrow*>(made.get())) {
        made.release();
        return std::unique_ptr<Arrow>(arrow);
    }
    return create();
}

Arrow::Arrow() : engine::Area2D("Arrow") {}

void Arrow::_ready() {
    // Read once, so `direction` must be set before the arrow enters the tree for the drawing and
    // contact box to match the flight.
    set_rotation(direction.angle());
    add_to_group(Groups::PLAYER_PROJECTILES);
    body_entered.connect(this, [this](engine::PhysicsBody2D* body) { strike_target(body); });
    area_entered.connect(this, [this](engine::Area2D* hitbox) { strike_target(hitbox ? hitbox->parent() : nullptr); });
}

void Arrow::_physics_process(double delta) {
    if (_spent) return;
    const float dt = static_cast<float>(delta);
    translate(direction * speed * dt);
    _age += dt;
    if (_age > LIFETIME) spend();
}

// One strike per arrow: a second contact reported in the same physics step (two hitboxes, or a
// hitbox and the wall behind it) finds the arrow already spent.
void Arrow::strike_target(engine::Node* target) {
    if (_spent) return;
    const engine::Vector2 at = global_position();
    // A foe it flew through already (its second hitbox, or the same one again) is no new target.
    if (target && std::find(_pierced.begin(), _pierced.end(), target->object_id()) != _pierced.end()) return;
    // With pierce = 1, the first foe hit brings it to 0 and the arrow flies on; the next foe takes
    // the path below and ends it. A blow that does not land ends the arrow without using up a
    // pierce.
    if (pierce > 0 && target && target->is_in_group(Groups::ENEMIES)) {
        _pierced.push_back(target->object_id());
        const StrikeResult landed = strike(target, {damage, at, HitKind::ARROW});
        if (landed == StrikeResult::LANDED) {
            --pierce;
            return;
        }
        spend();
        if (landed == StrikeResult::BLOCKED) FightOutlets::one_shot(parent(), SPARK_STRIP, SPARK_FRAMES, SPARK_FPS, at);
        return;
    }
    // Spent before the strike, so a contact raised by the strike itself is ignored.
    spend();
    if (strike(target, {damage, at, HitKind::ARROW}) == StrikeResult::BLOCKED)
        FightOutlets::one_shot(parent(), SPARK_STRIP, SPARK_FRAMES, SPARK_FPS, at);
}

void Arrow::spend() {
    _spent = true;
    queue_free();
}

void Arrow::_draw(engine::Canvas& canvas) {
    // Drawn pointing along local +x; the node's rotation turns it to the flight.
    canvas.draw_line({-6.0f, 0.0f}, {3.0f, 0.0f}, Palette::LEATHER, 1.0f);
    canvas.draw_triangle({6.0f, 0.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}, Palette::BONE);
    canvas.draw_line({-7.0f, -1.5f}, {-5.0f, 0.0f}, Palette::GOLD_LIGHT, 1.0f);
    canvas.draw_line({-7.0f, 1.5f}, {-5.0f, 0.0f}, Palette::GOLD_LIGHT, 1.0f);
}
