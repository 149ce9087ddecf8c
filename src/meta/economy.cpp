#include "src/meta/economy.hpp"

#include <map>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/io/paths.hpp"
#include "src/meta/catalogue_file.hpp"

using engine::Json;
using engine::JsonValue;

namespace {

constexpr CatalogueFile::Lines UPGRADE_LINES = {
    "Economy: no upgrades catalogue at %s",
    "Economy: could not open %s",
    "Economy: malformed upgrades.json",
};

struct Caches {
    bool upgrades_loaded = false;
    std::vector<std::string> order;           // node ids in catalogue order
    std::map<std::string, JsonValue> nodes;   // by id; a later entry replaces an earlier one
    bool bosses_loaded = false;
    std::map<int64_t, std::vector<std::string>> bosses_by_act;
};

Caches& caches() {
    static Caches c;
    return c;
}

const Caches& upgrades() {
    Caches& c = caches();
    if (c.upgrades_loaded) return c;
    c.upgrades_loaded = true;
    auto root = CatalogueFile::read(engine::Paths::data_path(Economy::UPGRADES_PATH), &UPGRADE_LINES);
    if (!root) return c;
    const JsonValue* list = Json::get_array(*root, "nodes");
    if (!list) return c;
    for (const JsonValue& entry : *list) {
        std::string id = Json::get_string(entry, "id").value_or("");
        if (id.empty()) continue;  // also entries that are not objects
        auto [it, added] = c.nodes.insert_or_assign(id, entry);
        if (added) c.order.push_back(id);
    }
    return c;
}

const Caches& bosses() {
    Caches& c = caches();
    if (c.bosses_loaded) return c;
    c.bosses_loaded = true;
    // Read without the graph's check and without a word when it is missing or damaged: no
    // boss nodes then, and both act gates stay closed.
    auto root = CatalogueFile::read(engine::Paths::data_path(Economy::CAMPAIGN_PATH), nullptr,
                                    Economy::CAMPAIGN_MAX_BYTES);
    if (!root) return c;
    const JsonValue* list = Json::get_array(*root, "nodes");
    if (!list) return c;
    for (const JsonValue& node : *list) {
        if (Json::get_string(node, "type") != "boss") continue;
        std::string id = Json::get_string(node, "id").value_or("");
        if (!id.empty()) c.bosses_by_act[Economy::act_of_node(node)].push_back(id);
    }
    return c;
}

}  // namespace

std::string Economy::grade_for_score(int64_t score) {
    for (const RankRow& row : RANK_THRESHOLDS)
        if (score >= row.from_score) return std::string(row.grade);
    return "C";
}

JsonValue Economy::upgrade_node(const std::string& node_id) {
    const Caches& c = upgrades();
    auto it = c.nodes.find(node_id);
    return it == c.nodes.end() ? JsonValue::object() : it->second;
}

Economy::Price Economy::price_of(const std::string& node_id) {
    const Caches& c = upgrades();
    auto it = c.nodes.find(node_id);
    if (it == c.nodes.end()) return {};
    return {Json::get_whole(it->second, "cost_darics").value_or(0), Json::get_whole(it->second, "cost_pages").value_or(0)};
}

Economy::Ids Economy::tree_node_ids(const std::string& hero_id) {
    const Caches& c = upgrades();
    Ids ids;
    for (const std::string& id : c.order)
        if (Json::get_string(c.nodes.at(id), "hero") == hero_id) ids.push_back(id);
    return ids;
}

int64_t Economy::act_of_node(const JsonValue& node) { return Json::get_whole(node, "act").value_or(1); }

Economy::Ids Economy::boss_node_ids(int64_t act) {
    const Caches& c = bosses();
    auto it = c.bosses_by_act.find(act);
    return it == c.bosses_by_act.end() ? Ids{} : it->second;
}

void Economy::reset_for_tests() { caches() = Caches{}; }
