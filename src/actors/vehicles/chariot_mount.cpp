/*
 * Runs the pickup at a chariot marker, from idle bobbing to handing the hero a ride. The
 * constructor builds the trigger and the display chariot and connects body_entered, which leads to
 * on_body_entered. Until then _process, or wake_up after a sleep, advances one clock that places
 * the picture. The `taken` flag ends all of it: once set, bobbing, sleeping and further touches
 * are refused while the node waits to be freed.
 */
#include "src/actors/vehicles/chariot_mount.hpp"

#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/vehicles/chariot.hpp"
#include "src/weapons/fight_outlets.hpp"

ChariotMount::ChariotMount() : engine::Area2D("ChariotMount") {
    set_collision_layer(0);
    set_collision_mask(CollisionLayers::PLAYER);
    // With y pointing down, the 52 px tall box centred at -22 spans -48 to +4, so it reaches 4 px
    // below the origin.
    add_shape(engine::Shape2D::rectangle({Chariot::WIDTH, Chariot::HEIGHT + 8.0f}), {0.0f, -Chariot::HEIGHT * 0.5f},
              "Shape");
    _picture = make_child<Chariot>();
    _picture->set_name("Picture");
    _picture->set_physics_process(false);
    _picture->set_position({0.0f, -Chariot::WHEEL_CONTACT});
    body_entered.connect(this, [this](engine::PhysicsBody2D* body) { on_body_entered(body); });
}

void ChariotMount::register_scene() {
    engine::SceneRegistry::register_scene(SCENE_PATH,
                                          [](const std::string&) -> std::unique_ptr<engine::Node> { return create(); });
}

bool ChariotMount::may_sleep() const { return !taken; }

void ChariotMount::wake_up(const SleptTime& slept) {
    if (taken) return;
    clock += slept.frame_seconds;
    // A zero delta adds no time; the call only places the picture for the clock advanced above.
    _process(0.0);  // bobs the chariot for the clock
}

void ChariotMount::_process(double delta) {
    if (taken) return;
    clock += delta;
    // The sine swings the picture 0.8 px either way, one full cycle in about 2.6 s (2 pi / 2.4).
    _picture->set_position({0.0f, -Chariot::WHEEL_CONTACT + BOB * static_cast<float>(std::sin(clock * BOB_RATE))});
}

void ChariotMount::on_body_entered(engine::PhysicsBody2D* body) {
    if (taken || !body || !body->is_in_group(Groups::PLAYER)) return;
    ChariotMountable* rider = answers<ChariotMountable>(body);
    if (!rider) return;
    // Set before the deferred call, so a second body entering before the node is freed is turned
    // away.
    taken = true;
    engine::Ref<engine::Node> hero(body);
    // The lambda captures the hero and not this node, which is queued for freeing below. It asks
    // for the capability again instead of keeping the `rider` pointer until the call runs.
    call_deferred([hero] {
        if (ChariotMountable* r = answers<ChariotMountable>(hero.get())) r->mount_chariot();
    });
    FightOutlets::play("arena_gate", GATE_DB);
    queue_free();
}
