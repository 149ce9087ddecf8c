/*
 * Builds a mission's level under an owner node and changes it during play: backdrop, tiles, seam
 * crack, side walls, enemies, props, trigger zones and gates. build_ground comes first, since it
 * stores the level data, a working copy of the map rows, the ground line and the marker lists that
 * the placing methods read. The nodes belong to the owner's tree; only references to the ledger
 * stone and the flags are kept here. tune_elites searches the owner's children and so follows
 * place_enemies, just as move_flags_to_front follows place_props.
 */
#include "src/levels/mission_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/parallax.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/tile_layer.hpp"
#include "services/game_state.hpp"
#include "src/actors/enemies/acolyte.hpp"
#include "src/actors/enemies/caster.hpp"
#include "src/actors/enemies/caster_choir.hpp"
#include "src/actors/enemies/hollowed.hpp"
#include "src/actors/enemies/sealbearer.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/levels/props/ambush_den.hpp"
#include "src/levels/props/amphora.hpp"
#include "src/levels/props/arena_gate.hpp"
#include "src/levels/props/captive_cage.hpp"
#include "src/levels/props/chapar_station.hpp"
#include "src/levels/props/civilian_jail.hpp"
#include "src/levels/props/falling_column.hpp"
#include "src/levels/props/false_wall.hpp"
#include "src/levels/props/hanging_banner.hpp"
#include "src/levels/props/liberation_flag.hpp"
#include "src/levels/props/moving_platform.hpp"
#include "src/levels/props/water_zone.hpp"
#include "src/lib/debug_args.hpp"
#include "src/lib/palette.hpp"

using engine::Vector2;

