/*
 * Finds the nodes the play bot cares about and reports on them. look() walks a tree and note()
 * files each node of a wanted type in _seen under its kind; cages(), goals(), lifts() and props()
 * then filter that list and read the nodes' state afresh on every call. An entry can outlive its
 * node's stay in the tree, so each query tests for that before it reads anything. The recorded
 * kind is what makes the static_casts in the queries valid, so a new kind needs both its test in
 * note() and its case in the queries meant to report it.
 */
#include "src/actors/player/bot_sight.hpp"

#include "engine/core/canvas_item.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "src/actors/allies/zhiyan_relief.hpp"
#include "src/actors/enemies/nista_dar_jamb.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/levels/props/arena_gate.hpp"
#include "src/levels/props/captive_cage.hpp"
#include "src/levels/props/civilian_jail.hpp"
#include "src/levels/props/falling_column.hpp"
#include "src/levels/props/false_wall.hpp"
#include "src/levels/props/moving_platform.hpp"

using engine::Rect2;
using engine::Vector2;

namespace {

// The boxes of a body's shapes, in the world.
void add_shapes(const engine::Node* body, std::vector<Rect2>& out) {
    // Looks at direct children only. A box is the shape's half extents either side of its global
    // position: half extents (8, 16) at (100, 50) give corner (92, 34) and size (16, 32).
    for (const engine::Node* child : body->children()) {
        const auto* shape = dynamic_cast<const engine::CollisionShape2D*>(child);
        if (!shape || !shape->shape() || shape->is_disabled()) continue;
        const Vector2 half = shape->shape()->half_extents();
        out.push_back({shape->global_position() - half, half * 2.0f});
    }
}

}  // namespace

// Starts the list again, then goes depth first with its own stack. `root` must not be null: it is
// dereferenced at once. The last child is visited first, so _seen is not in tree order.
void BotSight::look(engine::Node* root) {
    _seen.clear();
    std::vector<engine::Node*> open{root};
    while (!open.empty()) {
        engine::Node* n = open.back();
        open.pop_back();
        note(n);
        for (engine::Node* c : n->children()) open.push_back(c);
    }
}

void BotSight::note(engine::Node* node) {
    const Kind kind = _kinds.of(*node, [](engine::Node& n) {
        if (dynamic_cast<CaptiveCage*>(&n)) return Kind::CAGE;
        if (dynamic_cast<CivilianJail*>(&n)) return Kind::JAIL;
        if (dynamic_cast<ZhiyanRelief*>(&n)) return Kind::RELIEF;
        if (dynamic_cast<LedgerStone*>(&n)) return Kind::STONE;
        if (dynamic_cast<NistaDarJamb*>(&n)) return Kind::JAMB;
        if (dynamic_cast<MovingPlatform*>(&n)) return Kind::LIFT;
        if (dynamic_cast<FalseWall*>(&n)) return Kind::FALSE_WALL;
        if (dynamic_cast<ArenaGate*>(&n)) return Kind::GATE;
        if (dynamic_cast<FallingColumn*>(&n)) return Kind::COLUMN;
        return Kind::NONE;
    });
    if (kind == Kind::NONE) return;
    // Every type tested above is a Node2D, so this cast holds once NONE is ruled out.
    auto* n2 = static_cast<engine::Node2D*>(node);
    // A node noted twice keeps one entry, matched by object id.
    for (const Seen& s : _seen)
        if (s.node.id() == n2->object_id()) return;
    _seen.push_back({kind, engine::Ref<engine::Node2D>(n2)});
}

std::vector<engine::Node2D*> BotSight::cages() const {
    std::vector<engine::Node2D*> out;
    for (const Seen& s : _seen) {
        // Freed ones stay in this list; goals() is the one that drops them.
        if (s.kind != Kind::CAGE && s.kind != Kind::JAIL) continue;
        engine::Node2D* n = s.node.get();
        if (n && n->is_inside_tree()) out.push_back(n);
    }
    return out;
}

