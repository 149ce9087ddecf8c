#pragma once
// LevelBuilder: turns the grid rows of a level into what the mission stands on: the gold and
// cold tile layers split at the seam column, one terrain body of horizontal solid runs, the
// water rectangles and the spawn points, all in reading order (top row first, left to right).
// It also owns the character legend and the names of the 8 x 4 atlas cells.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"

namespace engine {
class Node;
class Texture;
}  // namespace engine

struct AtlasCell {
    const char* name;
    engine::Vector2i cell;  // (column, row) in the atlas
};

struct PickupSpawn {
    engine::Vector2 pos;  // 4 px below the cell's top centre
    std::string kind;     // a loadout kind
};

// A tile placed by the scan: grid cell and atlas cell.
struct TilePlacement {
    engine::Vector2i at;
    engine::Vector2i atlas;
    bool operator==(const TilePlacement&) const = default;
};

// The builder's spawns dictionary.
struct LevelSpawns {
    std::map<std::string, engine::Vector2> points;              // "player", "ledger", "warden", "shrine_trigger"
    std::map<std::string, std::vector<engine::Vector2>> lists;  // "acolytes", "jails", "columns", ...
    std::vector<PickupSpawn> pickups;
    std::vector<engine::Rect2> water;

    engine::Vector2 point(const std::string& key) const;                     // (0, 0) when absent
    const std::vector<engine::Vector2>& list(const std::string& key) const;  // empty when absent
};

// What a scan yields before any node is made. Tiles are keyed by grid cell so that a later
// write replaces an earlier one, as the scan's rules require.
struct LevelScan {
    std::map<std::pair<int, int>, engine::Vector2i> gold;  // (x, y) -> atlas cell
    std::map<std::pair<int, int>, engine::Vector2i> cold;
    std::vector<engine::Rect2> solids;  // one per horizontal run, px
    LevelSpawns spawns;
};

class LevelBuilder {
public:
    static constexpr int TILE = 16;
    static constexpr int ATLAS_COLS = 8;
    static constexpr std::string_view SOLID_CHARS = "#m=-";
    static constexpr std::string_view MARKER_CHARS = "PabgcsAxBZGCWYQvhjHFl1234567LJNS8";
    static constexpr std::string_view DECORATIVE_CHARS = "roknIKfetTVUD";
    static constexpr char WALL_CHAR = 'w';
    static constexpr char WATER_CHAR = '~';
    static constexpr char BLANK_CHAR = ' ';
    // clang-format off
    static constexpr std::array<std::pair<char, const char*>, 7> PICKUP_CHARS = {{
        {'1', "naphtha"}, {'2', "rain"}, {'3', "spara"}, {'4', "pots"},
        {'5', "waterhammer"}, {'6', "glandes"}, {'7', "whistle"},
    }};
    // clang-format on
    static const std::array<AtlasCell, 32> CELLS;

    static bool is_solid(char c) { return SOLID_CHARS.find(c) != std::string_view::npos; }
    static bool is_marker(char c) { return MARKER_CHARS.find(c) != std::string_view::npos; }
    static bool is_decorative(char c) { return DECORATIVE_CHARS.find(c) != std::string_view::npos; }
    // Whether a character belongs to the legend (53 characters).
    static bool is_legal(char c);
    // The atlas cell of a name of CELLS; (-1, -1) for an unknown name.
    static engine::Vector2i cell(std::string_view name);

    // The whole scan without making nodes.
    static LevelScan scan(const std::vector<std::string>& rows, int seam_col);

    // A 16 x 16 copy of the named atlas cell (a blank image for a name outside CELLS), for the
    // props that draw themselves from the atlas of their half.
    static engine::Image tile_texture(const engine::Texture& atlas, std::string_view cell_name);

    // Adds "GoldTiles", "ColdTiles" and, after the scan, the static body "Terrain" (layer 1)
    // to `root`, in that order, and returns the spawns.
    static LevelSpawns build(engine::Node* root, const std::vector<std::string>& rows,
                             std::shared_ptr<engine::Texture> gold_tex, std::shared_ptr<engine::Texture> cold_tex,
                             int seam_col);
};
