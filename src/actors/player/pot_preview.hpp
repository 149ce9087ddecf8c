#pragma once
// PotPreview: the dotted arc and impact marker of a naphtha pot while a throw is charged. It
// steps the pot's own flight ahead of time (velocity, then position, at the physics rate,
// against the terrain layer), so the arc is where a pot thrown with that velocity will fly.
// A child of the hero that ignores the hero's transform: it stands at the world origin and
// draws in world coordinates above the actors.
#include <optional>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/math.hpp"
#include "src/weapons/naphtha_pot.hpp"

class PotPreview : public engine::Node2D {
public:
    using Vector2 = engine::Vector2;
    using Color = engine::Color;

    static constexpr float DT = 1.0f / 60.0f;  // s: one physics step
    static constexpr int DOT_EVERY = 3;
    static constexpr float DOT_RADIUS = 1.5f;     // px
    static constexpr float DOT_SHADOW = 2.4f;     // px
    static constexpr float MARKER_RADIUS = 4.5f;  // px
    static constexpr int LAYER_ORDER = 60;        // above the actors
    // The pot's own flight.
    static constexpr float POT_GRAVITY = NaphthaPot::GRAVITY;  // px/s²
    static constexpr float FUSE = NaphthaPot::FUSE;            // s: the pot bursts in the air after this
    static constexpr int STEPS = static_cast<int>(FUSE / DT);  // 96

    PotPreview();

    // Simulates the flight from `from` (world px) at `velocity` (px/s), becomes active and
    // visible. Needs the node in a tree (the terrain is asked through its physics world).
    void show_arc(Vector2 from, Vector2 velocity);
    // When active: inactive and hidden, the arc and impact cleared.
    void hide_arc();

    bool is_active() const { return _active; }
    // The impact point while active, none otherwise.
    std::optional<Vector2> impact_point() const { return _active ? _impact : std::nullopt; }
    bool is_grounded() const { return _grounded; }
    const std::vector<Vector2>& points() const { return _points; }

    // What one frame of the preview draws, in order, in world coordinates.
    struct DrawOp {
        enum class Kind { DISC, RING, LINE };
        Kind kind = Kind::DISC;
        Vector2 at;  // centre, or a line's start
        Vector2 to;  // a line's end
        float radius = 0.0f;
        float width = 1.0f;
        int segments = 0;  // a ring's
        Color colour;
    };
    std::vector<DrawOp> draw_ops() const;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    std::vector<Vector2> _points;
    std::optional<Vector2> _impact;
    bool _grounded = false;
    bool _active = false;
};
