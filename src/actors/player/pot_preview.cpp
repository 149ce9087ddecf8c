/*
 * Predicts a thrown pot's path by stepping it under gravity, and draws it as fading dots with a
 * marker where it ends. show_arc fills the stored points and impact, hide_arc clears them, and
 * both ask for a redraw. draw_ops turns that state into a list of shapes, which _draw sends to the
 * canvas. Nothing is simulated at draw time, so a changed aim needs another show_arc.
 */
#include "src/actors/player/pot_preview.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/canvas.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/palette.hpp"

PotPreview::PotPreview() : engine::Node2D("PotPreview") {
    set_top_level(true);
    set_z_index(LAYER_ORDER);
    set_z_as_relative(false);
    hide();
}

void PotPreview::show_arc(Vector2 from, Vector2 velocity) {
    _points.clear();
    _impact.reset();
    _grounded = false;
    Vector2 p = from;
    Vector2 v = velocity;
    engine::PhysicsWorld* world = is_inside_tree() ? &tree()->ext<engine::PhysicsWorld>() : nullptr;
    for (int i = 0; i < STEPS; ++i) {
        // Velocity takes gravity before the position moves. With the two steps swapped, the nth
        // point would differ by n * POT_GRAVITY * DT².
        v.y += POT_GRAVITY * DT;
        const Vector2 next = p + v * DT;
        engine::RayQuery ray;
        ray.from = p;
        ray.to = next;
        ray.collision_mask = CollisionLayers::TERRAIN;
        // Without a world no ray is cast and the arc runs its full STEPS. On a hit the loop ends
        // before `next` is stored, so the dots stop short of the surface and only _impact marks
        // it.
        if (auto hit = world ? world->intersect_ray(ray) : std::nullopt) {
            _impact = hit->position;
            _grounded = true;
            break;
        }
        p = next;
        _points.push_back(p);
    }
    if (!_impact) _impact = p;  // the fuse bursts the pot in the air
    _active = true;
    show();
    queue_redraw();
}

void PotPreview::hide_arc() {
    if (!_active) return;
    _active = false;
    hide();
    _points.clear();
    _impact.reset();
    _grounded = false;
    queue_redraw();
}

std::vector<PotPreview::DrawOp> PotPreview::draw_ops() const {
    std::vector<DrawOp> ops;
    if (!_active) return ops;
    const float count = static_cast<float>(std::max<size_t>(_points.size(), 1));
    for (size_t i = 0; i < _points.size(); i += DOT_EVERY) {
        // With 96 points the dots sit at indexes 0, 3, up to 93, and fade from 1.0 to 1 - 0.45 *
        // 93 / 96, about 0.56.
        const float fade = 1.0f - 0.45f * static_cast<float>(i) / count;
        // The larger dark disc goes first, which leaves a 0.9 px rim around the light one.
        ops.push_back({DrawOp::Kind::DISC, _points[i], {}, DOT_SHADOW, 1.0f, 0, Palette::INK.with_alpha(0.7f * fade)});
        ops.push_back({DrawOp::Kind::DISC, _points[i], {}, DOT_RADIUS, 1.0f, 0, Palette::PARCHMENT.with_alpha(fade)});
    }
    if (_impact) {
        const Vector2 at = *_impact;
        ops.push_back({DrawOp::Kind::DISC, at, {}, 5.5f, 1.0f, 0, Palette::INK.with_alpha(0.6f)});
        ops.push_back({DrawOp::Kind::DISC, at, {}, 2.0f, 1.0f, 0, Palette::GOLD});
        ops.push_back({DrawOp::Kind::RING, at, {}, MARKER_RADIUS, 1.0f, 14, Palette::GOLD});
        if (_grounded)
            ops.push_back({DrawOp::Kind::LINE, at - Vector2{7, 0}, at + Vector2{7, 0}, 0.0f, 1.0f, 0,
                           Palette::GOLD.with_alpha(0.5f)});
    }
    return ops;
}

void PotPreview::_draw(engine::Canvas& canvas) {
    for (const DrawOp& op : draw_ops()) {
        switch (op.kind) {
            case DrawOp::Kind::DISC:
                canvas.draw_circle(op.at, op.radius, op.colour);
                break;
            case DrawOp::Kind::LINE:
                canvas.draw_line(op.at, op.to, op.colour, op.width);
                break;
            case DrawOp::Kind::RING: {
                std::vector<Vector2> ring;
                for (int i = 0; i < op.segments; ++i) {
                    const float a = engine::TAU * static_cast<float>(i) / static_cast<float>(op.segments);
                    ring.push_back(op.at + Vector2{std::cos(a), std::sin(a)} * op.radius);
                }
                canvas.draw_polyline(ring, op.colour, op.width, true);
                break;
            }
        }
    }
}