namespace {

// Defaults for one jail slot. The level's craft can replace kind, but gift has no such override.
struct JailRow {
    const char* kind;
    const char* gift;
};
constexpr JailRow JAIL_TABLE[] = {
    {"dancer", "pots"},    {"acrobat", "spara"}, {"painter", "pots"},
    {"singer", "naphtha"}, {"poet", "spara"},    {"musician", "rain"},
};

// The trigger table and the sacred spans are both looked up through this rounding, so a marker may
// stand anywhere within its 16 px: x from 160 to just under 176 is column 10.
int column_of(Vector2 p) { return static_cast<int>(p.x / 16.0f); }

// The "craft" text of the level's i-th jail record, "" when there is none.
std::string record_craft(const LevelData& level, size_t i) {
    // Markers without a record reach this point with an index past the list, and without the check
    // jails[i] would read out of bounds.
    if (i >= level.jails.size()) return {};
    auto it = level.jails[i].find("craft");
    return it != level.jails[i].end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The order matters: the position is set first, so the node already has it when it enters the
// tree. After the move the parent owns the node, and the result is a plain pointer to it.
template <typename T>
T* place(engine::Node* parent, std::unique_ptr<T> node, Vector2 at) {
    node->set_position(at);
    return parent->add_child(std::move(node));
}

// The green crack along the seam: a holder at the origin of thin polygons 24 px tall, each
// leaning by a seeded offset, stacked from the top of the level to its bottom.
std::unique_ptr<engine::Node2D> make_fissure(float seam_x, float height) {
    constexpr float QUAD_HEIGHT = 24.0f;
    auto holder = std::make_unique<engine::Node2D>("Fissure");
    // The fixed seed draws the same offsets on each build, so the crack keeps its shape when a
    // level is loaded again.
    engine::Random rng(7);
    // The last quad may reach past the bottom: a height of 320 gives 14 quads, the last one
    // running from y = 312 to 336. A height of zero gives an empty holder.
    for (float y = 0.0f; y < height; y += QUAD_HEIGHT) {
        const float off = rng.randf_range(-3.0f, 3.0f);
        auto* quad = holder->make_child<engine::Polygon2D>();
        // The offset is added at the top and subtracted at the bottom, which makes the lean. With
        // off = 2 the strip runs from seam + 2 down to seam - 2 and stays 2 px wide.
        quad->set_polygon({{seam_x + off - 1.0f, y},
                           {seam_x + off + 1.0f, y},
                           {seam_x - off + 1.0f, y + QUAD_HEIGHT},
                           {seam_x - off - 1.0f, y + QUAD_HEIGHT}});
        quad->set_color(Palette::GREEN);
    }
    return holder;
}

}  // namespace

// Only stores the reference and builds nothing yet. The owner has to outlive this object, since
// the later methods go through it.
MissionWorld::MissionWorld(engine::Node2D& owner) : _owner(owner) {}

// The order of steps counts: _level and _level_id are set before build_parallax reads them, and
// the rows are flattened before the builder sees them, so that tiles, markers and floor_top agree
// on one map.
void MissionWorld::build_ground(std::shared_ptr<const LevelData> level, std::string level_id) {
    _level = std::move(level);
    _level_id = std::move(level_id);
    build_parallax();
    auto gold = engine::Texture::load(GOLD_ATLAS);
    auto cold = engine::Texture::load(COLD_ATLAS);
    // A copy, because the shared level data is const and flattening edits cells in place.
    // jail_kinds goes on reading the unedited level.rows, whereas count_in_rows and floor_top see
    // the edited ones.
    _rows = _level->rows;
    if (_level->muster_flatten) flatten_columns(_rows, _level->ground_row, _level->muster_col.x, _level->muster_col.y);
    _ground_y = static_cast<float>(_level->ground_row * TILE);
    _spawns = LevelBuilder::build(&_owner, _rows, gold, cold, _level->seam_col);
    build_fissure();
    build_edge_walls();
}

void MissionWorld::build_parallax() {
    // The level "mission1" and levels without a biome use the "m1" plates. The same flag also
    // decides whether a level's own plates are looked for below.
    const bool biome_plates = _level_id != "mission1" && !_level->biome.empty();
    const std::string prefix = biome_plates ? _level->biome : std::string("m1");
    auto* bg = _owner.make_child<engine::ParallaxBackground>();
    bg->set_name("Parallax");
    const std::pair<const char*, float> bands[] = {{"sky", 0.05f}, {"far", 0.3f}, {"mid", 0.6f}};
    for (const auto& [band, scale] : bands) {
        auto* layer = bg->make_child<engine::ParallaxLayer>(std::string(band));
        // Only the horizontal part has a factor, rising from 0.05 for the sky to 0.6 for the mid
        // band, so nearer bands move more. The vertical factor is zero.
        layer->set_motion_scale({scale, 0.0f});
        layer->set_mirroring({PARALLAX_REPEAT, 0.0f});
        auto* plate = layer->make_child<engine::Sprite2D>("Plate");
        plate->set_centered(false);
        // Levels that share a biome tell themselves apart by a band or two of their own
        // ("n08_far.png": another hour, a landmark, another near ground); the rest is the biome's.
        std::string path = engine::strfmt("assets/backgrounds/%s_%s.png", prefix, band);
        const std::string own = engine::strfmt("assets/backgrounds/%s_%s.png", _level->id, band);
        // The file is tested before its path is used, so a level can supply one band and leave the
        // others to the biome. Without biome plates, no own file is considered.
        if (biome_plates && engine::Files::is_file(engine::Paths::data_path(own))) path = own;
        plate->set_texture(engine::Texture::load(path));
    }
}

void MissionWorld::build_fissure() {
    _owner.add_child(
        make_fissure(static_cast<float>(_level->seam_col * TILE), static_cast<float>(_level->height * TILE)));
}

// Each wall is 16 px wide and centred 8 px outside the map, so its inner face lies exactly on the
// edge: the west wall covers x from -16 to 0. The extra 128 px of height carries it 64 px past
// both top and bottom.
void MissionWorld::build_edge_walls() {
    const float h = static_cast<float>(_level->height * TILE);
    const float xs[] = {-8.0f, static_cast<float>(_level->width * TILE) + 8.0f};
    for (int i = 0; i < 2; ++i) {
        auto* wall = _owner.make_child<engine::StaticBody2D>(i == 0 ? "WestWall" : "EastWall");
        wall->set_collision_layer(1);
        wall->set_collision_mask(0);
        wall->set_position({xs[i], h * 0.5f});
        wall->add_shape(engine::Shape2D::rectangle({16.0f, h + 128.0f}));
    }
}

// Finds the y of the surface to stand on in a column, looking at the ground row first, then below
// it, then above it from the top down. The result is -1 before a level is set, outside the map's
// width, or when the column has no solid cell; 0 is a valid answer.
float MissionWorld::floor_top(int column) const {
    if (!_level || column < 0 || column >= _level->width) return -1.0f;
    auto solid = [&](int row) {
        // Cells outside the map count as open. This also ends the upward climb below, since row -1
        // is never solid, and it covers rows shorter than the level's width.
        if (row < 0 || row >= static_cast<int>(_rows.size())) return false;
        const std::string& r = _rows[static_cast<size_t>(row)];
        return column < static_cast<int>(r.size()) && is_solid_char(r[static_cast<size_t>(column)]);
    };
    const int ground = _level->ground_row;
    if (solid(ground)) {
        // Solid cells stacked on the ground raise the floor: with the ground at row 20 and rows 18
        // and 19 solid as well, the answer is the top of row 18. A ledge with a gap beneath it is
        // not reached by this climb.
        int row = ground;
        while (solid(row - 1)) --row;
        return static_cast<float>(row * TILE);
    }
    // With a hole in the ground row, the first solid cell further down is preferred to ledges
    // overhead.
    for (int row = ground + 1; row < static_cast<int>(_rows.size()); ++row)
        if (solid(row)) return static_cast<float>(row * TILE);
    for (int row = 0; row < ground; ++row)
        if (solid(row)) return static_cast<float>(row * TILE);
    return -1.0f;
}

// Searches outward from a column for a place to stand, nearest first and east before west: column
// 10 with distance 2 tries 10, 11, 9, 12, 8. A column needs both the caller's consent and a floor.
// The function must not be empty, and it can be asked about columns outside the map, which
// floor_top then rejects.
std::optional<Vector2> MissionWorld::stand_near(int column, int distance,
                                                const std::function<bool(int)>& allowed) const {
    for (int d = 0; d <= distance; ++d)
        for (int c : {column + d, column - d}) {
            if (allowed(c))
                if (float top = floor_top(c); top >= 0.0f)
                    return Vector2{static_cast<float>(c * TILE + TILE / 2), top - RigSpec::spawn_lift("hero")};
            // At distance 0 both candidates are the same column, so the second is skipped.
            if (d == 0) break;
        }
    return std::nullopt;
}

// Counts in the working rows, so a cell that flattening replaced is no longer found. Before
// build_ground has filled them the answer is 0.
int MissionWorld::count_in_rows(char c) const {
    int n = 0;
    for (const std::string& row : _rows) n += static_cast<int>(std::count(row.begin(), row.end(), c));
    return n;
}

// Levels the columns first to last, both included: cells from the ground row down become '#', and
// solid cells above it become 'w'. Cells above the ground that are not solid stay as they are, so
// markers there survive.
void MissionWorld::flatten_columns(std::vector<std::string>& rows, int ground_row, int first, int last) {
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        std::string& row = rows[static_cast<size_t>(r)];
        // The bounds are cut to each row's own length, so a negative first, a last beyond the map
        // or a short row touches nothing outside the text.
        for (int c = std::max(first, 0); c <= last && c < static_cast<int>(row.size()); ++c) {
            char& cell = row[static_cast<size_t>(c)];
            if (r >= ground_row)
                cell = '#';
            else if (is_solid_char(cell))
                cell = 'w';
        }
    }
}

