#pragma once
// MapGeometry: where the campaign graph lies on the map's world plane, 420 by 210 world px:
// each node's place and the size of its mark, the routes drawn between the marks, the line of
// the ground the enemy still holds, which node lies in a direction from another, and where each
// city's name goes so that it keeps clear of the marks, the other names and the chrome. The
// graph and its states are CampaignData's; every answer reads them as they stand. Static.
#include <string>
#include <vector>

#include "engine/core/math.hpp"

class MapGeometry {
public:
    using Vector2 = engine::Vector2;
    using Rect2 = engine::Rect2;

    static constexpr Vector2 WORLD_SIZE{420.0f, 210.0f};  // world px
    static constexpr Vector2 WORLD_MARGIN{26.0f, 26.0f};  // world px
    static constexpr float LABEL_NUDGE = 4.0f;            // world px a crowded label moves per step
    static constexpr int LABEL_NUDGES = 8;                // steps tried each way

    enum class EdgeKind { MARCHED, OPEN, CHAINED };
    struct Edge {
        std::string parent, child;
        EdgeKind kind = EdgeKind::CHAINED;
        Vector2 from, to;  // world px, already shortened by the two marks
    };

    // A node's place: its graph position (0 .. 1 on each axis) spread over the plane inside the
    // margin, world px.
    static Vector2 world_position(const std::string& node_id);
    // The radius of a node's mark by its type, world px.
    static int radius_of(const std::string& node_id);
    // The box a city label keeps clear of around a node's mark, world px.
    static Rect2 mark_box(const std::string& node_id);
    // Every route of the graph, parent by parent in the graph's order, with its kind by the states.
    static std::vector<Edge> edges();
    // The x of the line beyond which the enemy still holds the ground, world px.
    static float frontier_x();
    // Which node the cursor moves to from `from` in `direction` among `ids` ("" for none).
    static std::string next_in_direction(const std::vector<std::string>& ids, const std::string& from,
                                         Vector2 direction);

    struct Label {
        std::string node_id;
        Vector2 size;  // world px
    };
    // Where each city label goes (world px), one box per label in their order: above its mark,
    // else below, else nudged on whole pixels; clear of the labels placed before it and of every
    // other mark, and of `chrome` and the edges of `visible` (both world px) wherever it can be.
    // When no place is clear it stays above its mark.
    static std::vector<Rect2> place_labels(const std::vector<Label>& labels, const std::vector<Rect2>& chrome,
                                           Rect2 visible);
};
