// MissionRunner, the mission's cast: the enemies, the ledger stone, the props, the pickups and
// the water zones, placed from the builder's marker lists and the level's data.
#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/texture.hpp"
#include "services/game_state.hpp"
#include "src/actors/enemies/acolyte.hpp"
#include "src/actors/enemies/caster.hpp"
#include "src/actors/enemies/caster_choir.hpp"
#include "src/actors/enemies/hollowed.hpp"
#include "src/actors/enemies/sealbearer.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/props/ambush_den.hpp"
#include "src/levels/props/amphora.hpp"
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

using engine::Vector2;

namespace {

// The two texts of one jail slot: kind stands in when the level gives the jail no usable craft,
// and gift is what a jail in that slot receives.
struct JailRow {
    const char* kind;
    const char* gift;
};
// Readers index these rows with i % 6, so the slots start over after the sixth jail: the seventh,
// i = 6, is a dancer again. The 6 is written out where it is used and has to change together with
// the number of rows.
constexpr JailRow JAIL_TABLE[] = {
    {"dancer", "pots"}, {"acrobat", "spara"}, {"painter", "pots"},
    {"singer", "naphtha"}, {"poet", "spara"}, {"musician", "rain"},
};

// Turns a pixel x into a map column at 16 px a column by cutting off the fraction: x = 168 gives
// 10.5 and so column 10. The cast rounds toward zero, so an x between -16 and 0 also lands in
// column 0.
int column_of(Vector2 p) { return static_cast<int>(p.x / 16.0f); }

// The "craft" text of the level's i-th jail record, "" when there is none.
std::string record_craft(const LevelData& level, size_t i) {
    // A level may list fewer records than its map has markers, so an index past the end means no
    // craft instead of a read outside the list.
    if (i >= level.jails.size()) return {};
    auto it = level.jails[i].find("craft");
    // A missing key and a value that is not text both end as an empty string, so get is not called
    // on the wrong JSON type.
    return it != level.jails[i].end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Sets the position before the node joins its parent, so code that runs on entry already sees it.
// The parent takes ownership; the returned pointer is a plain handle for the caller.
template <typename T>
T* place(engine::Node* parent, std::unique_ptr<T> node, Vector2 at) {
    node->set_position(at);
    return parent->add_child(std::move(node));
}

}  // namespace

// Works from the level data alone, so it needs no running mission. The list is as long as the
// larger of the two counts: 4 'J' markers and a single record with the craft "poet" give poet,
// acrobat, painter, singer.
std::vector<std::string> MissionRunner::jail_kinds(const LevelData& level) {
    int markers = 0;
    for (const std::string& row : level.rows) markers += static_cast<int>(std::count(row.begin(), row.end(), 'J'));
    std::vector<std::string> kinds;
    for (size_t i = 0; i < std::max(static_cast<size_t>(markers), level.jails.size()); ++i) {
        // The craft names an art file and a rescue record: only a plain id may do that.
        const std::string craft = record_craft(level, i);
        kinds.push_back(!craft.empty() && engine::Paths::is_safe_id(craft) ? craft : std::string(JAIL_TABLE[i % 6].kind));
    }
    return kinds;
}

// Both ends of a span count as inside, and the test is made on whole columns. With the span 10-12,
// x = 207 is column 12 and inside, while x = 208 is column 13 and outside.
bool MissionRunner::in_sacred_span(Vector2 at) const {
    const int col = column_of(at);
    for (const engine::Vector2i& span : _level->sacred)
        if (col >= span.x && col <= span.y) return true;
    return false;
}

// Art follows the seam. The comparison is >=, so a thing standing exactly on the seam's left edge
// already takes the cold atlas.
std::shared_ptr<engine::Texture> MissionRunner::atlas_for(float x) const {
    return engine::Texture::load(x >= static_cast<float>(_level->seam_col * TILE) ? COLD_ATLAS : GOLD_ATLAS);
}

// Spawns a scene by its registry path, so its class need not be known here. Null comes back when
// the path is not registered or the made node is not a Node2D; in the second case the unique_ptr
// destroys it on return.
engine::Node2D* MissionRunner::spawn_scene(const char* scene, Vector2 at) {
    if (!engine::SceneRegistry::has(scene)) return nullptr;
    std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(scene);
    auto* node = dynamic_cast<engine::Node2D*>(made.get());
    if (!node) return nullptr;
    node->set_position(at);
    add_child(std::move(made));
    return node;
}

// Collects the casters while placing them so that bind_choirs can group them afterwards. Acolytes,
// casters, scribes and sealbearers whose marker lies in a sacred span are left out; the hollowed
// are placed without that test.
void MissionRunner::place_enemies() {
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
            // Both marker lists produce the same class, and only the list's name sets scribe. The
            // string_view makes this a comparison of text; == on two char pointers would compare
            // addresses.
            caster->scribe = std::string_view(key) == "scribes";
            casters.push_back(place(this, std::move(caster), at));
        }
    bind_choirs(casters);
    const auto& hollowed = _spawns.list("hollowed");
    for (size_t i = 0; i < hollowed.size(); ++i) {
        auto h = Hollowed::instantiate();
        // Rigs alternate down the marker list: entries 0 and 2 take the first hero, entries 1 and
        // 3 the second.
        h->rig = std::string(GameState::HEROES[i % 2]);
        place(this, std::move(h), hollowed[i]);
    }
    for (Vector2 at : _spawns.list("sealbearers"))
        if (!in_sacred_span(at)) place(this, Sealbearer::instantiate(), at);
}

