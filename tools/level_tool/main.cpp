// level_tool: writes the packaged level files and refreshes levels/manifest.json (versions and
// SHA-256 of every packaged level and of the campaign graph). levels/mission1.json comes from the
// first mission's grid in code; every other level from its source in tools/level_tool/levels/
// (the format is described in level_source.hpp). Run from the checkout root:
//     cmake --build --preset debug --target level_tool && ./build/debug/level_tool
// Every level is checked first (LevelRules, LevelBatch): on any fault nothing is written and each
// fault is printed with its file and line. With --pictures=DIR it also draws every level into
// DIR/<id>.png (LevelPicture).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/sha256.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "src/levels/level_loader.hpp"
#include "tools/level_tool/level_batch.hpp"
#include "tools/level_tool/level_picture.hpp"
#include "tools/level_tool/level_references.hpp"
#include "tools/level_tool/level_rules.hpp"
#include "tools/level_tool/mission1_level.hpp"

using engine::JsonValue;

namespace {

constexpr const char* SOURCES_DIR = "tools/level_tool/levels";
constexpr std::string_view PICTURES = "--pictures=";

bool write(const std::string& path, const std::string& text) {
    auto r = engine::Files::write_atomic(path, text);
    if (!r) std::fprintf(stderr, "level_tool: cannot write %s (%s)\n", path.c_str(), r.error().c_str());
    return static_cast<bool>(r);
}

// Every source in SOURCES_DIR, in the order of their names; false when one cannot be read.
bool add_sources(LevelBatch& batch) {
    auto entries = engine::Files::list_dir(SOURCES_DIR);
    if (!entries) {
        std::fprintf(stderr, "level_tool: cannot list %s (%s)\n", SOURCES_DIR, entries.error().c_str());
        return false;
    }
    std::vector<std::string> names;
    for (const auto& e : *entries)
        if (!e.is_dir && e.name.ends_with(".lvl")) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = std::string(SOURCES_DIR) + "/" + name;
        auto text = engine::Files::read_all(path, 8u << 20);
        if (!text) {
            std::fprintf(stderr, "level_tool: cannot read %s (%s)\n", path.c_str(), text.error().c_str());
            return false;
        }
        batch.add_source(path, *text);
    }
    return true;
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

int main(int argc, char** argv) {
    std::string pictures;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(PICTURES)) {
            pictures = std::string(arg.substr(PICTURES.size()));
        } else {
            std::fprintf(stderr, "level_tool: unknown argument \"%s\" (the one it knows: --pictures=DIR)\n", argv[i]);
            return 2;
        }
    }

    LevelBatch batch(LevelReferences::load("."));
    batch.add_document(Mission1Level::FILE, Mission1Level::document());
    if (!add_sources(batch)) return 1;
    if (!batch.ok()) {
        for (const std::string& fault : batch.faults()) std::fprintf(stderr, "%s\n", fault.c_str());
        std::fprintf(stderr, "level_tool: %zu fault(s); nothing written\n", batch.faults().size());
        return 1;
    }

    JsonValue old = JsonValue::object();
    if (auto text = engine::Files::read_all("levels/manifest.json", 1u << 20))
        if (auto parsed = engine::Json::parse(*text)) old = *parsed;

    JsonValue manifest = {{"manifest_version", 1}, {"levels", JsonValue::array()}};
    for (const LevelBatch::Level& level : batch.levels()) {
        // The batch let only plain ids through; a path is never made from anything else.
        if (!engine::Paths::is_safe_id(level.id) || LevelLoader::is_reserved_id(level.id)) return 1;
        if (!write("levels/" + level.id + ".json", level.text)) return 1;
        manifest["levels"].push_back(
            {{"id", level.id}, {"version", known_version(old, level.id)}, {"hash", engine::Sha256::hex(level.text)}});
        std::printf("level_tool: wrote levels/%s.json (%zu bytes)\n", level.id.c_str(), level.text.size());
        if (!pictures.empty()) {
            std::filesystem::create_directories(pictures);
            const std::string path = pictures + "/" + level.id + ".png";
            auto doc = engine::Json::parse(level.text);
            if (!doc || !LevelPicture::draw(*doc).save_png(path)) {
                std::fprintf(stderr, "level_tool: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("level_tool: drew %s\n", path.c_str());
        }
    }
    if (auto campaign = engine::Files::read_all("levels/campaign.json", 8u << 20))
        manifest["campaign"] = {{"version", known_version(old, "")}, {"hash", engine::Sha256::hex(*campaign)}};
    if (!write("levels/manifest.json", engine::Json::write_pretty(manifest))) return 1;
    std::printf("level_tool: wrote levels/manifest.json\n");
    return 0;
}
