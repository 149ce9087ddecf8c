#pragma once
// MissionWorld: what a mission stands in, built from its level under the runner's node (the
// parallax, tile layers, terrain, fissure and edge walls, then the cast: enemies, ledger stone,
// props, pickups and water), with the rows played and the spawns it was built from.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "src/levels/level_builder.hpp"
#include "src/levels/level_data.hpp"

class ArenaGate;
class Caster;
class FallingColumn;
class FalseWall;
class LedgerStone;
class LiberationFlag;
class MovingPlatform;

namespace engine {
class Area2D;
class Node2D;
class Texture;
}  // namespace engine

class MissionWorld {
public:
    static constexpr int TILE = LevelBuilder::TILE;
    static constexpr int ELITE_HP = 10;
    // The elite kinds that tune actors: a scribe major's scribes, a phalanx master's
    // sealbearers, each to ELITE_HP. Any other kind only adds a note to the log.
    static constexpr std::string_view SCRIBE_MAJOR = "scribe_major";
    static constexpr std::string_view PHALANX_MASTER = "phalanx_master";
    static constexpr std::array<std::string_view, 2> TUNED_ELITES = {SCRIBE_MAJOR, PHALANX_MASTER};
    static constexpr float PARALLAX_REPEAT = 480.0f;  // px
    static constexpr const char* GOLD_ATLAS = "assets/tiles/mission1_gold.png";
    static constexpr const char* COLD_ATLAS = "assets/tiles/mission1_cold.png";

    // Everything is built as children of `owner` (the runner), which outlives the world.
    explicit MissionWorld(engine::Node2D& owner);

    // What the hero stands on: the parallax, the tile layers and terrain of the rows (the muster
    // court flattened), the seam's fissure and the edge walls. Once, with a loaded level.
    void build_ground(std::shared_ptr<const LevelData> level, std::string level_id);
    // The cast, called in this order after the hero is placed: enemies outside sacred spans
    // and their choirs; the ledger stone (sealed when a shrine boss guards it); the elites'
    // health; the props, pickups and water.
    void place_enemies();
    LedgerStone* place_ledger_stone();
    void tune_elites();
    void place_props();
    // The things a hero's way runs through, each made as place_props makes it and placed, not yet
    // added: the falling column of an "x" marker at `at` (its top anchor), the false wall of an
    // "F", and a moving platform `seconds` into its motion.
    std::unique_ptr<FallingColumn> make_column(engine::Vector2 at) const;
    std::unique_ptr<FalseWall> make_false_wall(engine::Vector2 at) const;
    std::unique_ptr<MovingPlatform> make_platform(const MovingPlatformSpec& spec, double seconds) const;
    // How many legs of its back-and-forth path a platform runs in `seconds`.
    static double legs_after(const MovingPlatformSpec& spec, double seconds);
    // Flags draw over the props: each goes to the end of the owner's children, west to east.
    void move_flags_to_front();
    // The beaten cold tiles of columns `from`..`to` turn gold.
    void turn_span_gold(int from, int to);
    // Every cold tile turns gold, and the cold layer and the fissure fade out over 1.2 s.
    void turn_all_gold();

    // Pieces the runner's fights are made of. A zone `height` px tall standing on the ground
    // from `x1` to `x2` (px) that calls `on_enter` when the hero walks in; a gate at `at`.
    engine::Area2D* add_trigger_zone(float x1, float x2, float height, std::function<void()> on_enter);
    ArenaGate* add_gate(engine::Vector2 at, bool raised);

    const std::shared_ptr<const LevelData>& level() const { return _level; }
    const std::string& level_id() const { return _level_id; }
    const std::vector<std::string>& rows() const { return _rows; }
    const LevelSpawns& spawns() const { return _spawns; }
    float ground_y() const { return _ground_y; }  // px
    LedgerStone* ledger_stone() const;
    // The liberation flags, west to east.
    const std::vector<engine::Ref<LiberationFlag>>& flags() const { return _flags; }
    // The jails that hold a soul (a kennel holds none).
    int souls_total() const { return _souls_total; }

    // The top of the floor in a column (px), or a negative value when it has none.
    float floor_top(int column) const;
    // Where a hero stands in the nearest column with a floor: distance 0 to `distance` from
    // `column`, east before west; `allowed` may pass over a column. Empty when none has one.
    std::optional<engine::Vector2> stand_near(int column, int distance, const std::function<bool(int)>& allowed) const;
    // How many cells of the rows hold `c`.
    int count_in_rows(char c) const;
    static bool is_solid_char(char c) { return LevelBuilder::is_solid(c); }
    // Muster court flattening on rows: ground rows and below become "#", solids above "w".
    static void flatten_columns(std::vector<std::string>& rows, int ground_row, int first, int last);
    // What each civilian jail of `level` holds, west to east (one entry per "J" marker, or per
    // "jails" record when there are more): the record's craft when it is a plain id, else the
    // jail table's kind for that place. "shepherd" makes the jail a kennel.
    static std::vector<std::string> jail_kinds(const LevelData& level);

private:
    void build_parallax();
    void build_fissure();
    void build_edge_walls();
    bool in_sacred_span(engine::Vector2 at) const;
    std::shared_ptr<engine::Texture> atlas_for(float x) const;
    engine::Node2D* spawn_scene(const char* scene, engine::Vector2 at);
    void place_acolyte(engine::Vector2 at, char marker);
    void bind_choirs(const std::vector<Caster*>& casters);

    engine::Node2D& _owner;
    std::shared_ptr<const LevelData> _level;
    std::string _level_id;
    std::vector<std::string> _rows;
    LevelSpawns _spawns;
    float _ground_y = 0.0f;
    engine::Ref<LedgerStone> _ledger;
    std::vector<engine::Ref<LiberationFlag>> _flags;
    int _souls_total = 0;
};