// Groups casters first by the debug flag, then by the level's spans. The bound list marks those
// already taken, so a caster joins at most one choir; where two spans overlap, the one listed
// first gets it.
void MissionRunner::bind_choirs(const std::vector<Caster*>& casters) {
    std::vector<bool> bound(casters.size(), false);
    if (DebugArgs::has_flag(CasterChoir::QA_CHOIR)) {
        std::vector<Caster*> plain;
        // With the flag set, all casters that are not scribes join one choir wherever they stand,
        // which leaves only scribes for the spans below. The comma keeps both actions under the
        // one if.
        for (size_t i = 0; i < casters.size(); ++i)
            if (!casters[i]->scribe) plain.push_back(casters[i]), bound[i] = true;
        if (!plain.empty()) {
            auto* choir = make_child<CasterChoir>();
            choir->set_name("CasterChoir");
            for (Caster* c : plain) choir->add_member(c);
            std::string cols;
            for (int col : choir->member_columns()) cols += (cols.empty() ? "" : ",") + std::to_string(col);
            engine::Log::info(engine::strfmt("[choir] %d caster(s) bound into one Choir at cols %s — volley every %.1fs",
                                             choir->size(), cols, CasterChoir::VOLLEY_INTERVAL));
        }
    }
    for (const engine::Vector2i& span : _level->choirs) {
        std::vector<Caster*> members;
        for (size_t i = 0; i < casters.size(); ++i) {
            const float x = casters[i]->position().x;
            // The span's columns are turned into pixels and both bounds are included: the span
            // 10-20 takes in x from 160 to 320.
            if (!bound[i] && x >= span.x * 16.0f && x <= span.y * 16.0f) {
                members.push_back(casters[i]);
                bound[i] = true;
            }
        }
        if (members.empty()) continue;
        // The choir comes after its casters, so its volley's tell lasts its full length.
        auto* choir = make_child<CasterChoir>();
        choir->set_name(engine::strfmt("Choir_%d_%d", span.x, span.y));
        for (Caster* c : members) choir->add_member(c);
        engine::Log::info(engine::strfmt(
            "[choir] level data grouped %d caster(s) into a Choir at cols %d-%d — volley every %.1fs", choir->size(),
            span.x, span.y, CasterChoir::VOLLEY_INTERVAL));
    }
}

// Applies the level's elite records to actors that are already children, so it has to run after
// place_enemies. Kinds are matched by substring, so one record can enter several branches. What is
// collected in owed goes only into the log line.
void MissionRunner::tune_elites() {
    for (const engine::JsonValue& elite : _level->elites) {
        std::string kind;
        if (auto it = elite.find("kind"); it != elite.end() && it->is_string()) kind = it->get<std::string>();
        engine::Vector2i cols;
        if (auto it = elite.find("cols"); it != elite.end() && it->is_array() && it->size() >= 2) {
            // Whole columns, kept far inside what x 16 can hold whatever the file says.
            const auto first = engine::Json::as_whole((*it)[0]), last = engine::Json::as_whole((*it)[1]);
            auto column = [](int64_t c) { return static_cast<int>(std::clamp<int64_t>(c, -1000000, 1000000)); };
            // Both numbers must be whole or neither is used. Clamping before the cast to int keeps
            // a huge value from wrapping into an unrelated column, and at the limit 1000000 x 16 =
            // 16000000 is still exact in a float.
            if (first && last) cols = {column(*first), column(*last)};
        }
        std::string beat = "?";
        if (auto it = elite.find("beat"); it != elite.end()) beat = it->is_string() ? it->get<std::string>() : it->dump();
        int tuned = 0;
        std::vector<std::string> owed;
        const float lo = cols.x * 16.0f, hi = cols.y * 16.0f;
        auto in_range = [&](engine::Node2D* n) {
            const float x = n->global_position().x;
            return n->is_in_group("enemies") && x >= lo && x <= hi;
        };
        if (kind.find("scribe_major") != std::string::npos) {
            for (engine::Node* n : children())
                if (auto* c = dynamic_cast<Caster*>(n); c && c->scribe && in_range(c)) c->hp = ELITE_HP, ++tuned;
            owed.push_back("scribe_major's volley pattern");
        }
        if (kind.find("phalanx_master") != std::string::npos) {
            for (engine::Node* n : children())
                if (auto* sb = dynamic_cast<Sealbearer*>(n); sb && in_range(sb)) sb->hp = ELITE_HP, ++tuned;
            owed.push_back("phalanx_master's shield wall");
        }
        for (const char* note : {"choir", "reliquary_sledge", "harbourmaster"})
            if (kind.find(note) != std::string::npos) owed.push_back(std::string(note) + " staging");
        std::string owed_text;
        for (const std::string& o : owed) owed_text += (owed_text.empty() ? "" : ", ") + o;
        engine::Log::info(engine::strfmt("[elites] beat %s '%s' cols %d-%d — tuned %d actor(s); still owed: %s", beat,
                                         kind, cols.x, cols.y, tuned, owed_text.empty() ? std::string("nothing") : owed_text));
    }
}

