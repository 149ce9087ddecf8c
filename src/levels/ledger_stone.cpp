/*
 * Carries the breakable stone through its states: sealed, open, broken. take_hit checks the state
 * flags first, so a hit is ignored, turned into sparks or taken off the hit points; the last one
 * sends the signals and frees the node. While the stone is sealed, _process tints the sprite from
 * a running clock, and unseal clears that tint and tells the event bus.
 */
#include "src/levels/ledger_stone.hpp"

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "services/events.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/props/prop_kit.hpp"

std::unique_ptr<LedgerStone> LedgerStone::create() {
    auto stone = std::make_unique<LedgerStone>();
    stone->add_shape(engine::Shape2D::rectangle(BODY_SIZE), {}, "Shape");
    stone->_sprite = stone->make_child<engine::Sprite2D>("Sprite");
    stone->_hitbox =
        PropKit::area(stone.get(), "Hitbox", CollisionLayers::HITBOX, CollisionLayers::PLAYER_SHOT, HITBOX_SIZE, {});
    return stone;
}

void LedgerStone::register_scenes() {
    engine::SceneRegistry::register_scene(SCENE_PATH,
                                          [](const std::string&) -> std::unique_ptr<engine::Node> { return create(); });
}

LedgerStone::LedgerStone() : engine::StaticBody2D("LedgerStone") {
    set_collision_layer(0);
    set_collision_mask(0);
}

void LedgerStone::_ready() {
    // create() has already set both pointers; a stone made another way finds its children by name
    // here.
    if (!_sprite) _sprite = dynamic_cast<engine::Sprite2D*>(find_child("Sprite"));
    if (!_hitbox) _hitbox = dynamic_cast<engine::Area2D*>(find_child("Hitbox", false));
    if (!_sprite) return;
    _sprite->set_texture(engine::Texture::load(ATLAS));
    _sprite->set_region_enabled(true);
    _sprite->set_region_rect(ALTAR_REGION);
    _sprite->set_scale({SPRITE_SCALE, SPRITE_SCALE});
}

void LedgerStone::seal() { _sealed = true; }

void LedgerStone::unseal() {
    // Keeps ledger_unlocked to one emission per sealing, however often unseal is called.
    if (!_sealed) return;
    _sealed = false;
    if (_sprite) {
        _sprite->set_modulate({});
        if (is_inside_tree()) {
            engine::Tween* t = create_tween();
            PropKit::scale(*t, _sprite, {UNSEAL_POP_SCALE, UNSEAL_POP_SCALE}, UNSEAL_POP_UP);
            PropKit::scale(*t, _sprite, {SPRITE_SCALE, SPRITE_SCALE}, UNSEAL_POP_DOWN);
        }
    }
    if (Events* bus = Events::instance()) bus->ledger_unlocked.emit();
}

void LedgerStone::take_hit(int damage) {
    if (_broken) return;
    if (_sealed) {
        PropKit::spark(parent(), position() + SPARK_OFFSET, SPARK_FPS);
        return;
    }
    hp -= damage;
    if (_sprite && is_inside_tree()) {
        _sprite->set_modulate(HIT_FLASH);
        PropKit::modulate(*create_tween(), _sprite, {}, HIT_FLASH_TIME);
    }
    if (hp > 0) return;
    // Set before the signals go out, so a hit that arrives from a handler, or before the queued
    // free, returns at the top and cannot announce the break twice.
    _broken = true;
    if (Events* bus = Events::instance(); bus && beat_from >= 0)
        bus->beat_restored.emit(beat_from, beat_to, global_position());
    broken.emit();
    queue_free();
}

bool LedgerStone::may_sleep() const { return !_broken; }

void LedgerStone::wake_up(const SleptTime& slept) {
    if (!_sealed || !_sprite) return;
    _clock += slept.frame_seconds;
    _process(0.0);  // tints the seal's pulse for the clock
}

void LedgerStone::_process(double delta) {
    if (!_sealed || !_sprite) return;
    _clock += delta;
    // The sine is shifted from -1..1 to 0..1, so the blend toward violet swings between 0.35 and
    // 0.70; at 3.4 rad/s one pulse lasts about 1.85 s.
    const float pulse = 0.5f + 0.5f * std::sin(PULSE_RATE * static_cast<float>(_clock));
    _sprite->set_modulate(engine::Color{}.lerp(C_VIOLET, 0.35f + 0.35f * pulse));
}
