/*
 * Turns rows of characters into tiles, collision rectangles and spawn points. scan does the work
 * as plain data in one pass, and build then makes the nodes from its result, so the scan can be
 * run without a scene. Reading order matters throughout: a later write to a cell or to a single
 * marker replaces an earlier one. Atlas names are resolved through CELLS, both while scanning and
 * when tile_texture copies one cell out for a prop.
 */
#include "src/levels/level_builder.hpp"

#include "engine/physics/static_body_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/tile_layer.hpp"

namespace {

using engine::Vector2;
using engine::Vector2i;

// Ties a marker character to the key its position is stored under. The anchor chooses which edge
// of the cell the point lies on, and `single` chooses between LevelSpawns::points and
// LevelSpawns::lists.
struct MarkerInfo {
    char c;
    const char* key;
    enum Anchor { TOP, BOTTOM, PICKUP } anchor;
    bool single;  // one place: the last in reading order counts
};

// clang-format off
constexpr MarkerInfo MARKERS[] = {
    {'P', "player", MarkerInfo::TOP, true},        {'L', "ledger", MarkerInfo::TOP, true},
    {'W', "warden", MarkerInfo::TOP, true},        {'Y', "shrine_trigger", MarkerInfo::TOP, true},
    {'a', "acolytes", MarkerInfo::TOP, false},     {'b', "rushers", MarkerInfo::TOP, false},
    {'g', "lobbers", MarkerInfo::TOP, false},      {'c', "casters", MarkerInfo::TOP, false},
    {'j', "scribes", MarkerInfo::TOP, false},      {'s', "sealbearers", MarkerInfo::TOP, false},
    {'H', "hollowed", MarkerInfo::TOP, false},     {'A', "amphorae", MarkerInfo::BOTTOM, false},
    {'x', "columns", MarkerInfo::TOP, false},      {'B', "banners", MarkerInfo::TOP, false},
    {'C', "stations", MarkerInfo::BOTTOM, false},  {'Q', "captives", MarkerInfo::BOTTOM, false},
    {'v', "chariots", MarkerInfo::BOTTOM, false},  {'h', "ambush_dens", MarkerInfo::BOTTOM, false},
    {'S', "shepherd_cages", MarkerInfo::BOTTOM, false}, {'J', "jails", MarkerInfo::BOTTOM, false},
    {'N', "flags", MarkerInfo::BOTTOM, false},     {'F', "false_walls", MarkerInfo::TOP, false},
    {'Z', "arena_triggers", MarkerInfo::TOP, false}, {'G', "arena_gates", MarkerInfo::BOTTOM, false},
    {'8', "zhiyan_reliefs", MarkerInfo::BOTTOM, false}, {'l', "beat_stones", MarkerInfo::TOP, false},
};
// clang-format on

const MarkerInfo* marker_info(char c) {
    // The digits 1 to 7 count as markers for is_marker but have no row in the table, so they give
    // null here; scan places them through PICKUP_CHARS instead.
    for (const MarkerInfo& m : MARKERS)
        if (m.c == c) return &m;
    return nullptr;
}

}  // namespace

// The names used by scan must match these exactly: a misspelt one resolves to (-1, -1) and is
// stored as that cell without any error.
const std::array<AtlasCell, 32> LevelBuilder::CELLS = {{
    {"marsh_top", {0, 0}}, {"ground_fill", {1, 0}}, {"mud_top", {2, 0}},   {"mud_fill", {3, 0}},    {"plat_l", {4, 0}},
    {"plat_m", {5, 0}},    {"plat_r", {6, 0}},      {"plat_1", {7, 0}},    {"wall", {0, 1}},        {"rosette", {1, 1}},
    {"lotus_a", {2, 1}},   {"lotus_b", {3, 1}},     {"cune_a", {4, 1}},    {"cune_b", {5, 1}},      {"cren", {6, 1}},
    {"col_shaft", {7, 1}}, {"col_cap", {0, 2}},     {"altar", {1, 2}},     {"flame_a", {2, 2}},     {"flame_b", {3, 2}},
    {"reeds_a", {4, 2}},   {"reeds_b", {5, 2}},     {"cypress_t", {6, 2}}, {"cypress_top", {7, 2}}, {"farav_l", {0, 3}},
    {"farav_r", {1, 3}},   {"lam_l", {2, 3}},       {"lam_r", {3, 3}},     {"der_t", {4, 3}},       {"der_b", {5, 3}},
    {"water", {6, 3}},     {"water_edge", {7, 3}},
}};

bool LevelBuilder::is_legal(char c) {
    return is_solid(c) || is_marker(c) || is_decorative(c) || c == WALL_CHAR || c == WATER_CHAR || c == BLANK_CHAR;
}

