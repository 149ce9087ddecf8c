#pragma once
// Shard: a small physics chip thrown out wherever something breaks (jars, false walls, landed
// columns, the sealbearer's death). It bounces on terrain, hurts and blocks nobody, fades over
// its last 0.5 s and is gone after 1.6 s.
#include <memory>

#include "engine/core/math.hpp"
#include "engine/physics/rigid_body_2d.hpp"

namespace engine {
class Node;
class Polygon2D;
class Random;
class Sprite2D;
class Texture;
}  // namespace engine

class Shard : public engine::RigidBody2D {
public:
    static constexpr double LIFETIME = 1.6;   // s
    static constexpr double FADE_TAIL = 0.5;  // s
    static constexpr int SHARD_FRAMES = 4;    // frames of a chip strip
    static constexpr float GRAVITY_SCALE = 1.1f;
    static constexpr float BOUNCE = 0.25f;
    static constexpr float FRICTION = 0.9f;
    static constexpr float SIZE = 3.0f;  // px, the collision square

    // Throws `count` chips under `parent` around the point `at` (parent coordinates), each drawing
    // from `random` in this order: strip frame (randi mod 4), offset x [-4, 4] and y [-6, 2] px,
    // velocity x [-90, 90] and y [-150, -60] px/s, spin [-9, 9] rad/s. With a chip strip the
    // chips show its frames in their own colours, else a polygon in `colour`. They join the
    // parent at the end of the frame.
    static void burst(engine::Node* parent, engine::Vector2 at, engine::Color colour, int count, engine::Random& random,
                      std::shared_ptr<engine::Texture> strip = nullptr);

    Shard();

    std::shared_ptr<engine::Texture> strip;  // chip art, or none
    int strip_frame = 0;                     // 0 to 3
    engine::Vector2 spawn_point;             // parent coordinates
    engine::Vector2 velocity;                // px/s at the spawn
    float spin = 0.0f;                       // rad/s at the spawn

    // Colours the polygon once it exists, else keeps the colour for when the chip is built.
    void set_color(engine::Color colour);
    engine::Color color() const { return _colour; }
    double age() const { return _age; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Color _colour;
    engine::Polygon2D* _polygon = nullptr;
    engine::Sprite2D* _sprite = nullptr;
    double _age = 0.0;
};