// Gives one kind for each jail index, covering markers without a record as well as records without
// a marker. place_props relies on that length when it reads kinds[i].
std::vector<std::string> MissionWorld::jail_kinds(const LevelData& level) {
    int markers = 0;
    for (const std::string& row : level.rows) markers += static_cast<int>(std::count(row.begin(), row.end(), 'J'));
    std::vector<std::string> kinds;
    for (size_t i = 0; i < std::max(static_cast<size_t>(markers), level.jails.size()); ++i) {
        // The craft names an art file and a rescue record: only a plain id may do that.
        const std::string craft = record_craft(level, i);
        // An empty or refused craft falls back to the slot's kind, so with no records at all the
        // list is simply the table in order, repeating after six.
        kinds.push_back(!craft.empty() && engine::Paths::is_safe_id(craft) ? craft
                                                                           : std::string(JAIL_TABLE[i % 6].kind));
    }
    return kinds;
}

// Spans hold whole columns with both ends inside, and a span of a single column has equal ends.
// With no spans the answer is false and enemies are placed freely.
bool MissionWorld::in_sacred_span(Vector2 at) const {
    const int col = column_of(at);
    for (const engine::Vector2i& span : _level->sacred)
        if (col >= span.x && col <= span.y) return true;
    return false;
}

// The boundary belongs to the cold side. Columns, false walls, platforms and gates choose their
// art through this one test, so they change over at the same x.
std::shared_ptr<engine::Texture> MissionWorld::atlas_for(float x) const {
    return engine::Texture::load(x >= static_cast<float>(_level->seam_col * TILE) ? COLD_ATLAS : GOLD_ATLAS);
}

