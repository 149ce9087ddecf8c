/*
 * Slides a wall between y 112 (sunk) and y 0 (raised) by moving its drawing and its static body
 * side by side. Whether the wall is solid depends only on the body's collision layer. The one
 * tween kept in _motion is killed before a new raise or sink starts, so the two motions never pull
 * against each other.
 */
#include "src/levels/props/arena_gate.hpp"

#include "engine/core/tween.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/props/prop_kit.hpp"

ArenaGate::ArenaGate() : engine::Node2D("ArenaGate") {}

void ArenaGate::_ready() {
    if (_visual) return;
    _visual = make_child<engine::Node2D>("Visual");
    _visual->set_z_index(VISUAL_Z);
    // Tiles stack upward from y -16 to y -112; the last one is the crenellated top.
    for (int i = 0; i < HEIGHT_TILES; ++i)
        PropKit::tile(_visual, atlas, i == HEIGHT_TILES - 1 ? "cren" : "wall", {-TILE * 0.5f, -float(TILE * (i + 1))});
    _body = make_child<engine::StaticBody2D>("WallBody");
    _body->set_collision_layer(0);
    _body->set_collision_mask(0);
    _body->add_shape(engine::Shape2D::rectangle({float(TILE), HEIGHT}), {0.0f, -HEIGHT * 0.5f}, "Shape");
    _visual->set_position({0.0f, HEIGHT});
    _body->set_position({0.0f, HEIGHT});
}

bool ArenaGate::is_solid() const { return _body && _body->collision_layer() == CollisionLayers::TERRAIN; }

void ArenaGate::stop_motion() {
    if (engine::Tween* t = _motion.get()) t->kill();
    _motion.reset();
}

void ArenaGate::raise_gate() {
    if (!_body) return;
    stop_motion();  // a sink under way would make the wall passable when it ends
    _body->set_collision_layer(CollisionLayers::TERRAIN);
    if (!is_inside_tree()) return;
    engine::Tween* t = create_tween();
    _motion = t;
    PropKit::y(*t, _visual, 0.0f, RISE_TIME).set_trans(engine::Trans::BACK).set_ease(engine::Ease::IN_OUT);
    t->parallel();
    PropKit::y(*t, _body, 0.0f, RISE_TIME);
}

void ArenaGate::sink_gate() {
    if (!_body) return;
    stop_motion();
    if (!is_inside_tree()) return;
    engine::Tween* t = create_tween();
    _motion = t;
    PropKit::y(*t, _visual, HEIGHT, SINK_TIME).set_trans(engine::Trans::SINE).set_ease(engine::Ease::IN_OUT);
    t->parallel();
    PropKit::y(*t, _body, HEIGHT, SINK_TIME);
    // Runs after both moves have ended. A raise that kills this tween drops the callback with it,
    // so the wall stays solid.
    t->tween_callback([this] { _body->set_collision_layer(0); });
}
