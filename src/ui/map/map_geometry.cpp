/*
 * Derives the map's layout from the campaign graph, with no state of its own, so answers change as
 * soon as node states do. world_position and radius_of are the base: routes, mark boxes, cursor
 * moves and label places are all measured from them. place_labels is the one costly step, a greedy
 * search in which each label settles before the next is tried.
 */
#include "src/ui/map/map_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/campaign/campaign_data.hpp"
#include "src/ui/map/map_icons.hpp"

using engine::Rect2;
using engine::Vector2;

Vector2 MapGeometry::world_position(const std::string& id) {
    const Vector2 pos = CampaignData::node_pos(id);
    // The margin comes off both sides, leaving 368 by 158 px; a graph position of (0.5, 0.5) lands
    // on (210, 105).
    const Vector2 span = WORLD_SIZE - WORLD_MARGIN * 2.0f;
    return {WORLD_MARGIN.x + span.x * pos.x, WORLD_MARGIN.y + span.y * pos.y};
}

int MapGeometry::radius_of(const std::string& id) {
    const std::string type = CampaignData::node_type(id);
    if (type == CampaignData::TYPE_BOSS) return MapIcons::BOSS_R;
    if (type == CampaignData::TYPE_OPTIONAL) return MapIcons::OPT_R;
    return MapIcons::NODE_R;
}

Rect2 MapGeometry::mark_box(const std::string& id) {
    const Vector2 p = world_position(id);
    // Two px of air around the mark, so the box is a square of side 2r + 4.
    const float half = float(radius_of(id) + 2);
    return {p.x - half, p.y - half, 2.0f * half, 2.0f * half};
}

std::vector<MapGeometry::Edge> MapGeometry::edges() {
    std::vector<Edge> out;
    for (const std::string& parent : CampaignData::node_ids()) {
        const bool parent_cleared = CampaignData::visual_state(parent) == CampaignData::VS_CLEARED;
        for (const std::string& child : CampaignData::children_of(parent)) {
            Edge edge;
            edge.parent = parent;
            edge.child = child;
            const std::string child_state = CampaignData::visual_state(child);
            // Both ends cleared makes a route MARCHED. An available child makes it OPEN if the
            // parent is cleared or current. Any other pairing keeps the default, CHAINED.
            if (parent_cleared && child_state == CampaignData::VS_CLEARED)
                edge.kind = EdgeKind::MARCHED;
            else if (child_state == CampaignData::VS_AVAILABLE && (parent_cleared || CampaignData::is_current(parent)))
                edge.kind = EdgeKind::OPEN;
            const Vector2 a = world_position(parent), b = world_position(child);
            const float len = (b - a).length();
            // Two nodes on the same spot give a zero direction instead of a division by zero.
            const Vector2 d = len > 0.0f ? (b - a) / len : Vector2{};
            // The line stops short of both marks, by 3 px at the parent and 4 at the child: with
            // radii of 8 and nodes 100 px apart it runs from 11 to 88.
            edge.from = a + d * float(radius_of(parent) + 3);
            edge.to = b - d * float(radius_of(child) + 4);
            out.push_back(edge);
        }
    }
    return out;
}

float MapGeometry::frontier_x() {
    bool any_cleared = false, any_available = false;
    float leftmost_cleared = std::numeric_limits<float>::max();
    float rightmost_available = std::numeric_limits<float>::lowest();
    for (const std::string& id : CampaignData::node_ids()) {
        const std::string state = CampaignData::visual_state(id);
        const float wx = world_position(id).x;
        if (state == CampaignData::VS_CLEARED) {
            any_cleared = true;
            leftmost_cleared = std::min(leftmost_cleared, wx);
        } else if (state == CampaignData::VS_AVAILABLE) {
            any_available = true;
            rightmost_available = std::max(rightmost_available, wx);
        }
    }
    // With nothing cleared or available the line stands at 222, just right of the middle. Cleared
    // nodes take precedence over available ones: with some cleared at 200 and 120 it stands at
    // 110, wherever the available ones are.
    float x = WORLD_SIZE.x / 2.0f + 12.0f;
    if (any_cleared)
        x = leftmost_cleared - 10.0f;
    else if (any_available)
        x = rightmost_available + 12.0f;
    return std::clamp(x, 8.0f, WORLD_SIZE.x - 8.0f);
}

