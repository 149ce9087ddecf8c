#pragma once
// Amphora: a clay jar at an "A" marker that cracks under any hit and breaks after two or three
// points of damage (the jars alternate 2, 3, 2, 3 in marker order), throwing shards and, with a
// chance of 0.45, dropping a pickup of the drop pool. Every random choice comes from the jar's
// own generator (seeded with 9137 + seed_value) in a fixed order, so a jar broken by the same
// hits drops the same way in every attempt.
//
// Children: "Visual" (holding the three-frame "Sprite", the frame showing the damage), "Hitbox".
#include <string>

#include "engine/core/canvas_item.hpp"
#include "engine/core/random.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class AnimatedSprite2D;
class Area2D;
}  // namespace engine

class Amphora : public engine::Node2D, public HitTaker, public Sleeper {
public:
    static constexpr float DROP_CHANCE = 0.45f;
    static constexpr int SHARD_COUNT = 5;
    static constexpr int RIM_SHARDS = 2;
    static constexpr uint64_t SEED_BASE = 9137;
    static constexpr const char* STRIP = "assets/sprites/props/amphora_3.png";
    static constexpr const char* SHARD_STRIP = "assets/sprites/props/amphora_shard_4.png";
    static constexpr engine::Color JOLT_TINT{1.6f, 1.5f, 1.4f};
    static constexpr double JOLT_BACK = 0.12;                   // s
    static constexpr engine::Vector2 DROP_THROW{0.0f, -60.0f};  // px/s

    Amphora();

    // The jar's index among the level's "A" markers (builder order, first 0); set before entering.
    int seed_value = 0;

    // HitTaker: any hit, by its damage.
    void take_hit(int damage) override;

    int hp() const { return _hp; }
    int max_hp() const { return _max_hp; }
    bool is_broken() const { return _broken; }
    // The kind dropped when the jar broke; empty when it dropped nothing (or is whole).
    const std::string& dropped_kind() const { return _dropped; }
    engine::Node2D* visual() const { return _visual; }
    engine::AnimatedSprite2D* sprite() const { return _sprite; }
    engine::Area2D* hitbox() const { return _hitbox; }

    // Sleeper: while it stands whole.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

protected:
    void _ready() override;

private:
    void shatter();

    engine::Node2D* _visual = nullptr;
    engine::AnimatedSprite2D* _sprite = nullptr;
    engine::Area2D* _hitbox = nullptr;
    int _hp = 2;
    int _max_hp = 2;
    bool _broken = false;
    std::string _dropped;
    engine::Random _random;
};
