/*
 * A destructible pillar turns hits into lost hit points, a tint and, at zero, a single collapse.
 * Both hit entry points lead to the same path, which lowers the count, flashes the sprite, signals
 * the damage and then falls if nothing is left. The flash, the owner's glow and the state tint
 * share the sprite's modulate colour, so the fallen flag and the stored tween decide which of them
 * may write it.
 */
#include "src/actors/enemies/nista_dar_jamb.hpp"

#include <algorithm>
#include <cassert>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "src/lib/sprite_strips.hpp"
#include "src/weapons/fight_outlets.hpp"

using engine::Color;

std::unique_ptr<NistaDarJamb> NistaDarJamb::create() {
    auto jamb = std::make_unique<NistaDarJamb>();
    jamb->make_child<engine::AnimatedSprite2D>()->set_name("Sprite");
    auto* hitbox = jamb->make_child<engine::Area2D>("Hitbox");
    hitbox->set_collision_layer(CollisionLayers::HITBOX);
    hitbox->set_collision_mask(CollisionLayers::PLAYER_SHOT);
    // Raised by half its height, the box reaches from the origin up to 140 px above it.
    hitbox->add_shape(engine::Shape2D::rectangle(HIT_SIZE), {0.0f, -HIT_SIZE.y / 2.0f}, "HitShape");
    return jamb;
}

void NistaDarJamb::register_scene() {
    engine::SceneRegistry::register_scene(SCENE_PATH,
                                          [](const std::string&) -> std::unique_ptr<engine::Node> { return create(); });
}

NistaDarJamb::NistaDarJamb() : engine::Node2D("NistaDarJamb") {}

NistaDarJamb::~NistaDarJamb() = default;

void NistaDarJamb::_ready() {
    // A maximum of 0 or less starts the jamb at 0 hp but still standing, because only take_hit()
    // checks for the fall.
    _hp = std::max(max_hp, 0);
    _sprite = dynamic_cast<engine::AnimatedSprite2D*>(find_child("Sprite", false));
    _hitbox = dynamic_cast<engine::Area2D*>(find_child("Hitbox", false));
    assert(_sprite && "a jamb's scene needs its Sprite");
    auto frames = std::make_shared<engine::SpriteFrames>();
    SpriteStrips::add_strip(*frames, "idle", IDLE_STRIP, 2, 3.0f, true);
    SpriteStrips::add_strip(*frames, "fall", FALL_STRIP, 3, 6.0f, false);
    _sprite->set_sprite_frames(std::move(frames));
    _sprite->set_position({0.0f, SPRITE_OFFSET});
    _sprite->set_flip_h(side == "east");
    _sprite->set_modulate(state_tint());
    _sprite->play("idle");
}

// With 24 hp the limits are 15.84 and 7.92: 16 and up is WHOLE, 8 to 15 CRACKED, 7 and below
// CRITICAL.
Color NistaDarJamb::state_tint() const {
    const float hp = static_cast<float>(_hp), most = static_cast<float>(max_hp);
    if (hp > WHOLE_ABOVE * most) return WHOLE;
    if (hp > CRACKED_ABOVE * most) return CRACKED;
    return CRITICAL;
}

bool NistaDarJamb::take_hit_ex(int damage, engine::Vector2, HitKind) {
    take_hit(damage);
    return false;
}

void NistaDarJamb::take_hit(int damage) {
    if (_fallen) return;
    _hp = std::max(_hp - damage, 0);
    engine::Log::info(engine::strfmt("[nista_dar] jamb %s hit for %d -- %d/%d hp", side, damage, _hp, max_hp));
    flash();
    // Sent before the fall, so a listener sees 0 hp first and the fallen signal second.
    damaged.emit(_hp, max_hp);
    if (_hp == 0) fall();
}

void NistaDarJamb::set_glow(Color colour) {
    if (!_fallen && _sprite) _sprite->set_modulate(colour);
}

void NistaDarJamb::clear_glow() {
    if (!_fallen && _sprite) _sprite->set_modulate(state_tint());
}

void NistaDarJamb::flash() {
    if (!_sprite || !is_inside_tree()) return;
    // An older flash is stopped so that two tweens do not write the colour at once. The end colour
    // is read now, after the loss, so the flash settles on the new state.
    if (engine::Tween* old = _flash.get()) old->kill();
    engine::AnimatedSprite2D* sprite = _sprite;
    engine::Tween* t = create_tween();
    t->tween_method<Color>([sprite](Color c) { sprite->set_modulate(c); }, HIT_FLASH, state_tint(), HIT_FLASH_TIME);
    _flash = t;
}

void NistaDarJamb::fall() {
    // Set first: later hits and glow calls are then ignored, and handlers of the signal below
    // already see the jamb as fallen.
    _fallen = true;
    if (_hitbox) _hitbox->set_monitorable(false);  // at the end of the frame
    // The hit that brought the jamb down has just started a flash, which would otherwise overwrite
    // the tint set next.
    if (engine::Tween* old = _flash.get()) old->kill();
    if (_sprite) {
        _sprite->set_modulate(WHOLE);
        _sprite->play("fall");
    }
    FightOutlets::one_shot(parent(), EXPLOSION_STRIP, EXPLOSION_FRAMES, EXPLOSION_FPS, position());
    engine::Log::info(engine::strfmt("[nista_dar] jamb %s fell -- 0/%d hp", side, max_hp));
    fallen.emit(side);
}
