/*
 * Runs a chariot that tramples what its scythe area overlaps, counts the hits it takes, and fades
 * away once wrecked. _ready builds the sprite and the scythe, and the other methods check for them
 * before use. absorb_hit only reports that the limit is reached; it is up to the caller to call
 * wreck, which stops the trampling for good.
 */
#include "src/actors/vehicles/chariot.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/tween.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "services/events.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/sprite_strips.hpp"

Chariot::Chariot() : engine::Node2D("Chariot") {
    // Behind the hero that carries it.
    set_z_index(-1);
}

Chariot::~Chariot() = default;

void Chariot::_ready() {
    // The sprite doubles as the sign that the children exist, so a second call adds nothing.
    if (_sprite) return;
    auto* sprite = make_child<engine::AnimatedSprite2D>();
    sprite->set_name("Sprite");
    auto frames = std::make_shared<engine::SpriteFrames>();
    SpriteStrips::add_strip(*frames, "ride", RIDE_STRIP, RIDE_FRAMES, RIDE_FPS, true);
    SpriteStrips::add_strip(*frames, "wreck", WRECK_STRIP, WRECK_FRAMES, WRECK_FPS, false);
    sprite->set_sprite_frames(std::move(frames));
    sprite->set_position({0.0f, -HEIGHT * 0.5f});
    sprite->play("ride");
    _sprite = sprite;

    _scythe = make_child<engine::Area2D>("Scythe");
    // On no layer itself, the scythe only looks for hitboxes. Its box is twice SCYTHE_REACH wide
    // and centred, so it reaches equally far to both sides.
    _scythe->set_collision_layer(0);
    _scythe->set_collision_mask(CollisionLayers::HITBOX);
    _scythe->add_shape(engine::Shape2D::rectangle({SCYTHE_REACH * 2.0f, SCYTHE_HEIGHT}), {0.0f, -SCYTHE_RISE});
}

bool Chariot::absorb_hit() {
    ++hits_taken;
    if (_sprite) {
        _sprite->set_modulate(HIT_FLASH);
        if (is_inside_tree()) {
            engine::AnimatedSprite2D* s = _sprite;
            create_tween()->tween_property<engine::Color>(
                s, [s] { return s->modulate(); }, [s](engine::Color c) { s->set_modulate(c); }, engine::Color{},
                HIT_FLASH_TIME);
        }
    }
    return hits_taken >= MAX_HITS;
}

void Chariot::wreck() {
    // A repeated call would start a second fade and queue the node's removal again.
    if (_wrecked) return;
    _wrecked = true;
    if (_sprite) _sprite->play("wreck");
    if (_scythe) _scythe->set_monitoring(false);
    if (!is_inside_tree()) return;
    engine::Tween* t = create_tween();
    t->set_parallel();
    t->tween_property<float>(
        this, [this] { return modulate().a; },
        [this](float a) {
            engine::Color c = modulate();
            c.a = a;
            set_modulate(c);
        },
        0.0f, WRECK_FADE_TIME);
    t->tween_property<float>(
        this, [this] { return rotation(); }, [this](float r) { set_rotation(r); },
        engine::deg_to_rad(WRECK_TILT_DEGREES), WRECK_FADE_TIME);
    // The fade and the tilt run together; the chained callback waits for both, so the node
    // outlives its own animation.
    t->chain();
    t->tween_callback([this] { queue_free(); });
}

void Chariot::_physics_process(double delta) {
    if (_wrecked) return;
    // Only a strike restarts the cooldown, so with no target in reach the overlap is checked again
    // on each physics step.
    _trample_cd = std::max(0.0f, _trample_cd - static_cast<float>(delta));
    if (_trample_cd > 0.0f) return;
    trample();
}

void Chariot::trample() {
    if (!_scythe) return;
    // One target per strike: the first eligible hitbox in the overlap list.
    for (engine::Area2D* hitbox : _scythe->overlapping_areas()) {
        engine::Node* target = hitbox->parent();
        if (!target || target->is_in_group(Groups::FIREPROOF) || !answers<HitTaker>(target)) continue;
        _trample_cd = TRAMPLE_INTERVAL;
        // The signal goes out before the strike and regardless of its result. The hitbox's
        // position is read here too, so nothing touches the hitbox after its owner has been
        // struck.
        if (Events* bus = Events::instance()) bus->chariot_trample_kill.emit(hitbox->global_position());
        strike(target,
               {TRAMPLE_DAMAGE, global_position(), HitKind::TRAMPLE, StrikeWith::NEEDS_PLAIN, Fireproof::SPARED});
        return;
    }
}
