/*
 * Waits for the hero's body to enter, fixes the side the pack will come from, then counts down in
 * _process and adds the acolytes to its own parent. _armed goes up once and never comes down, so
 * later crossings do nothing. The side is chosen at the crossing, but the pack's distance is
 * measured from where the hero stands when the timer runs out.
 */
#include "src/levels/props/ambush_den.hpp"

#include "src/actors/enemies/acolyte.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "services/events.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/levels/props/prop_kit.hpp"

using engine::Vector2;

AmbushDen::AmbushDen() : engine::Area2D("AmbushDen") {
    set_collision_layer(0);
    set_collision_mask(CollisionLayers::PLAYER);
}

void AmbushDen::_ready() {
    // An existing shape means the setup has run, so the signal is not connected twice.
    if (!shape_nodes().empty()) return;
    add_shape(engine::Shape2D::rectangle(SIZE), CENTRE, "Shape");
    body_entered.connect(this, [this](engine::PhysicsBody2D* body) { crossed(body); });
}

void AmbushDen::crossed(engine::PhysicsBody2D* body) {
    if (_armed || !body || !body->is_in_group(Groups::PLAYER)) return;
    _armed = true;
    _timer = ANNOUNCE;
    // From behind a moving hero; from the left of one standing still.
    auto* hero = dynamic_cast<engine::CharacterBody2D*>(body);
    _direction = hero && hero->velocity.x < 0.0f ? Vector2{1.0f, 0.0f} : Vector2{-1.0f, 0.0f};
    PropKit::play("enemy_cast", CAST_DB, CAST_PITCH);
    if (Events* bus = Events::instance()) bus->ambush_incoming.emit(_direction, global_position());
}

// An armed den stays awake because its countdown runs in _process; an unarmed one has nothing to
// catch up on when it wakes.
bool AmbushDen::may_sleep() const { return !_armed; }

void AmbushDen::wake_up(const SleptTime&) {}

void AmbushDen::_process(double delta) {
    if (!_armed || _timer <= 0.0) return;
    _timer -= delta;
    if (_timer <= 0.0) send_pack();
}

void AmbushDen::send_pack() {
    auto* hero = dynamic_cast<engine::Node2D*>(tree()->first_in_group(Groups::PLAYER));
    if (!hero) return;  // the den stays, spent
    engine::Node* root = parent();
    for (int i = 0; i < pack && root; ++i) {
        std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(ACOLYTE_SCENE);
        auto* acolyte = dynamic_cast<engine::Node2D*>(made.get());
        if (!acolyte) break;
        if (auto* a = dynamic_cast<Acolyte*>(acolyte)) a->breed = Acolyte::Breed::RUSHER;
        // With the hero at x 500 and the pack coming from the left, three acolytes stand at 310,
        // 284 and 258.
        acolyte->set_position({hero->global_position().x + _direction.x * (SPAWN_BEHIND + PACK_SPACING * float(i)),
                               ground_y - RigSpec::hover("acolyte")});
        root->add_child(std::move(made));
    }
    queue_free();
}