// The tree owns the stone, while _ledger keeps a reference for later use. The count of 'W' cells
// in the map decides whether the stone starts sealed.
void MissionRunner::place_ledger_stone() {
    auto stone = LedgerStone::create();
    stone->set_position(_spawns.point("ledger"));
    LedgerStone* raw = add_child(std::move(stone));
    _ledger = engine::Ref<LedgerStone>(raw);
    raw->broken.connect(this, [this] { on_ledger_broken(); });
    // A shrine boss seals the goal until it falls.
    if (count_in_rows('W') > 0) raw->seal();
}

// Reads the marker lists, the level data and _ground_y, so those must be filled first. It adds to
// _souls_total and _flags without clearing them, so a second call would count the same jails and
// flags again.
void MissionRunner::place_props() {
    const auto& amphorae = _spawns.list("amphorae");
    for (size_t i = 0; i < amphorae.size(); ++i) {
        auto jar = std::make_unique<Amphora>();
        // The index in the marker list gives each jar a seed of its own, which stays the same from
        // run to run as long as the list does.
        jar->seed_value = static_cast<int>(i);
        place(this, std::move(jar), amphorae[i]);
    }
    for (Vector2 at : _spawns.list("columns")) {
        auto column = std::make_unique<FallingColumn>();
        column->atlas = atlas_for(at.x);
        column->ground_y = _ground_y;
        const int col = column_of(at);
        auto trig = _level->column_triggers.find(col);
        if (trig != _level->column_triggers.end()) {
            column->trigger_mode = FallingColumn::trigger_from_text(trig->second.mode);
            column->ceiling_hung = trig->second.ceiling;
            column->group_id = trig->second.group;
        }
        // A WALK_UNDER column ignores its marker's height and starts 128 px above the ground line:
        // with _ground_y at 320 it is placed at y = 192. In the other modes the marker's position
        // is kept.
        Vector2 placed = column->trigger_mode == FallingColumn::Trigger::WALK_UNDER ? Vector2{at.x, _ground_y - 128.0f} : at;
        if (trig != _level->column_triggers.end())
            engine::Log::info(engine::strfmt("[column] col %d placed — mode=%s surface_y=%.1f ground_y=%.1f", col,
                                             FallingColumn::trigger_name(column->trigger_mode), placed.y, _ground_y));
        place(this, std::move(column), placed);
    }
    for (Vector2 at : _spawns.list("banners")) place(this, std::make_unique<HangingBanner>(), at);
    for (const engine::Rect2& water : _spawns.water) WaterZone::build(this, water);
    const auto& cages = _spawns.list("captives");
    for (size_t i = 0; i < cages.size(); ++i) {
        auto cage = std::make_unique<CaptiveCage>();
        cage->hero = std::string(GameState::HEROES[i % 2]);
        place(this, std::move(cage), cages[i]);
    }
    std::vector<Vector2> jails = _spawns.list("jails");
    // Sorted west to east because jail i is paired below with record i of the level, so the
    // records count from the west too. The stable sort keeps markers with equal x in list order.
    std::stable_sort(jails.begin(), jails.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
    const std::vector<std::string> kinds = jail_kinds(*_level);
    for (size_t i = 0; i < jails.size(); ++i) {
        auto jail = std::make_unique<CivilianJail>();
        const JailRow& row = JAIL_TABLE[i % 6];
        if (const std::string craft = record_craft(*_level, i); !craft.empty() && craft != kinds[i])
            engine::Log::error(engine::strfmt("[level] '%s' jail %d has an unusable craft — using '%s'", _level_id,
                                              static_cast<int>(i), kinds[i]));
        jail->kind = kinds[i];
        // The gift goes by slot and not by craft: a "poet" named for the westernmost jail still
        // carries "pots", the gift of slot 0.
        jail->gift = row.gift;
        jail->rig = std::string(GameState::HEROES[i % 2]);
        // A jail holding the shepherd is a kennel: it frees the dog, not a soul.
        if (!jail->is_kennel()) ++_souls_total;
        place(this, std::move(jail), jails[i]);
    }
    if (!_level->jails.empty() && _level->jails.size() != jails.size())
        engine::Log::info(engine::strfmt(
            "[level] '%s' jail data mismatch: jails() has %d entr(y/ies) but the map has %d 'J' marker(s)", _level_id,
            static_cast<int>(_level->jails.size()), static_cast<int>(jails.size())));
    std::vector<Vector2> flags = _spawns.list("flags");
    std::stable_sort(flags.begin(), flags.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
    for (Vector2 at : flags) {
        auto flag = std::make_unique<LiberationFlag>();
        flag->col = column_of(at);
        _flags.emplace_back(place(this, std::move(flag), at));
    }
    const auto& dens = _spawns.list("ambush_dens");
    for (size_t i = 0; i < dens.size(); ++i) {
        if (in_sacred_span(dens[i])) continue;
        auto den = std::make_unique<AmbushDen>();
        den->ground_y = _ground_y;
        // Numbered by marker index, skipped dens included: if the first of three dens lies in a
        // sacred span, the other two are packs 2 and 3.
        den->pack = 1 + static_cast<int>(i);
        place(this, std::move(den), dens[i]);
    }
    for (Vector2 at : _spawns.list("shepherd_cages")) {
        auto kennel = std::make_unique<CivilianJail>();
        kennel->kind = CivilianJail::SHEPHERD;
        kennel->gift.clear();
        place(this, std::move(kennel), at);
    }
    for (Vector2 at : _spawns.list("false_walls")) {
        auto wall = std::make_unique<FalseWall>();
        wall->atlas = atlas_for(at.x);
        place(this, std::move(wall), at);
    }
    for (Vector2 at : _spawns.list("zhiyan_reliefs")) spawn_scene("src/actors/allies/zhiyan_relief", at);
    const auto& stones = _spawns.list("beat_stones");
    for (size_t i = 0; i < stones.size(); ++i) {
        auto stone = LedgerStone::create();
        if (!_level->beats.empty()) {
            // Stones past the last beat share it: with 2 beats, stones 0, 1 and 2 get beats 0, 1
            // and 1. The check for an empty list keeps size() - 1 from wrapping around.
            const engine::Vector2i span = _level->beats[std::min(i, _level->beats.size() - 1)];
            stone->beat_from = span.x;
            stone->beat_to = span.y;
        }
        place(this, std::move(stone), stones[i]);
    }
    for (Vector2 at : _spawns.list("chariots")) spawn_scene("src/actors/vehicles/chariot_mount", at);
    for (Vector2 at : _spawns.list("stations")) {
        auto station = std::make_unique<ChaparStation>();
        station->col = column_of(at);
        place(this, std::move(station), at);
    }
    for (const MovingPlatformSpec& spec : _level->moving_platforms) {
        auto platform = std::make_unique<MovingPlatform>();
        // The platform is placed by its middle: the left edge plus 8 px a tile, so 4 tiles add 32.
        // The atlas below is chosen by the left edge instead.
        const float x = static_cast<float>(spec.col * TILE + spec.tiles * 8);
        platform->atlas = atlas_for(static_cast<float>(spec.col * TILE));
        platform->tiles = spec.tiles;
        platform->travel = spec.travel;
        platform->speed = spec.speed;
        platform->phase = spec.phase;
        place(this, std::move(platform), {x, static_cast<float>(spec.row * TILE)});
    }
    for (const PickupSpawn& p : _spawns.pickups) Pickup::drop(this, p.pos, p.kind, {}, Pickup::Lifetime::FOREVER);
}

void MissionRunner::move_flags_to_front() {
    // Flags draw over the props: each goes to the end of the children, west to east.
    for (auto& flag : _flags)
        if (LiberationFlag* f = flag.get()) move_child(f, -1);
}

// A marker that names no breed gives a STANDARD acolyte. If the scene yields some other class,
// nothing is spawned and the unique_ptr frees what was made.
void MissionRunner::place_acolyte(Vector2 at, char marker) {
    std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(Acolyte::SCENE_PATH);
    auto* acolyte = dynamic_cast<Acolyte*>(made.get());
    if (!acolyte) return;
    acolyte->breed = Acolyte::breed_for_marker(marker).value_or(Acolyte::Breed::STANDARD);
    acolyte->set_position(at);  // before it enters: its drops are seeded from it
    add_child(std::move(made));
}
