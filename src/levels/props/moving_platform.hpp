#pragma once
// MovingPlatform: a one-way ledge of one or more tiles that glides back and forth along a
// straight line, easing to rest at both ends, and carries whoever stands on it. Moved in step
// with the physics. Announces nothing.
//
// The platform is an animatable body on the terrain layer with its one one-way "Shape" and its
// atlas tiles along the top.
#include <memory>

#include "engine/physics/static_body_2d.hpp"

namespace engine {
class Texture;
}

class MovingPlatform : public engine::AnimatableBody2D {
public:
    static constexpr int TILE = 16;

    MovingPlatform();

    // Set before the platform enters the mission. Its anchor is the top centre of its cells.
    std::shared_ptr<engine::Texture> atlas;  // the terrain atlas of its side; none draws nothing
    int tiles = 3;
    engine::Vector2 travel{80.0f, 0.0f};  // px from the origin to the far end
    float speed = 34.0f;                  // px/s on average; negative runs the path backwards in time
    float phase = 0.0f;                   // legs: 0 the origin going out, 1 the far end

    // Where the path puts the platform after `legs` legs from the origin.
    static engine::Vector2 point_on_path(engine::Vector2 origin, engine::Vector2 travel, double legs);

    engine::Vector2 origin() const { return _origin; }
    double clock() const { return _clock; }  // legs

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    engine::Vector2 _origin;
    double _clock = 0.0;
    bool _built = false;
};
