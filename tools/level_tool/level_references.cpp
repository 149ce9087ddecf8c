#include "tools/level_tool/level_references.hpp"

#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "engine/text/catalogue.hpp"
#include "src/levels/mission_world.hpp"

using engine::JsonValue;

namespace {

std::string text_of(const JsonValue& object, const char* key) {
    return engine::Json::get_string(object, key).value_or(std::string());
}

}  // namespace

LevelReferences LevelReferences::load(const std::string& root) {
    LevelReferences out;
    for (std::string_view kind : MissionWorld::TUNED_ELITES) out.elite_kinds.insert(std::string(kind));
    auto read = [&](const char* rel) -> JsonValue {
        const std::string path = engine::Paths::join(root, rel);
        auto bytes = engine::Files::read_all(path, 8u << 20);
        if (!bytes) {
            out.faults.push_back(std::string(rel) + ": cannot be read (" + bytes.error() + ")");
            return JsonValue::object();
        }
        auto doc = engine::Json::parse(*bytes);
        if (!doc || !doc->is_object()) {
            out.faults.push_back(std::string(rel) + ": is not a JSON object");
            return JsonValue::object();
        }
        return *doc;
    };
    const JsonValue freed = read(FREED);
    if (const JsonValue* civilians = engine::Json::get_array(freed, "civilians"))
        for (const JsonValue& c : *civilians) {
            const std::string craft = text_of(c, "craft"), node = text_of(c, "mission");
            if (craft.empty()) continue;
            out.crafts.insert(craft);
            if (!node.empty()) out.node_crafts[node].push_back(craft);
        }
    const JsonValue campaign = read(CAMPAIGN);
    if (const JsonValue* nodes = engine::Json::get_array(campaign, "nodes"))
        for (const JsonValue& n : *nodes)
            if (const std::string level = text_of(n, "level_id"); !level.empty())
                out.node_of_level[level] = text_of(n, "id");
    for (const char* rel : CATALOGUES) {
        auto catalogue = engine::Catalogue::load(engine::Paths::join(root, rel));
        if (!catalogue) {
            out.faults.push_back(std::string(rel) + ": " + catalogue.error());
            continue;
        }
        const std::vector<std::string> keys = catalogue->keys();
        out.catalogue_keys[rel] = std::set<std::string>(keys.begin(), keys.end());
    }
    return out;
}
