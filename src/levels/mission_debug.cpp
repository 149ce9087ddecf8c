/*
 * Turns debug arguments into effects on a running mission and audits the level grid for places the
 * hero cannot fit. One entry point picks the starting hero in the shared GameState and needs no
 * mission; the other works on a given runner and world, queuing some hooks on the runner and
 * attaching the autopilot and the reach probe directly. The audit reads the map rows, the level
 * data and the runner's children, and reports through the log alone, changing nothing in the
 * level.
 */
#include "src/levels/mission_debug.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "services/game_state.hpp"
#include "src/actors/allies/zhiyan.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/player/autopilot.hpp"
#include "src/actors/player/player.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/mission_world.hpp"
#include "src/levels/reach_probe.hpp"
#include "src/lib/debug_args.hpp"

// Walks the hero column and selects the first entry whose rig equals the argument; a rig that
// matches none leaves the hero index as it was.
void MissionDebug::apply_qa_hero() {
    const std::string rig = DebugArgs::qa_hero();
    GameState* gs = GameState::instance();
    if (rig.empty() || !gs) return;
    for (int i = 0; i < GameState::COLUMN_SIZE; ++i)
        if (GameState::COLUMN[static_cast<size_t>(i)].rig == rig) {
            gs->set_hero_index(i);
            return;
        }
}

MissionDebug::MissionDebug(MissionRunner& runner, const MissionWorld& world) : _runner(runner), _world(world) {}

// The deferred lambdas capture the runner pointer and not `this`, so they do not depend on this
// object still existing. Each asks for the hero when it runs, not when it is queued, and does
// nothing if there is none.
void MissionDebug::run_hooks() {
    MissionRunner* runner = &_runner;
    if (DebugArgs::qa_warden())
        runner->call_deferred([runner] {
            if (runner->hero()) runner->enter_shrine();
        });
    if (DebugArgs::qa_zhiyan())
        runner->call_deferred([runner] {
            if (engine::Node2D* hero = runner->hero()) Zhiyan::summon(runner, hero, "relief");
        });
    if (DebugArgs::qa_muster())
        runner->call_deferred([runner] {
            if (auto* grant = answers<GrantReceiver>(runner->hero()))
                for (const char* kind : {"rain", "spara", "pots"}) grant->grant(kind);
        });
    // The cast gives null when the hero is missing or is not a Player, and attach may return null
    // too, so the rows are handed over only to a bot that exists.
    if (Autopilot::requested())
        if (Autopilot* bot = Autopilot::attach(runner, dynamic_cast<Player*>(runner->hero())))
            bot->know_ground(_world.rows());
    if (const std::string probe = ReachProbe::requested(); !probe.empty())
        ReachProbe::attach(runner, dynamic_cast<Player*>(runner->hero()), _world.level(), probe);
    if (DebugArgs::has_flag("--qa-clearance")) clearance_audit();
}