Vector2i LevelBuilder::cell(std::string_view name) {
    for (const AtlasCell& c : CELLS)
        if (name == c.name) return c.cell;
    return {-1, -1};
}

Vector2 LevelSpawns::point(const std::string& key) const {
    auto it = points.find(key);
    return it == points.end() ? Vector2{} : it->second;
}

const std::vector<Vector2>& LevelSpawns::list(const std::string& key) const {
    // Static, so the reference handed back for a missing key stays valid after the call.
    static const std::vector<Vector2> empty;
    auto it = lists.find(key);
    return it == lists.end() ? empty : it->second;
}

// Visits each cell once, and for each one closes finished runs, draws its tiles and records its
// spawn. Rows may differ in length here; the checks on neighbouring cells allow for that.
LevelScan LevelBuilder::scan(const std::vector<std::string>& rows, int seam_col) {
    LevelScan out;
    // Every marker key is entered before the grid is read, so a level without a marker still has
    // its key, with (0, 0) or an empty list as the value.
    for (const char* single : {"player", "ledger", "warden", "shrine_trigger"}) out.spawns.points[single] = {};
    for (const MarkerInfo& m : MARKERS)
        if (!m.single) out.spawns.lists[m.key];

    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        const std::string& row = rows[static_cast<size_t>(y)];
        const int len = static_cast<int>(row.size());
        int solid_start = -1, water_start = -1;
        // Ends an open run at the first column that no longer belongs to it. In the row "  ##m "
        // the run starts at column 2 and closes at column 5, giving a rectangle at x 32 that is 48
        // px wide. Different solid characters side by side share one run, so the hero meets no
        // seam between them.
        auto close_runs = [&](int x, char c) {
            if (solid_start >= 0 && !is_solid(c)) {
                out.solids.push_back({static_cast<float>(TILE * solid_start), static_cast<float>(TILE * y),
                                      static_cast<float>(TILE * (x - solid_start)), static_cast<float>(TILE)});
                solid_start = -1;
            }
            if (water_start >= 0 && c != WATER_CHAR) {
                out.spawns.water.push_back({static_cast<float>(TILE * water_start), static_cast<float>(TILE * y),
                                            static_cast<float>(TILE * (x - water_start)), static_cast<float>(TILE)});
                water_start = -1;
            }
        };
        // Goes one step past the last column with a blank, so that a run touching the right edge
        // is closed as well.
        for (int x = 0; x <= len; ++x) {
            const char c = x < len ? row[static_cast<size_t>(x)] : BLANK_CHAR;
            close_runs(x, c);
            if (x == len) break;
            if (is_solid(c) && solid_start < 0) solid_start = x;
            if (c == WATER_CHAR && water_start < 0) water_start = x;

            // The seam column itself belongs to the cold half. The layer is chosen by the column
            // being read, so the right half of a two-cell piece stays in the same layer as its
            // left half even across the seam.
            auto& layer = x >= seam_col ? out.cold : out.gold;
            auto& other = x >= seam_col ? out.gold : out.cold;
            // Drawing a cell replaces whatever an earlier write left there, in either layer.
            auto put = [&](int cx, int cy, const char* name) {
                other.erase({cx, cy});
                layer[{cx, cy}] = cell(name);
            };
            // The row above may be shorter than this one, hence the length test. In the top row
            // nothing counts as solid above, so ground there gets its surface tile.
            const bool under_solid = y > 0 && x < static_cast<int>(rows[static_cast<size_t>(y - 1)].size()) &&
                is_solid(rows[static_cast<size_t>(y - 1)][static_cast<size_t>(x)]);
            // A marker takes the place of a wall character in the map, so the wall is drawn behind
            // it when its left neighbour is 'w'. The test reads the raw character: in "wAA" the
            // first A gets a wall tile and the second does not.
            if (x > 0 && row[static_cast<size_t>(x - 1)] == WALL_CHAR && is_marker(c)) put(x, y, "wall");
            // Alternates the two variants of a motif by column, so the pattern is the same on each
            // build.
            const bool even = x % 2 == 0;
            switch (c) {
                case '#':
                    put(x, y, under_solid ? "ground_fill" : "marsh_top");
                    break;
                case 'm':
                    put(x, y, under_solid ? "mud_fill" : "mud_top");
                    break;
                case '=':
                case '-': {
                    // Ends are found by comparing with the same character, so '=' next to '-'
                    // reads as two platforms although they collide as one run. "==-" draws plat_l,
                    // plat_r, plat_1.
                    bool left_end = x == 0 || row[static_cast<size_t>(x - 1)] != c;
                    bool right_end = x == len - 1 || row[static_cast<size_t>(x + 1)] != c;
                    put(x, y, left_end && right_end ? "plat_1" : left_end ? "plat_l" : right_end ? "plat_r" : "plat_m");
                    break;
                }
                case 'w':
                    put(x, y, "wall");
                    break;
                case 'r':
                    put(x, y, "rosette");
                    break;
                case 'o':
                    put(x, y, even ? "lotus_a" : "lotus_b");
                    break;
                case 'k':
                    put(x, y, even ? "cune_a" : "cune_b");
                    break;
                case 'n':
                    put(x, y, "cren");
                    break;
                case 'I':
                    put(x, y, "col_shaft");
                    break;
                case 'K':
                    put(x, y, "col_cap");
                    break;
                case 'f':
                    put(x, y, "altar");
                    // The row above has already been scanned, so the flame replaces whatever was
                    // drawn there.
                    put(x, y - 1, "flame_a");
                    break;
                case 'e':
                    put(x, y, even ? "reeds_a" : "reeds_b");
                    break;
                case 't':
                    put(x, y, "cypress_t");
                    break;
                case 'T':
                    put(x, y, "cypress_top");
                    break;
                case 'V':
                    put(x, y, "farav_l");
                    // Column x + 1 is read next: a blank there keeps this right half, while a
                    // character that draws replaces it.
                    put(x + 1, y, "farav_r");
                    break;
                case 'U':
                    put(x, y, "lam_l");
                    put(x + 1, y, "lam_r");
                    break;
                case 'D':
                    put(x, y, "der_t");
                    // The lower half is placed before its own row is scanned, so the map needs a
                    // blank beneath the 'D' for it to survive.
                    put(x, y + 1, "der_b");
                    break;
                case '~':
                    put(x, y, under_solid ? "water" : "water_edge");
                    break;
                default:
                    break;
            }
            // Spawn points use the middle of the cell: column 3 gives x = 56.
            const float px = static_cast<float>(TILE * x + TILE / 2);
            const float top = static_cast<float>(TILE * y);
            for (const auto& [pc, kind] : PICKUP_CHARS)
                if (pc == c) out.spawns.pickups.push_back({{px, top + 4.0f}, kind});
            if (const MarkerInfo* m = marker_info(c)) {
                // A BOTTOM marker stands on the lower edge of its cell and a TOP one hangs from
                // the upper edge: in row 5 these are y = 96 and y = 80.
                Vector2 at{px, m->anchor == MarkerInfo::BOTTOM ? top + TILE : top};
                if (m->single)
                    out.spawns.points[m->key] = at;
                else
                    out.spawns.lists[m->key].push_back(at);
            }
        }
    }
    return out;
}

