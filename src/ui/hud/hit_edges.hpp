#pragma once
// HitEdges: the four red strips at the screen's edges, strongest at the edge, of which the one
// toward a hit's source flashes. They stand straight in the HUD (named "HitEdge0" to
// "HitEdge3", drawn over the plates and under the popups), so this is no element of its own
// but the owner of those four; the HUD stretches them to the screen.
#include <array>

#include "engine/core/math.hpp"

namespace engine {
class Control;
class TextureRect;
}  // namespace engine

class HitEdges {
public:
    static constexpr int HIT_EDGE_DEPTH = 56;      // px
    static constexpr double HIT_FLASH_IN = 0.05;   // s
    static constexpr double HIT_FLASH_OUT = 0.32;  // s
    static constexpr float HIT_FLASH_ALPHA = 0.62f;

    enum class Edge { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3 };

    // Makes the four strips under `hud`, fully transparent.
    explicit HitEdges(engine::Control* hud);

    // A hit from `from_dir` (source toward the hero): the edge toward the source flashes.
    void flash(engine::Vector2 from_dir);
    // Stretches the strips along a screen of `size`, canvas px.
    void layout(engine::Vector2 size);

    engine::TextureRect* edge(Edge e) const { return _edges[size_t(e)]; }

    // The edge that flashes for a hit whose source lies toward -from_dir of the hero.
    static Edge edge_for_hit(engine::Vector2 from_dir);

private:
    std::array<engine::TextureRect*, 4> _edges{};
};
