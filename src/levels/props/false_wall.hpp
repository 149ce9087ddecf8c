#pragma once
// FalseWall: a section of wall at an "F" marker, solid like terrain, that four points of damage
// of any kind break open to reveal a secret (secret_found); then it frees itself. To a hero
// whose perks give a secret hint it glimmers gold while the hero stands within its radius.
//
// The wall is a static body on the terrain layer. Children: "Visual" (the atlas's "wall"
// tiles), the solid "Shape", the "Hitbox" (2 px wider than the wall on each side).
#include <memory>

#include "engine/core/random.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class Area2D;
class Texture;
}  // namespace engine

class FalseWall : public engine::StaticBody2D, public HitTaker, public Sleeper {
public:
    static constexpr int MAX_HP = 4;
    static constexpr int TILE = 16;
    static constexpr int DUST_CHIPS = 8;
    static constexpr double JOLT_BACK = 0.1;  // s
    static constexpr float SPARK_FPS = 16.0f;
    static constexpr float BREAK_DB = 2.0f;
    static constexpr float BREAK_PITCH = 0.7f;
    static constexpr float GLIMMER_RATE = 5.0f;                      // rad/s of the gold pulse
    static constexpr engine::Color GLIMMER_TINT{1.6f, 1.35f, 0.7f};  // the pulse's brightest
    static constexpr int TILES_TALL = 3;

    FalseWall();

    // Set before the wall enters the mission. Its origin is the top centre of its top cell.
    int tiles_tall = TILES_TALL;             // the effects director sizes its crack hint by it
    std::shared_ptr<engine::Texture> atlas;  // the terrain atlas of its side; none draws nothing

    // HitTaker: any hit, by its damage.
    void take_hit(int damage) override;

    int hp() const { return _hp; }
    bool is_broken() const { return _broken; }
    // Glimmering for the hero now (its secret hint reaches the wall's middle).
    bool is_glimmering() const { return _glimmering; }
    engine::Node2D* visual() const { return _visual; }
    engine::Area2D* hitbox() const { return _hitbox; }

    // Sleeper: while it stands whole (asleep it is as solid as ever).
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Node2D* _visual = nullptr;
    engine::Area2D* _hitbox = nullptr;
    int _hp = MAX_HP;
    bool _broken = false;
    bool _glimmering = false;
    float _glimmer_clock = 0.0f;  // s
    engine::Random _random;
};