// The registry is asked first, so an unknown path gives null without an attempt to build it. The
// cast leaves ownership with made, which frees the node if it is not a Node2D and otherwise hands
// it to the owner.
engine::Node2D* MissionWorld::spawn_scene(const char* scene, Vector2 at) {
    if (!engine::SceneRegistry::has(scene)) return nullptr;
    std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(scene);
    auto* node = dynamic_cast<engine::Node2D*>(made.get());
    if (!node) return nullptr;
    node->set_position(at);
    _owner.add_child(std::move(made));
    return node;
}

// Casters are gathered in placing order, plain ones before scribes, and bound only once all of
// them are children. Markers in sacred spans are skipped for each kind placed here except the
// hollowed.
void MissionWorld::place_enemies() {
    // Acolytes of the three breeds come first, in marker order, outside sacred spans.
    const std::pair<const char*, char> breeds[] = {{"acolytes", 'a'}, {"rushers", 'b'}, {"lobbers", 'g'}};
    for (const auto& [key, breed] : breeds)
        for (Vector2 at : _spawns.list(key))
            if (!in_sacred_span(at)) place_acolyte(at, breed);
    std::vector<Caster*> casters;
    for (const char* key : {"casters", "scribes"})
        for (Vector2 at : _spawns.list(key)) {
            if (in_sacred_span(at)) continue;
            auto caster = Caster::instantiate();
            caster->scribe = std::string_view(key) == "scribes";
            casters.push_back(place(&_owner, std::move(caster), at));
        }
    bind_choirs(casters);
    const auto& hollowed = _spawns.list("hollowed");
    for (size_t i = 0; i < hollowed.size(); ++i) {
        auto h = Hollowed::instantiate();
        h->rig = std::string(GameState::HEROES[i % 2]);
        place(&_owner, std::move(h), hollowed[i]);
    }
    for (Vector2 at : _spawns.list("sealbearers"))
        if (!in_sacred_span(at)) place(&_owner, Sealbearer::instantiate(), at);
}

// The node stays in its unique_ptr until breed and position are set, so it enters the tree
// complete. An unknown marker falls back to the STANDARD breed.
void MissionWorld::place_acolyte(Vector2 at, char marker) {
    std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(Acolyte::SCENE_PATH);
    auto* acolyte = dynamic_cast<Acolyte*>(made.get());
    if (!acolyte) return;
    acolyte->breed = Acolyte::breed_for_marker(marker).value_or(Acolyte::Breed::STANDARD);
    acolyte->set_position(at);  // before it enters: its drops are seeded from it
    _owner.add_child(std::move(made));
}

// A caster belongs to one choir at most, which bound guards across both passes. With the spans
// 10-20 and 15-30, a caster at x = 256 fits both and goes to the one listed first.
void MissionWorld::bind_choirs(const std::vector<Caster*>& casters) {
    std::vector<bool> bound(casters.size(), false);
    if (DebugArgs::has_flag(CasterChoir::QA_CHOIR)) {
        std::vector<Caster*> plain;
        // The debug flag ignores position and takes all casters but the scribes. Marking them
        // bound keeps the level's spans from claiming them a second time.
        for (size_t i = 0; i < casters.size(); ++i)
            if (!casters[i]->scribe) plain.push_back(casters[i]), bound[i] = true;
        if (!plain.empty()) {
            auto* choir = _owner.make_child<CasterChoir>();
            choir->set_name("CasterChoir");
            for (Caster* c : plain) choir->add_member(c);
            std::string cols;
            for (int col : choir->member_columns()) cols += (cols.empty() ? "" : ",") + std::to_string(col);
            engine::Log::info(
                engine::strfmt("[choir] %d caster(s) bound into one Choir at cols %s — volley every %.1fs",
                               choir->size(), cols, CasterChoir::VOLLEY_INTERVAL));
        }
    }
    for (const engine::Vector2i& span : _level->choirs) {
        std::vector<Caster*> members;
        for (size_t i = 0; i < casters.size(); ++i) {
            const float x = casters[i]->position().x;
            if (!bound[i] && x >= span.x * 16.0f && x <= span.y * 16.0f) {
                members.push_back(casters[i]);
                bound[i] = true;
            }
        }
        // A span that caught no caster makes no choir and writes no log line.
        if (members.empty()) continue;
        // The choir comes after its casters, so its volley's tell lasts its full length.
        auto* choir = _owner.make_child<CasterChoir>();
        choir->set_name(engine::strfmt("Choir_%d_%d", span.x, span.y));
        for (Caster* c : members) choir->add_member(c);
        engine::Log::info(
            engine::strfmt("[choir] level data grouped %d caster(s) into a Choir at cols %d-%d — volley every %.1fs",
                           choir->size(), span.x, span.y, CasterChoir::VOLLEY_INTERVAL));
    }
}