std::vector<BotSight::Goal> BotSight::goals() const {
    std::vector<Goal> out;
    for (const Seen& s : _seen) {
        engine::Node2D* n = s.node.get();
        if (!n || !n->is_inside_tree()) continue;
        Vector2 foot = n->global_position();
        Kind kind = s.kind;
        bool melee_only = false;
        switch (s.kind) {
            case Kind::CAGE:
                // `continue` here moves on to the next entry, so a goal already done is never
                // pushed; `break` leads to the push_back below.
                if (static_cast<CaptiveCage*>(n)->is_freed()) continue;
                melee_only = true;
                break;
            case Kind::JAIL:
                if (static_cast<CivilianJail*>(n)->is_freed()) continue;
                break;
            case Kind::RELIEF:
                if (static_cast<ZhiyanRelief*>(n)->was_struck()) continue;
                melee_only = true;
                break;
            case Kind::STONE: {
                auto* stone = static_cast<LedgerStone*>(n);
                if (stone->is_broken() || stone->is_sealed()) continue;
                // A beat_from of 0 or more stays an ordinary STONE. BotNavigator holds a LEDGER
                // back while it has another goal it can reach.
                if (stone->beat_from < 0) kind = Kind::LEDGER;
                // strike_node() takes its row from foot.y, so this shift decides where the bot
                // looks for a place to stand.
                foot.y += 16.0f;  // a stone stands at the top of its marker's cell
                break;
            }
            case Kind::JAMB:
                if (static_cast<NistaDarJamb*>(n)->is_fallen()) continue;
                break;
            default:
                continue;
        }
        out.push_back({kind, n, foot, melee_only});
    }
    return out;
}

std::vector<HeroModel::Lift> BotSight::lifts(std::vector<const MovingPlatform*>* nodes) const {
    std::vector<HeroModel::Lift> out;
    // `nodes` is optional and may be reused between calls. Index i names the same lift in both
    // lists, which hero_node() relies on to turn a floor into a lift number, so the two pushes
    // must stay together.
    if (nodes) nodes->clear();
    for (const Seen& s : _seen) {
        if (s.kind != Kind::LIFT) continue;
        const auto* p = static_cast<const MovingPlatform*>(s.node.get());
        if (!p || !p->is_inside_tree()) continue;
        out.push_back({p->origin(), p->travel, p->speed, p->tiles, p->clock()});
        if (nodes) nodes->push_back(p);
    }
    return out;
}

std::vector<Rect2> BotSight::props() const {
    std::vector<Rect2> out;
    for (const Seen& s : _seen) {
        engine::Node2D* n = s.node.get();
        if (!n || !n->is_inside_tree()) continue;
        switch (s.kind) {
            case Kind::FALSE_WALL:
                if (!static_cast<FalseWall*>(n)->is_broken()) add_shapes(n, out);
                break;
            case Kind::GATE:
                // A barrier counts as up the moment it turns solid, not as it slides up.
                if (static_cast<ArenaGate*>(n)->is_solid()) {
                    // The gate's position is the middle of its foot: the box reaches half a tile
                    // to each side and HEIGHT upward.
                    const Vector2 foot = n->global_position();
                    out.push_back({{foot.x - ArenaGate::TILE / 2.0f, foot.y - ArenaGate::HEIGHT},
                                   {static_cast<float>(ArenaGate::TILE), ArenaGate::HEIGHT}});
                }
                break;
            case Kind::COLUMN: {
                auto* column = static_cast<FallingColumn*>(n);
                const auto state = column->state();
                // In any other state the column adds no box, so the map holds it as terrain only
                // while it rests.
                const bool at_rest = state == FallingColumn::State::ARMED || state == FallingColumn::State::LANDED;
                if (at_rest && column->rubble() && (column->rubble()->collision_layer() & CollisionLayers::TERRAIN))
                    add_shapes(column->rubble(), out);
                break;
            }
            default:
                break;
        }
    }
    return out;
}