LevelSpawns LevelBuilder::build(engine::Node* root, const std::vector<std::string>& rows,
                                std::shared_ptr<engine::Texture> gold_tex, std::shared_ptr<engine::Texture> cold_tex,
                                int seam_col) {
    auto* gold = root->make_child<engine::TileLayer>("GoldTiles");
    gold->set_atlas(std::move(gold_tex));
    auto* cold = root->make_child<engine::TileLayer>("ColdTiles");
    cold->set_atlas(std::move(cold_tex));
    LevelScan scan = LevelBuilder::scan(rows, seam_col);
    // Each grid cell is in at most one of the two maps, because put erases it from the other, so
    // the layers never draw over each other.
    for (const auto& [at, atlas] : scan.gold) gold->set_cell({at.first, at.second}, atlas);
    for (const auto& [at, atlas] : scan.cold) cold->set_cell({at.first, at.second}, atlas);
    auto* terrain = root->make_child<engine::StaticBody2D>("Terrain");
    terrain->set_collision_layer(1);
    terrain->set_collision_mask(0);
    // The shape is given by its size and placed by its centre, while the scanned rectangle is kept
    // from its top left corner.
    for (const engine::Rect2& r : scan.solids)
        terrain->add_shape(engine::Shape2D::rectangle(r.size), r.center(), "Run");
    // The spawns are a member of a local, which a plain return would copy; the move hands the maps
    // over.
    return std::move(scan.spawns);
}

engine::Image LevelBuilder::tile_texture(const engine::Texture& atlas, std::string_view cell_name) {
    Vector2i c = cell(cell_name);
    engine::Image out(TILE, TILE);
    if (c.x < 0) return out;
    const engine::Image& src = atlas.image();
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x) {
            int sx = c.x * TILE + x, sy = c.y * TILE + y;
            // An atlas smaller than the named cell leaves the pixels beyond its edge untouched
            // instead of reading outside the image.
            if (sx < src.width() && sy < src.height()) out.set_pixel(x, y, src.get_pixel(sx, sy));
        }
    return out;
}
