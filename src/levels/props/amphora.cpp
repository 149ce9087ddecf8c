/*
 * Takes hits until its health runs out, showing each loss as a further frame of the strip, then
 * bursts into shards, may drop an item and frees itself. Health, jolt and drop all derive from
 * seed_value, so they don't depend on a shared random source. Shards and drop go to the parent,
 * since the amphora itself is about to be freed.
 */
#include "src/levels/props/amphora.hpp"

#include <algorithm>

#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "services/events.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/props/prop_kit.hpp"
#include "src/levels/props/shard.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/loadout.hpp"

using engine::Vector2;

Amphora::Amphora() : engine::Node2D("Amphora") {}

bool Amphora::may_sleep() const { return !_broken; }

void Amphora::wake_up(const SleptTime&) {}

void Amphora::_ready() {
    if (_visual) return;
    // Even seeds give 2 health and odd ones 3; posmod keeps this true for negative seeds, so -1
    // also gives 3.
    _max_hp = _hp = 2 + engine::posmod(seed_value, 2);
    _random.set_seed(SEED_BASE + static_cast<uint64_t>(static_cast<int64_t>(seed_value)));
    _visual = make_child<engine::Node2D>("Visual");
    _sprite = PropKit::strip_sprite(_visual, "Sprite", "default", STRIP, 3, 0.0f, false);
    _sprite->set_position({0.0f, -11.0f});
    _hitbox = PropKit::area(this, "Hitbox", CollisionLayers::HITBOX, CollisionLayers::PLAYER_SHOT, {12, 18}, {0, -9});
}

void Amphora::take_hit(int damage) {
    if (_broken) return;
    _hp -= damage;
    // The frame is the health lost: a jar of 3 shows frames 1 and 2 after two hits of 1, and the
    // clamp holds heavier damage at the last frame.
    if (_sprite) _sprite->set_frame(std::clamp(_max_hp - _hp, 0, 2));
    const float jolt = _random.randf_range(-1.0f, 1.0f);
    if (_visual && is_inside_tree()) {
        _visual->set_position({jolt, 0.0f});
        _visual->set_modulate(JOLT_TINT);
        engine::Tween* t = create_tween();
        PropKit::x(*t, _visual, 0.0f, JOLT_BACK);
        // Makes the tint fade run alongside the slide back instead of after it.
        t->parallel();
        PropKit::modulate(*t, _visual, {}, JOLT_BACK);
    }
    if (_hp <= 0) shatter();
}

void Amphora::shatter() {
    // Set first so that a further hit before the queued free takes effect returns early and can't
    // shatter or drop twice.
    _broken = true;
    if (_hitbox) _hitbox->set_monitorable(false);
    if (_visual) _visual->hide();
    const Vector2 at = position();
    auto chips = engine::Texture::load(SHARD_STRIP);
    Shard::burst(parent(), at + Vector2{0, -10}, Palette::MUDBRICK, SHARD_COUNT, _random, chips);
    Shard::burst(parent(), at + Vector2{0, -6}, Palette::LEATHER, RIM_SHARDS, _random, chips);
    if (Events* bus = Events::instance()) bus->amphora_broken.emit(global_position());
    if (_random.randf() < DROP_CHANCE) {
        _dropped = std::string(Loadout::drop_for(_random.randi()));
        PropKit::drop(parent(), at + Vector2{0, -14}, _dropped, DROP_THROW);
    }
    queue_free();
}