// Each record raises the hp of matching actors within its columns and logs what it did. Because
// kind is searched for substrings, a record naming two elites tunes both sorts. Records with
// missing or mistyped fields are still logged, with "?" for an absent beat.
void MissionWorld::tune_elites() {
    for (const engine::JsonValue& elite : _level->elites) {
        std::string kind;
        if (auto it = elite.find("kind"); it != elite.end() && it->is_string()) kind = it->get<std::string>();
        engine::Vector2i cols;
        if (auto it = elite.find("cols"); it != elite.end() && it->is_array() && it->size() >= 2) {
            // Whole columns, kept far inside what x 16 can hold whatever the file says.
            const auto first = engine::Json::as_whole((*it)[0]), last = engine::Json::as_whole((*it)[1]);
            // The clamp runs on 64 bits before the narrowing cast, so an oversized number ends at
            // the limit instead of wrapping to some other column.
            auto column = [](int64_t c) { return static_cast<int>(std::clamp<int64_t>(c, -1000000, 1000000)); };
            if (first && last) cols = {column(*first), column(*last)};
        }
        std::string beat = "?";
        if (auto it = elite.find("beat"); it != elite.end())
            beat = it->is_string() ? it->get<std::string>() : it->dump();
        int tuned = 0;
        std::vector<std::string> owed;
        const float lo = cols.x * 16.0f, hi = cols.y * 16.0f;
        // An actor must be in the enemies group and between the two pixel bounds, both included:
        // cols 40-60 cover x from 640 to 960.
        auto in_range = [&](engine::Node2D* n) {
            const float x = n->global_position().x;
            return n->is_in_group("enemies") && x >= lo && x <= hi;
        };
        if (kind.find(SCRIBE_MAJOR) != std::string::npos) {
            // The condition tests the cast first, so children of other classes are passed over,
            // and plain casters are left alone. The comma keeps the count in step with the actors
            // changed.
            for (engine::Node* n : _owner.children())
                if (auto* c = dynamic_cast<Caster*>(n); c && c->scribe && in_range(c)) c->hp = ELITE_HP, ++tuned;
            owed.push_back("scribe_major's volley pattern");
        }
        if (kind.find(PHALANX_MASTER) != std::string::npos) {
            for (engine::Node* n : _owner.children())
                if (auto* sb = dynamic_cast<Sealbearer*>(n); sb && in_range(sb)) sb->hp = ELITE_HP, ++tuned;
            owed.push_back("phalanx_master's shield wall");
        }
        for (const char* note : {"choir", "reliquary_sledge", "harbourmaster"})
            if (kind.find(note) != std::string::npos) owed.push_back(std::string(note) + " staging");
        std::string owed_text;
        for (const std::string& o : owed) owed_text += (owed_text.empty() ? "" : ", ") + o;
        engine::Log::info(engine::strfmt("[elites] beat %s '%s' cols %d-%d — tuned %d actor(s); still owed: %s", beat,
                                         kind, cols.x, cols.y, tuned,
                                         owed_text.empty() ? std::string("nothing") : owed_text));
    }
}

// Adds the stone to the tree before sealing it and returns a plain pointer, so the caller can
// attach to it while the owner keeps ownership. The stone is sealed when the working rows hold at
// least one 'W'.
LedgerStone* MissionWorld::place_ledger_stone() {
    auto stone = LedgerStone::create();
    stone->set_position(_spawns.point("ledger"));
    LedgerStone* raw = _owner.add_child(std::move(stone));
    _ledger = engine::Ref<LedgerStone>(raw);
    // A shrine boss seals the goal until it falls.
    if (count_in_rows('W') > 0) raw->seal();
    return raw;
}

