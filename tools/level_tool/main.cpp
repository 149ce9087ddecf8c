// level_tool: writes the packaged level files and refreshes levels/manifest.json (versions and
// SHA-256 of every packaged level and of the campaign graph). levels/mission1.json comes from the
// first mission's grid in code; every other level from its source in tools/level_tool/levels/
// (the format is described in level_source.hpp). Run from the checkout root:
//     cmake --build --preset debug --target level_tool && ./build/debug/level_tool
// A source with faults writes nothing: each fault is printed with its file and line.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/crypto/sha256.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "src/levels/mission1_map.hpp"
#include "tools/level_tool/level_source.hpp"

using engine::JsonValue;

namespace {

constexpr const char* SOURCES_DIR = "tools/level_tool/levels";

JsonValue pair(int a, int b) { return JsonValue::array({a, b}); }
JsonValue pair(engine::Vector2i v) { return pair(v.x, v.y); }

JsonValue mission1() {
    using M = Mission1Map;
    JsonValue doc = JsonValue::object();
    doc["id"] = "mission1";
    doc["name_key"] = "GAMEPLAY_LEVEL_MISSION1_NAME";
    doc["width"] = M::WIDTH;
    doc["height"] = M::HEIGHT;
    doc["seam_col"] = M::SEAM_COL;
    doc["ground_row"] = M::GROUND_ROW;
    doc["rows"] = M::rows();
    doc["arenas"] = JsonValue::array({pair(M::ARENA_COL_MIN, M::ARENA_COL_MAX)});
    doc["shrine_col"] = pair(M::SHRINE_COL_MIN, M::SHRINE_COL_MAX);
    doc["muster"] = {{"col", pair(M::MUSTER_COL_MIN, M::MUSTER_COL_MAX)},
                     {"trigger", pair(M::MUSTER_TRIGGER_MIN, M::MUSTER_TRIGGER_MAX)},
                     {"center_col", M::MUSTER_CENTER_COL},
                     {"quota", 100},
                     {"flatten", false}};
    doc["beats"] = JsonValue::array({pair(M::BEAT_COURT), pair(M::BEAT_QANAT), pair(M::BEAT_KENNEL)});
    JsonValue platforms = JsonValue::array();
    for (const MovingPlatformSpec& p : M::moving_platforms())
        platforms.push_back({{"col", p.col},
                             {"row", p.row},
                             {"tiles", p.tiles},
                             {"travel", JsonValue::array({p.travel.x, p.travel.y})},
                             {"speed", p.speed},
                             {"phase", p.phase}});
    doc["moving_platforms"] = platforms;
    // Six jails, left to right: the crafts of the mission's souls.
    JsonValue jails = JsonValue::array();
    for (const char* craft : {"dancer", "acrobat", "painter", "singer", "poet", "musician"})
        jails.push_back({{"craft", craft}});
    doc["jails"] = jails;
    doc["elites"] = JsonValue::array({{{"kind", "scribe_major"}, {"cols", pair(228, 234)}, {"beat", "court"}}});
    doc["boss"] = {{"cols", pair(M::SHRINE_COL_MIN, M::SHRINE_COL_MAX)}, {"name", "GAMEPLAY_BOSS_MISSION1_NAME"}};
    doc["ledger_stones"] = {{"beat", JsonValue::array({"court", "qanat", "kennel"})}};
    JsonValue flags = JsonValue::array();
    for (const std::string& row : M::rows())
        for (size_t c = 0; c < row.size(); ++c)
            if (row[c] == 'N') flags.push_back(static_cast<int>(c));
    doc["flags"] = flags;
    doc["choirs"] = JsonValue::array({pair(84, 97)});
    doc["sacred"] = JsonValue::array();
    doc["secrets"] = JsonValue::array({{{"name", "ruin_cache"}}, {{"name", "qanat_niche"}}});
    doc["routes"] = JsonValue::array();
    doc["column_triggers"] = JsonValue::object();
    return doc;
}

bool write(const std::string& path, const std::string& text) {
    auto r = engine::Files::write_atomic(path, text);
    if (!r) std::fprintf(stderr, "level_tool: cannot write %s (%s)\n", path.c_str(), r.error().c_str());
    return static_cast<bool>(r);
}

struct Level {
    std::string id;
    std::string text;  // the level file's bytes
};

// Every source in SOURCES_DIR, by file name; false when any has a fault.
bool compile_sources(std::vector<Level>& out) {
    auto entries = engine::Files::list_dir(SOURCES_DIR);
    if (!entries) {
        std::fprintf(stderr, "level_tool: cannot list %s (%s)\n", SOURCES_DIR, entries.error().c_str());
        return false;
    }
    std::vector<std::string> names;
    for (const auto& e : *entries)
        if (!e.is_dir && e.name.ends_with(".lvl")) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    bool ok = true;
    for (const std::string& name : names) {
        const std::string path = std::string(SOURCES_DIR) + "/" + name;
        auto text = engine::Files::read_all(path, 8u << 20);
        if (!text) {
            std::fprintf(stderr, "level_tool: cannot read %s (%s)\n", path.c_str(), text.error().c_str());
            ok = false;
            continue;
        }
        level_source::Compiled c = level_source::compile(*text);
        for (const std::string& e : c.errors) std::fprintf(stderr, "%s: %s\n", path.c_str(), e.c_str());
        if (!c.ok()) {
            ok = false;
            continue;
        }
        out.push_back({c.level["id"].get<std::string>(), engine::Json::write_pretty(c.level)});
    }
    return ok;
}

// The version the manifest already gives a level (or the campaign), 1 for one it does not name.
int64_t known_version(const JsonValue& manifest, const std::string& id) {
    if (id.empty()) {
        const JsonValue* campaign = engine::Json::get_object(manifest, "campaign");
        return campaign ? engine::Json::get_whole(*campaign, "version").value_or(1) : 1;
    }
    if (const JsonValue* levels = engine::Json::get_array(manifest, "levels"))
        for (const JsonValue& entry : *levels)
            if (engine::Json::get_string(entry, "id") == id)
                return engine::Json::get_whole(entry, "version").value_or(1);
    return 1;
}

}  // namespace

int main() {
    std::vector<Level> levels = {{"mission1", engine::Json::write_pretty(mission1())}};
    if (!compile_sources(levels)) return 1;

    JsonValue old = JsonValue::object();
    if (auto text = engine::Files::read_all("levels/manifest.json", 1u << 20))
        if (auto parsed = engine::Json::parse(*text)) old = *parsed;

    JsonValue manifest = {{"manifest_version", 1}, {"levels", JsonValue::array()}};
    for (const Level& level : levels) {
        if (!write("levels/" + level.id + ".json", level.text)) return 1;
        manifest["levels"].push_back(
            {{"id", level.id}, {"version", known_version(old, level.id)}, {"hash", engine::Sha256::hex(level.text)}});
        std::printf("level_tool: wrote levels/%s.json (%zu bytes)\n", level.id.c_str(), level.text.size());
    }
    if (auto campaign = engine::Files::read_all("levels/campaign.json", 8u << 20))
        manifest["campaign"] = {{"version", known_version(old, "")}, {"hash", engine::Sha256::hex(*campaign)}};
    if (!write("levels/manifest.json", engine::Json::write_pretty(manifest))) return 1;
    std::printf("level_tool: wrote levels/manifest.json\n");
    return 0;
}
