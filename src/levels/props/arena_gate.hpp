#pragma once
// ArenaGate: a wall seven tiles high that lies sunk below its foot until the runner raises it to
// shut the hero in (arenas, the muster pen, the shrine), and sinks again when the fight is over.
// It is solid from the moment its rise begins until its sink has ended. Never freed.
//
// Children: "Visual" (one drawing layer below the level's tiles, so at rest it hides behind
// the ground), "WallBody" (the static body). At rest both sit 112 px below the foot.
#include <memory>

#include "engine/core/canvas_item.hpp"
#include "engine/core/object.hpp"

namespace engine {
class StaticBody2D;
class Texture;
class Tween;
}  // namespace engine

class ArenaGate : public engine::Node2D {
public:
    static constexpr int HEIGHT_TILES = 7;
    static constexpr int TILE = 16;
    static constexpr float HEIGHT = float(HEIGHT_TILES * TILE);  // 112 px
    static constexpr double RISE_TIME = 0.5;                     // s
    static constexpr double SINK_TIME = 0.7;                     // s
    static constexpr int VISUAL_Z = -1;                          // below the tile layers

    ArenaGate();

    // The terrain atlas of its side; set before the gate enters the mission (none draws nothing).
    std::shared_ptr<engine::Texture> atlas;

    // The wall turns solid at once and rises over 0.5 s.
    void raise_gate();
    // The wall sinks over 0.7 s and stops being solid when it is down.
    void sink_gate();
    bool is_solid() const;

    engine::Node2D* visual() const { return _visual; }
    engine::StaticBody2D* wall_body() const { return _body; }

protected:
    void _ready() override;

private:
    void stop_motion();

    engine::Node2D* _visual = nullptr;
    engine::StaticBody2D* _body = nullptr;
    engine::Ref<engine::Tween> _motion;
};