// The world must already hold a level, since its pointer is dereferenced at once.
void MissionDebug::clearance_audit() const {
    const LevelData& level = *_world.level();
    const std::vector<std::string>& rows = _world.rows();
    constexpr int TILE = MissionWorld::TILE;
    const float need = RigSpec::clearance("hero");
    const int h = level.height, w = level.width;
    engine::Log::info(engine::strfmt("[clearance] level %d rows (%dpx): camera bottom %d, edge walls %dpx tall", h,
                                     h * TILE, h * TILE, h * TILE + 128));
    engine::Log::info(engine::strfmt("[clearance] standing rig needs %.0fpx; auditing %d columns", need, w));
    // Rows outside the grid and columns past a row's end count as open, which lets the scans below
    // step to row -1 and stop there. A negative column is not caught here, so callers must rule it
    // out first.
    auto solid = [&](int row, int col) {
        if (row < 0 || row >= static_cast<int>(rows.size())) return false;
        const std::string& r = rows[static_cast<size_t>(row)];
        return col < static_cast<int>(r.size()) && MissionWorld::is_solid_char(r[static_cast<size_t>(col)]);
    };
    // How high one jump from the ground lifts the hero's feet.
    const float hop = Player::JUMP_VELOCITY * Player::JUMP_VELOCITY / (2.0f * Player::GRAVITY);
    int tight = 0, top_edge = 0, pinched = 0;
    for (int c = 0; c < w; ++c)
        for (int r = 0; r < h; ++r) {
            if (!solid(r, c) || solid(r - 1, c)) continue;  // the first row of each solid run
            // The way off this surface into the next column: an overhang there lower than the
            // hero stops it walking on, and when its top is also more than a jump up the hero
            // standing here can go that way neither under it nor over it.
            for (const int n : {c - 1, c + 1}) {
                if (n < 0 || n >= w || solid(r - 1, n)) continue;  // open, or a wall to jump
                int overhang = -1;
                // Starts at r - 2 because r - 1 was just found open; the first hit is the lowest
                // overhang.
                for (int up = r - 2; up >= 0 && overhang < 0; --up)
                    if (solid(up, n)) overhang = up;
                if (overhang < 0) continue;
                // From the overhang's underside to this surface: with r = 13 and an overhang in
                // row 10, 208 - 176 = 32px.
                const float passage = static_cast<float>(16 * r - 16 * (overhang + 1));
                // Climbs to the top of the overhang's solid run, as the hero must clear all of it;
                // a top exactly one hop up still counts as reachable.
                int top = overhang;
                while (solid(top - 1, n)) --top;
                if (passage >= need || static_cast<float>(16 * r - 16 * top) <= hop) continue;
                ++pinched;
                engine::Log::info(engine::strfmt(
                    "[clearance] col %d row %d — the way %s into col %d is %.0fpx high, short by %.0f, and its top is "
                    "out of a jump's reach",
                    c, r, n > c ? "east" : "west", n, passage, need - passage));
            }
            int ceiling = -1;
            for (int up = r - 1; up >= 0; --up)
                if (solid(up, c)) {
                    ceiling = up;
                    break;
                }
            // With no ceiling the map's top edge serves as one, so a surface in row 2 has 32px.
            const float headroom = static_cast<float>(ceiling >= 0 ? 16 * r - 16 * (ceiling + 1) : 16 * r);
            if (headroom >= need) continue;
            if (ceiling < 0 && r <= 2) {
                ++top_edge;
                engine::Log::info(
                    engine::strfmt("[clearance] col %d row %d — sits %d row(s) from the map's top edge with no ceiling "
                                   "above it; not a pinch",
                                   c, r, r));
            } else {
                ++tight;
                engine::Log::info(engine::strfmt("[clearance] col %d row %d — %.0fpx of headroom, short by %.0f", c, r,
                                                 headroom, need - headroom));
            }
        }
    engine::Log::info(engine::strfmt(
        "[clearance] %d walkable surface(s) too low for the current rig size, %d against the map's top edge", tight,
        top_edge));
    engine::Log::info(engine::strfmt(
        "[clearance] %d way(s) between columns too low for the current rig size and out of a jump's reach", pinched));
    // An empty list in the level data is not compared, so markers without any entries log no
    // mismatch.
    const int jails = _world.count_in_rows('J'), flags = _world.count_in_rows('N'), stones = _world.count_in_rows('l');
    if (!level.jails.empty() && static_cast<int>(level.jails.size()) != jails)
        engine::Log::info(
            engine::strfmt("[clearance] DATA MISMATCH: jails() has %d entr(y/ies) but the map has %d 'J' marker(s)",
                           static_cast<int>(level.jails.size()), jails));
    if (!level.flags.empty() && static_cast<int>(level.flags.size()) != flags)
        engine::Log::info(
            engine::strfmt("[clearance] DATA MISMATCH: flags() has %d entr(y/ies) but the map has %d 'N' marker(s)",
                           static_cast<int>(level.flags.size()), flags));
    auto beat = level.ledger_stones.find("beat");
    // The order matters: the end iterator must not be dereferenced, and only an array's size is a
    // count of stones.
    if (beat != level.ledger_stones.end() && beat->is_array() && !beat->empty() &&
        static_cast<int>(beat->size()) != stones)
        engine::Log::info(engine::strfmt(
            "[clearance] DATA MISMATCH: ledger_stones.beat has %d entr(y/ies) but the map has %d 'l' marker(s)",
            static_cast<int>(beat->size()), stones));
    int reliefs = 0;
    // Looks at the runner's direct children only, matching part of the name.
    for (engine::Node* n : _runner.children()) {
        if (n->name().find("ZhiyanRelief") == std::string::npos) continue;
        ++reliefs;
        auto* area = n->find_child_of_type<engine::Area2D>();
        std::string layer = area ? std::to_string(area->collision_layer()) : "none";
        // Needs all three: an Area2D child, the layer bit of value 4, and a node that answers
        // HitTakerEx.
        const bool strikeable = area && (area->collision_layer() & 4) && answers<HitTakerEx>(n);
        auto* n2 = dynamic_cast<engine::Node2D*>(n);
        engine::Log::info(engine::strfmt("[clearance] relief at col %d — hitbox layer %s, melee-strikeable: %s",
                                         n2 ? static_cast<int>(n2->position().x / 16.0f) : 0, layer,
                                         strikeable ? "yes" : "NO"));
    }
    engine::Log::info(engine::strfmt("[clearance] %d Zhiyan relief(s) in this level", reliefs));
}
