/*
 * Watches for the hero's body and turns the first contact into a banked checkpoint. Both ways of
 * lighting, a touch or a column already banked, go through light(), but only the touch writes the
 * run state and emits the event. The post's frame doubles as the lit state that _process reads.
 */
#include "src/levels/props/chapar_station.hpp"

#include <cmath>

#include "engine/render/animated_sprite_2d.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/props/prop_kit.hpp"

ChaparStation::ChaparStation() : engine::Area2D("ChaparStation") {
    set_collision_layer(0);
    set_collision_mask(CollisionLayers::PLAYER);
}

void ChaparStation::_ready() {
    if (_post) return;
    add_shape(engine::Shape2D::rectangle({WIDTH, HEIGHT}), {0.0f, -HEIGHT * 0.5f}, "Shape");
    _post = PropKit::strip_sprite(this, "Post", "default", STRIP, 2, 0.0f, false);
    _post->set_position(POST_AT);
    _post->set_frame(0);
    body_entered.connect(this, [this](engine::PhysicsBody2D* body) { entered(body); });
    // Calls light() directly, so nothing is announced again.
    if (GameState* run = GameState::instance(); run && run->checkpoint_col() == col) light();
}

void ChaparStation::entered(engine::PhysicsBody2D* body) {
    if (_banked || !body || !body->is_in_group(Groups::PLAYER)) return;
    _banked = true;
    // Stored before the event goes out, so a listener already finds the new column in the run
    // state.
    if (GameState* run = GameState::instance()) run->set_checkpoint_col(col);
    light();
    if (Events* bus = Events::instance()) bus->checkpoint_reached.emit(global_position());
}

void ChaparStation::light() {
    _banked = true;
    if (_post) _post->set_frame(1);
    if (!is_inside_tree()) return;
    engine::Tween* t = create_tween();
    // Two steps in sequence: 0.12 s up to the flash, 0.4 s back to plain.
    PropKit::modulate(*t, this, LIT_FLASH, FLASH_UP);
    PropKit::modulate(*t, this, {}, FLASH_DOWN);
}

bool ChaparStation::may_sleep() const { return !_banked; }

void ChaparStation::wake_up(const SleptTime& slept) { _clock += slept.frame_seconds; }

void ChaparStation::_process(double delta) {
    _clock += delta;
    // Only a lit post breathes, its height varying between 0.98 and 1.02.
    if (_post && _post->frame() == 1)
        _post->set_scale({1.0f, 1.0f + std::sin(BREATH_RATE * static_cast<float>(_clock)) * BREATH});
}