LedgerStone* MissionWorld::ledger_stone() const { return _ledger.get(); }

// Places what is not an enemy, in a fixed order that also becomes the order of the owner's
// children. Souls and flags are added to what is already held, so this is meant to run once for
// each world.
void MissionWorld::place_props() {
    engine::Node2D* owner = &_owner;
    const auto& amphorae = _spawns.list("amphorae");
    for (size_t i = 0; i < amphorae.size(); ++i) {
        auto jar = std::make_unique<Amphora>();
        jar->seed_value = static_cast<int>(i);
        place(owner, std::move(jar), amphorae[i]);
    }
    for (Vector2 at : _spawns.list("columns")) {
        // make_column has already chosen the final position, so the log can report it before the
        // column enters the tree. Only columns with an entry in the trigger table are logged.
        std::unique_ptr<FallingColumn> column = make_column(at);
        const int col = column_of(at);
        if (_level->column_triggers.count(col))
            engine::Log::info(engine::strfmt("[column] col %d placed — mode=%s surface_y=%.1f ground_y=%.1f", col,
                                             FallingColumn::trigger_name(column->trigger_mode), column->position().y,
                                             _ground_y));
        owner->add_child(std::move(column));
    }
    for (Vector2 at : _spawns.list("banners")) place(owner, std::make_unique<HangingBanner>(), at);
    for (const engine::Rect2& water : _spawns.water) WaterZone::build(owner, water);
    const auto& cages = _spawns.list("captives");
    for (size_t i = 0; i < cages.size(); ++i) {
        auto cage = std::make_unique<CaptiveCage>();
        cage->hero = std::string(GameState::HEROES[i % 2]);
        place(owner, std::move(cage), cages[i]);
    }
    std::vector<Vector2> jails = _spawns.list("jails");
    // The sort fixes what index i means: the i-th jail from the west takes the i-th record, kind
    // and gift. Without it the pairing would follow the order of the marker list.
    std::stable_sort(jails.begin(), jails.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
    const std::vector<std::string> kinds = jail_kinds(*_level);
    for (size_t i = 0; i < jails.size(); ++i) {
        auto jail = std::make_unique<CivilianJail>();
        const JailRow& row = JAIL_TABLE[i % 6];
        // The two texts differ only when jail_kinds refused the craft, so this reports unusable
        // names, while jails with no craft pass silently.
        if (const std::string craft = record_craft(*_level, i); !craft.empty() && craft != kinds[i])
            engine::Log::error(engine::strfmt("[level] '%s' jail %d has an unusable craft — using '%s'", _level_id,
                                              static_cast<int>(i), kinds[i]));
        jail->kind = kinds[i];
        jail->gift = row.gift;
        jail->rig = std::string(GameState::HEROES[i % 2]);
        // A jail holding the shepherd is a kennel: it frees the dog, not a soul.
        if (!jail->is_kennel()) ++_souls_total;
        place(owner, std::move(jail), jails[i]);
    }
    // A level with no jail records is normal and stays silent. A mismatch is only logged: by now
    // each marker has its jail, and surplus records go unused.
    if (!_level->jails.empty() && _level->jails.size() != jails.size())
        engine::Log::info(engine::strfmt(
            "[level] '%s' jail data mismatch: jails() has %d entr(y/ies) but the map has %d 'J' marker(s)", _level_id,
            static_cast<int>(_level->jails.size()), static_cast<int>(jails.size())));
    std::vector<Vector2> flags = _spawns.list("flags");
    // The order is kept in _flags, and move_flags_to_front relies on it to stack the flags from
    // west to east.
    std::stable_sort(flags.begin(), flags.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
    for (Vector2 at : flags) {
        auto flag = std::make_unique<LiberationFlag>();
        flag->col = column_of(at);
        _flags.emplace_back(place(owner, std::move(flag), at));
    }
    const auto& dens = _spawns.list("ambush_dens");
    for (size_t i = 0; i < dens.size(); ++i) {
        if (in_sacred_span(dens[i])) continue;
        auto den = std::make_unique<AmbushDen>();
        den->ground_y = _ground_y;
        // The pack number comes from the marker's index, so a den skipped for a sacred span leaves
        // a gap in the numbers and the others keep theirs.
        den->pack = 1 + static_cast<int>(i);
        place(owner, std::move(den), dens[i]);
    }
    // These kennels take neither a rig nor a gift and do not add to _souls_total.
    for (Vector2 at : _spawns.list("shepherd_cages")) {
        auto kennel = std::make_unique<CivilianJail>();
        kennel->kind = CivilianJail::SHEPHERD;
        kennel->gift.clear();
        place(owner, std::move(kennel), at);
    }
    for (Vector2 at : _spawns.list("false_walls")) owner->add_child(make_false_wall(at));
    for (Vector2 at : _spawns.list("zhiyan_reliefs")) spawn_scene("src/actors/allies/zhiyan_relief", at);
    const auto& stones = _spawns.list("beat_stones");
    for (size_t i = 0; i < stones.size(); ++i) {
        auto stone = LedgerStone::create();
        if (!_level->beats.empty()) {
            // The min gives surplus stones the last beat: three stones and two beats make 0, 1, 1.
            // With no beats at all, the stones keep their own defaults.
            const engine::Vector2i span = _level->beats[std::min(i, _level->beats.size() - 1)];
            stone->beat_from = span.x;
            stone->beat_to = span.y;
        }
        place(owner, std::move(stone), stones[i]);
    }
    for (Vector2 at : _spawns.list("chariots")) spawn_scene("src/actors/vehicles/chariot_mount", at);
    for (Vector2 at : _spawns.list("stations")) {
        auto station = std::make_unique<ChaparStation>();
        station->col = column_of(at);
        place(owner, std::move(station), at);
    }
    // Zero seconds leaves each platform at the phase written in its spec.
    for (const MovingPlatformSpec& spec : _level->moving_platforms) owner->add_child(make_platform(spec, 0.0));
    for (const PickupSpawn& p : _spawns.pickups) Pickup::drop(owner, p.pos, p.kind, {}, Pickup::Lifetime::FOREVER);
}

// Returns a finished column that is not yet in the tree, so the caller decides when to add it and
// owns it until then. A column without a trigger entry keeps the class's defaults for mode,
// hanging and group.
std::unique_ptr<FallingColumn> MissionWorld::make_column(Vector2 at) const {
    auto column = std::make_unique<FallingColumn>();
    column->atlas = atlas_for(at.x);
    column->ground_y = _ground_y;
    if (auto trig = _level->column_triggers.find(column_of(at)); trig != _level->column_triggers.end()) {
        column->trigger_mode = FallingColumn::trigger_from_text(trig->second.mode);
        column->ceiling_hung = trig->second.ceiling;
        column->group_id = trig->second.group;
    }
    // The mode must be known before this line, because a WALK_UNDER column hangs 128 px above the
    // ground line whatever its marker's height: a ground at 400 puts it at y = 272.
    column->set_position(column->trigger_mode == FallingColumn::Trigger::WALK_UNDER ? Vector2{at.x, _ground_y - 128.0f}
                                                                                    : at);
    return column;
}

std::unique_ptr<FalseWall> MissionWorld::make_false_wall(Vector2 at) const {
    auto wall = std::make_unique<FalseWall>();
    wall->atlas = atlas_for(at.x);
    wall->set_position(at);
    return wall;
}

// Builds a platform as it stands after the given number of seconds, without adding it to the tree.
// The elapsed time is expressed as extra phase, while the position stays at the starting point of
// the spec.
std::unique_ptr<MovingPlatform> MissionWorld::make_platform(const MovingPlatformSpec& spec, double seconds) const {
    auto platform = std::make_unique<MovingPlatform>();
    platform->atlas = atlas_for(static_cast<float>(spec.col * TILE));
    platform->tiles = spec.tiles;
    platform->travel = spec.travel;
    platform->speed = spec.speed;
    platform->phase = static_cast<float>(spec.phase + legs_after(spec, seconds));
    // The x is the platform's middle, half its width from the left edge of its first column. The
    // atlas above goes by that left edge, so a platform that crosses the seam keeps the art of its
    // west end.
    platform->set_position(
        {static_cast<float>(spec.col * TILE + spec.tiles * TILE / 2), static_cast<float>(spec.row * TILE)});
    return platform;
}

// Counts how many times the travel distance has been covered, fractions included: a travel 96 px
// long at speed 48 takes 2 seconds, so 3 seconds make 1.5 legs. A platform with no travel gives 0,
// which avoids dividing by zero.
double MissionWorld::legs_after(const MovingPlatformSpec& spec, double seconds) {
    const double span = spec.travel.length();
    return span > 0.0 ? seconds * spec.speed / span : 0.0;
}

// Index -1 moves a child to the end, so the flags finish behind all other children, the
// easternmost last. Nodes added afterwards come after them again, and a flag that is gone is
// skipped.
void MissionWorld::move_flags_to_front() {
    for (auto& flag : _flags)
        if (LiberationFlag* f = flag.get()) _owner.move_child(f, -1);
}

// Makes a zone standing on the ground line that calls on_enter when a body of the player group
// enters. The ends may be given in either order. The callback is not limited to one call, so a
// caller that wants a single reaction has to see to that itself.
engine::Area2D* MissionWorld::add_trigger_zone(float x1, float x2, float height, std::function<void()> on_enter) {
    auto* zone = _owner.make_child<engine::Area2D>("TriggerZone");
    zone->set_collision_layer(0);
    zone->set_collision_mask(2);
    // The extra 16 px add 8 on each side and give a zone some width even when both ends are equal:
    // ends 100 and 164 make 80 px, from x = 92 to 172.
    const float width = std::max(std::abs(x2 - x1) + 16.0f, 16.0f);
    zone->set_position({(x1 + x2) * 0.5f, _ground_y - height * 0.5f});
    zone->add_shape(engine::Shape2D::rectangle({width, height}));
    // The function is moved into the handler, which outlives this call. The group test inside
    // ignores other bodies that the collision mask lets through.
    zone->body_entered.connect(&_owner, [on_enter = std::move(on_enter)](engine::PhysicsBody2D* body) {
        if (body && body->is_in_group("player")) on_enter();
    });
    return zone;
}

// The gate is raised only after it has joined the tree. The caller gets a plain pointer, and the
// owner keeps the gate.
ArenaGate* MissionWorld::add_gate(Vector2 at, bool raised) {
    auto gate = std::make_unique<ArenaGate>();
    gate->atlas = atlas_for(at.x);
    gate->set_position(at);
    ArenaGate* raw = _owner.add_child(std::move(gate));
    if (raised) raw->raise_gate();
    return raw;
}

// Moves the cold tiles of the given columns, both ends included, over to the gold layer. If either
// layer is missing, nothing changes.
void MissionWorld::turn_span_gold(int from, int to) {
    auto* gold = dynamic_cast<engine::TileLayer*>(_owner.find_child("GoldTiles", false));
    auto* cold = dynamic_cast<engine::TileLayer*>(_owner.find_child("ColdTiles", false));
    if (gold && cold)
        for (engine::Vector2i cell : cold->used_cells())
            if (cell.x >= from && cell.x <= to) {
                // The same atlas coordinates are reused, so the two atlases must share one layout.
                // The cell is read from the cold layer before it is erased there.
                gold->set_cell(cell, cold->cell_atlas_coords(cell));
                cold->erase_cell(cell);
            }
}

// Fills the gold layer first, then fades the cold layer and the crack out together, so the gold
// tiles are in place before the cold ones start to disappear. The cold cells are not erased: the
// layer stays in the tree at zero alpha.
void MissionWorld::turn_all_gold() {
    auto* gold = dynamic_cast<engine::TileLayer*>(_owner.find_child("GoldTiles", false));
    auto* cold = dynamic_cast<engine::TileLayer*>(_owner.find_child("ColdTiles", false));
    if (!gold || !cold) return;
    for (engine::Vector2i cell : cold->used_cells()) gold->set_cell(cell, cold->cell_atlas_coords(cell));
    auto* fade = _owner.create_tween();
    // Without this the two fades would run one after the other instead of sharing the same 1.2
    // seconds.
    fade->set_parallel();
    for (engine::CanvasItem* item : {static_cast<engine::CanvasItem*>(cold),
                                     dynamic_cast<engine::CanvasItem*>(_owner.find_child("Fissure", false))}) {
        if (!item) continue;
        // The tween outlives this call, so it holds a reference and not a bare pointer: a node
        // that goes away during the fade is then skipped.
        engine::Ref<engine::CanvasItem> ref(item);
        fade->tween_method<float>(
            [ref](float a) {
                if (engine::CanvasItem* it = ref.get()) it->set_modulate(it->modulate().with_alpha(a));
            },
            1.0f, 0.0f, 1.2);
    }
}