std::string MapGeometry::next_in_direction(const std::vector<std::string>& ids, const std::string& from,
                                           Vector2 direction) {
    const Vector2 origin = world_position(from);
    // The direction turned a quarter, to measure how far a node lies off the line of travel.
    // Distances come out in world px only if the direction has length 1.
    const Vector2 across{-direction.y, direction.x};
    std::string best;
    float best_score = std::numeric_limits<float>::max();
    for (const std::string& id : ids) {
        if (id == from) continue;
        const Vector2 offset = world_position(id) - origin;
        // Drops nodes behind the origin or level with it, so a key press cannot move the cursor
        // backwards.
        if (offset.dot(direction) <= 1.0f) continue;
        // Straying sideways costs far more than distance. Moving right, a node at offset (50, 0)
        // scores 17.5 and beats a nearer one at (20, 10), which scores about 29.8.
        const float score = 2.2f * std::fabs(offset.dot(across)) + 0.35f * offset.length();
        if (score < best_score) {  // on equal scores the earlier node keeps it
            best_score = score;
            best = id;
        }
    }
    return best;
}

std::vector<Rect2> MapGeometry::place_labels(const std::vector<Label>& labels, const std::vector<Rect2>& chrome,
                                             Rect2 visible) {
    std::vector<Rect2> marks;
    for (const Label& label : labels) marks.push_back(mark_box(label.node_id));
    std::vector<Rect2> placed;
    for (size_t i = 0; i < labels.size(); ++i) {
        const std::string& id = labels[i].node_id;
        const Vector2 p = world_position(id);
        const float r = float(radius_of(id));
        const float w = labels[i].size.x, h = labels[i].size.y;
        // Centred on the node but held 1 px inside the world. The inner max keeps the upper bound
        // from falling below the lower for a very wide label, which std::clamp does not allow.
        const float x = std::clamp(std::round(p.x - w / 2.0f), 1.0f, std::max(1.0f, WORLD_SIZE.x - w - 1.0f));
        const bool pole = CampaignData::visual_state(id) == CampaignData::VS_CLEARED &&
            CampaignData::node_type(id) != CampaignData::TYPE_BOSS;
        // A cleared node that is no boss needs more headroom: with a radius of 8 its top counts as
        // 24 px above the centre instead of 8.
        const float mark_top = pole ? p.y - (2.0f * r + 8.0f) : p.y - r;
        const Rect2 above{x, mark_top - h - 2.0f, w, h}, below{x, p.y + r + 4.0f, w, h};
        // Labels of the world keep clear of one another and of every other mark; a placed
        // label also keeps off the chrome and inside the screen when it can.
        auto collides = [&](const Rect2& box, bool strict) {
            for (const Rect2& other : placed)
                if (box.intersects(other)) return true;
            // The label's own mark is left out of the test.
            for (size_t j = 0; j < marks.size(); ++j)
                if (j != i && box.intersects(marks[j])) return true;
            if (!strict) return false;
            for (const Rect2& c : chrome)
                if (box.intersects(c)) return true;
            // Rejects just the boxes cut by the edge of the view; one wholly off the screen
            // passes, so labels out of sight are not pushed about.
            return !visible.encloses(box) && visible.intersects(box);
        };
        // Above, then below; then each nudged a step at a time, the nearest places first.
        std::vector<Rect2> candidates = {above, below};
        for (int reach = 1; reach <= 2 * LABEL_NUDGES; ++reach)
            for (int sx = -reach; sx <= reach; ++sx) {
                // Sideways and vertical steps add up to reach, so each round is a diamond around
                // the base place. Round one tries left, up, down, right, each from above and then
                // from below.
                const int sy = reach - std::abs(sx);
                for (int dir : {-1, 1}) {
                    // With no vertical step both signs give the same place, so one is enough.
                    if (sy == 0 && dir > 0) continue;
                    if (std::abs(sx) > LABEL_NUDGES || sy > LABEL_NUDGES) continue;
                    const float dx = LABEL_NUDGE * float(sx), dy = LABEL_NUDGE * float(sy * dir);
                    for (const Rect2& base : {above, below})
                        candidates.push_back({base.position.x + dx, base.position.y + dy, w, h});
                }
            }
        // Judged where they would be drawn: on whole pixels.
        for (Rect2& c : candidates) c.position = {std::round(c.position.x), std::round(c.position.y)};
        // Points into candidates, which must not grow from here on.
        const Rect2* chosen = nullptr;
        // The strict pass goes through every candidate before the lax one starts, so a far place
        // clear of the chrome wins over a near one under it.
        for (bool strict : {true, false}) {
            for (const Rect2& c : candidates)
                if (!collides(c, strict)) {
                    chosen = &c;
                    break;
                }
            if (chosen) break;
        }
        // Stored even when no place was free, so that results match the labels by index and later
        // labels avoid this one.
        placed.push_back(chosen ? *chosen : above);
    }
    return placed;
}
