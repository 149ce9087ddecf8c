#pragma once
// NistaDarJamb: one of the gate boss's two stone jambs, made from the scene
// "src/actors/enemies/nista_dar_jamb" by the boss, which sets `side` and `max_hp` before adding
// it and hears its `damaged` and `fallen` notifications. It stands on the ground at its origin
// under 150 px of art; every hit of any kind takes hit points until it falls at 0, once. Its
// tint shows its state: white, cracked below two thirds, critical at a third.
//
// The scene (create()): the animated `Sprite` and `Hitbox` (hitbox layer, masking player
// shots) with `HitShape`, a box standing on the origin. The jamb never blocks the hero's body.
#include <memory>
#include <string>

#include "engine/core/canvas_item.hpp"
#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"

namespace engine {
class AnimatedSprite2D;
class Area2D;
class Tween;
}  // namespace engine

class NistaDarJamb : public engine::Node2D, public HitTaker, public HitTakerEx {
public:
    static constexpr const char* SCENE_PATH = "src/actors/enemies/nista_dar_jamb";
    static constexpr int DEFAULT_MAX_HP = 24;
    static constexpr float SPRITE_OFFSET = -75.0f;             // px: half of the 150 px canvas, standing on the origin
    static constexpr engine::Vector2 HIT_SIZE{36.0f, 140.0f};  // px, from the ground up
    static constexpr float CRACKED_ABOVE = 0.33f;              // share of max_hp
    static constexpr float WHOLE_ABOVE = 0.66f;
    static constexpr engine::Color WHOLE{1.0f, 1.0f, 1.0f};
    static constexpr engine::Color CRACKED{0.82f, 0.78f, 0.9f};
    static constexpr engine::Color CRITICAL{0.62f, 0.5f, 0.72f};
    static constexpr engine::Color HIT_FLASH{1.8f, 1.7f, 1.7f};
    static constexpr float HIT_FLASH_TIME = 0.1f;  // s back to the state tint
    static constexpr const char* IDLE_STRIP = "assets/sprites/clergy/nista_jamb_idle_2.png";
    static constexpr const char* FALL_STRIP = "assets/sprites/clergy/nista_jamb_fall_3.png";
    static constexpr const char* EXPLOSION_STRIP = "assets/sprites/fx/explosion_6.png";
    static constexpr int EXPLOSION_FRAMES = 6;
    static constexpr float EXPLOSION_FPS = 16.0f;

    static std::unique_ptr<NistaDarJamb> create();
    static void register_scene();

    NistaDarJamb();
    ~NistaDarJamb() override;

    std::string side = "west";    // "west" or "east"; the east jamb's sprite is mirrored
    int max_hp = DEFAULT_MAX_HP;  // set before adding

    int hp() const { return _hp; }  // max_hp on entering, never below 0
    bool is_fallen() const { return _fallen; }
    // The tint of its hit points: WHOLE, CRACKED or CRITICAL.
    engine::Color state_tint() const;
    engine::AnimatedSprite2D* sprite() const { return _sprite; }
    engine::Area2D* hitbox() const { return _hitbox; }

    // HitTakerEx: take_hit whatever the kind; a jamb never blocks.
    bool take_hit_ex(int damage, engine::Vector2 from, HitKind kind) override;
    // HitTaker: ignored once fallen; else hp falls (to 0 at the least), then `damaged`, and at 0
    // the fall and `fallen`.
    void take_hit(int damage) override;

    // Unless fallen: tints the sprite / returns it to its state tint.
    void set_glow(engine::Color colour);
    void clear_glow();

    engine::Signal<int, int> damaged;    // hp, max_hp: after every accepted hit
    engine::Signal<std::string> fallen;  // side: once, when hp reaches 0

protected:
    void _ready() override;

private:
    void flash();
    void fall();

    int _hp = DEFAULT_MAX_HP;
    bool _fallen = false;
    engine::AnimatedSprite2D* _sprite = nullptr;
    engine::Area2D* _hitbox = nullptr;
    engine::Ref<engine::Tween> _flash;
};
