/*
 * Glides a one-way ledge along a cosine-eased path. _ready builds the body once and takes its
 * position as the origin; each physics step advances a clock counted in legs and works the
 * position out afresh from it, so position errors do not add up.
 */
#include "src/levels/props/moving_platform.hpp"

#include <cmath>

#include "engine/physics/collision_shape_2d.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/props/prop_kit.hpp"

using engine::Vector2;

MovingPlatform::MovingPlatform() : engine::AnimatableBody2D("MovingPlatform") {
    set_collision_layer(CollisionLayers::TERRAIN);
    set_collision_mask(0);
}

Vector2 MovingPlatform::point_on_path(Vector2 origin, Vector2 travel, double legs) {
    // Legs 0, 0.5, 1 and 2 give t = 0, 0.5, 1 and 0, so the clock needs no turn-round test.
    const float t = static_cast<float>(0.5 - 0.5 * std::cos(engine::PI * legs));
    return origin + travel * t;
}

void MovingPlatform::_ready() {
    // A second run would add the shape and tiles again and take the current place on the path as
    // the origin.
    if (_built) return;
    _built = true;
    const float width = static_cast<float>(TILE * tiles);
    engine::CollisionShape2D* shape =
        add_shape(engine::Shape2D::rectangle({width, float(TILE)}), {0.0f, TILE * 0.5f}, "Shape");
    shape->set_one_way_collision(true);
    for (int i = 0; i < tiles; ++i) {
        const char* cell = tiles == 1 ? "plat_1" : i == 0 ? "plat_l" : i == tiles - 1 ? "plat_r" : "plat_m";
        PropKit::tile(this, atlas, cell, {-TILE * 0.5f * float(tiles) + float(TILE * i), 0.0f});
    }
    _origin = position();
    _clock = phase;
    if (travel.length() > 0.0f) set_position(point_on_path(_origin, travel, _clock));
}

void MovingPlatform::_physics_process(double delta) {
    const float span = travel.length();
    if (span <= 0.0f) {
        set_position(_origin);
        return;
    }
    // Dividing by the span turns px into legs: 34 px/s over 80 px is 0.425 legs a second.
    _clock += delta * speed / span;
    set_position(point_on_path(_origin, travel, _clock));
}
