/*
 * Throws short-lived physics chips. burst draws the random values into the fields of each chip and
 * queues it for the parent; _ready later turns those fields into position, motion and picture, and
 * _process ages the chip, fades it and frees it. The fields therefore have to be set before the
 * chip enters the tree, as later changes to them have no effect.
 */
#include "src/levels/props/shard.hpp"

#include "engine/core/random.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "src/levels/props/prop_kit.hpp"
#include "src/lib/deferred_add.hpp"

using engine::Vector2;

void Shard::burst(engine::Node* parent, Vector2 at, engine::Color colour, int count, engine::Random& random,
                  std::shared_ptr<engine::Texture> strip) {
    // Without a parent nothing is drawn from random either, so its sequence does not advance.
    if (!parent) return;
    for (int i = 0; i < count; ++i) {
        auto chip = std::make_unique<Shard>();
        Shard& s = *chip;
        s.strip_frame = static_cast<int>(random.randi() % SHARD_FRAMES);
        // Each draw is a statement of its own, which fixes the order in which random is used;
        // reordering them changes the burst a given seed produces.
        const float ox = random.randf_range(-4.0f, 4.0f);
        const float oy = random.randf_range(-6.0f, 2.0f);
        s.spawn_point = at + Vector2{ox, oy};
        const float vx = random.randf_range(-90.0f, 90.0f);
        const float vy = random.randf_range(-150.0f, -60.0f);
        s.velocity = {vx, vy};
        s.spin = random.randf_range(-9.0f, 9.0f);
        s.set_color(colour);
        s.strip = strip;
        add_child_at_frame_end(parent, std::move(chip));
    }
}

Shard::Shard() : engine::RigidBody2D("Shard") {
    set_collision_layer(0);
    set_collision_mask(1);
    set_gravity_scale(GRAVITY_SCALE);
    set_bounce(BOUNCE);
    set_friction(FRICTION);
    add_shape(engine::Shape2D::rectangle({SIZE, SIZE}), {}, "Shape");
}

void Shard::set_color(engine::Color colour) {
    _colour = colour;
    // The polygon is null before _ready and also on a chip that shows a strip, which keeps its own
    // colours.
    if (_polygon) _polygon->set_color(colour);
}

void Shard::_ready() {
    set_position(spawn_point);
    set_linear_velocity(velocity);
    set_angular_velocity(spin);
    // A strip narrower than 4 px would give frames of width 0, so it falls back to the polygon. A
    // 12 px strip has 3 px frames, and frame 2 starts at x = 6.
    if (strip && strip->width() >= SHARD_FRAMES) {
        const int w = strip->width() / SHARD_FRAMES;
        _sprite = make_child<engine::Sprite2D>("Chip");
        _sprite->set_texture(strip);
        _sprite->set_region_enabled(true);
        _sprite->set_region_rect(
            {static_cast<float>(w * strip_frame), 0.0f, static_cast<float>(w), static_cast<float>(strip->height())});
    } else {
        _polygon = PropKit::polygon(this, "Chip", {{-2, -2}, {2, -1}, {1, 2}, {-2, 1}}, _colour);
    }
}

void Shard::_process(double delta) {
    _age += delta;
    if (_age > LIFETIME) {
        queue_free();
        return;
    }
    // The alpha falls in a straight line over the tail: at 1.35 s it is 0.25 / 0.5 = 0.5. The
    // return above keeps it from going below 0.
    if (_age > LIFETIME - FADE_TAIL)
        set_modulate(modulate().with_alpha(static_cast<float>((LIFETIME - _age) / FADE_TAIL)));
}
