/*
 * Builds a solid wall that counts down hit points and, once they run out, turns off its collision,
 * throws debris, announces the secret and frees itself. _ready makes the art, shape and hitbox;
 * _process only tints the art when a hinting hero is near; take_hit does the damage. _broken is
 * the shared latch that stops later hits, the glimmer and sleep.
 */
#include "src/levels/props/false_wall.hpp"

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "services/events.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/props/prop_kit.hpp"
#include "src/levels/props/shard.hpp"
#include "src/lib/palette.hpp"
#include "src/meta/effects_sheet.hpp"

using engine::Vector2;

namespace {
constexpr float HITBOX_MARGIN = 2.0f;  // px each side, so strikes and shots reach it
}

FalseWall::FalseWall() : engine::StaticBody2D("FalseWall") {
    set_collision_layer(CollisionLayers::TERRAIN);
    set_collision_mask(0);
}

void FalseWall::_ready() {
    if (_visual) return;
    _random.set_seed(static_cast<uint64_t>(static_cast<int64_t>(position().x) * 3 + 11));
    const float h = static_cast<float>(TILE * tiles_tall);
    _visual = make_child<engine::Node2D>("Visual");
    for (int i = 0; i < tiles_tall; ++i) PropKit::tile(_visual, atlas, "wall", {-TILE * 0.5f, float(i * TILE)});
    add_shape(engine::Shape2D::rectangle({float(TILE), h}), {0.0f, h * 0.5f}, "Shape");
    _hitbox = PropKit::area(this, "Hitbox", CollisionLayers::HITBOX, CollisionLayers::PLAYER_SHOT,
                            {TILE + 2 * HITBOX_MARGIN, h}, {0.0f, h * 0.5f});
}

void FalseWall::_process(double delta) {
    if (_broken || !_visual) return;
    const double hint = hero_effects(*this).secret_hint;
    const auto* hero = hint > 0.0 ? dynamic_cast<engine::Node2D*>(tree()->first_in_group(Groups::PLAYER)) : nullptr;
    // The origin is the wall's top, so the middle of a three-tile wall lies 24 px below it.
    const Vector2 middle = global_position() + Vector2{0.0f, 0.5f * static_cast<float>(TILE * tiles_tall)};
    const bool near = hero && hero->global_position().distance_to(middle) <= static_cast<float>(hint);
    if (!near) {
        // The tint is reset once, on leaving the radius, not on every frame.
        if (_glimmering) _visual->set_modulate(engine::Color{});
        _glimmering = false;
        return;
    }
    _glimmering = true;
    _glimmer_clock += static_cast<float>(delta);
    // Maps the sine from -1..1 to 0..1, the range the blend needs: -1 leaves the plain colour, 1
    // gives the full tint.
    const float pulse = 0.5f + 0.5f * std::sin(_glimmer_clock * GLIMMER_RATE);
    _visual->set_modulate(engine::Color{}.lerp(GLIMMER_TINT, pulse));
}

bool FalseWall::may_sleep() const { return !_broken; }

// Nothing to catch up: the glimmer is worked out afresh from the hero's distance on each _process.
void FalseWall::wake_up(const SleptTime&) {}

void FalseWall::take_hit(int damage) {
    if (_broken) return;
    _hp -= damage;
    const float jolt = _random.randf_range(-1.0f, 1.0f);
    if (_visual && is_inside_tree()) {
        _visual->set_position({jolt, 0.0f});
        PropKit::x(*create_tween(), _visual, 0.0f, JOLT_BACK);
    }
    // Local position, not global, because the spark and shards become children of the parent;
    // there they also outlast the freed wall.
    const Vector2 mid = position() + Vector2{0.0f, 16.0f};
    PropKit::spark(parent(), mid, SPARK_FPS);
    if (_hp > 0) return;
    // Latched before the signal, so a hit dealt by a listener cannot break the wall twice.
    _broken = true;
    set_collision_layer(0);
    if (_hitbox) _hitbox->set_monitorable(false);
    if (_visual) _visual->hide();
    Shard::burst(parent(), mid, Palette::MUDBRICK, DUST_CHIPS, _random);
    PropKit::play("amphora_break", BREAK_DB, BREAK_PITCH);
    if (Events* bus = Events::instance()) bus->secret_found.emit(global_position());
    queue_free();
}
