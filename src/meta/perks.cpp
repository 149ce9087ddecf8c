#include "src/meta/perks.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/io/paths.hpp"
#include "src/meta/catalogue_file.hpp"

using engine::Json;
using engine::JsonValue;

namespace {

constexpr CatalogueFile::Lines CATALOGUE_LINES = {
    "Perks: no perk catalogue at %s",
    "Perks: could not open %s",
    "Perks: malformed perks.json",
};

struct Catalogue {
    bool loaded = false;
    std::vector<std::string> order;          // every id in catalogue order
    std::map<std::string, JsonValue> perks;  // by id; the first entry of an id counts
};

Catalogue& storage() {
    static Catalogue c;
    return c;
}

const Catalogue& catalogue() {
    Catalogue& c = storage();
    if (c.loaded) return c;
    c.loaded = true;
    auto root = CatalogueFile::read(engine::Paths::data_path(Perks::PERKS_PATH), &CATALOGUE_LINES);
    if (!root) return c;
    const JsonValue* list = Json::get_array(*root, "perks");
    if (!list) return c;
    for (const JsonValue& entry : *list) {
        std::string id = Json::get_string(entry, "id").value_or("");
        if (id.empty()) continue;  // also entries that are not objects
        if (c.perks.emplace(id, entry).second) c.order.push_back(id);
    }
    return c;
}

const JsonValue* find(const std::string& perk_id) {
    const Catalogue& c = catalogue();
    auto it = c.perks.find(perk_id);
    return it == c.perks.end() ? nullptr : &it->second;
}

bool is_deferred(const JsonValue& perk) { return Json::get_bool(perk, "deferred").value_or(false); }

}  // namespace

JsonValue Perks::perk(const std::string& perk_id) {
    const JsonValue* p = find(perk_id);
    return p ? *p : JsonValue::object();
}

Perks::Ids Perks::all_perk_ids() {
    Ids ids;
    for (const std::string& id : catalogue().order)
        if (!is_deferred(catalogue().perks.at(id))) ids.push_back(id);
    return ids;
}

Perks::Ids Perks::all_perk_ids_including_deferred() { return catalogue().order; }

int64_t Perks::slot_cost(const std::string& perk_id) {
    const JsonValue* p = find(perk_id);
    int64_t cost = p ? Json::get_whole(*p, "slot_cost").value_or(MIN_SLOT_COST) : MIN_SLOT_COST;
    return std::max(cost, MIN_SLOT_COST);
}

void Perks::reset_for_tests() { storage() = Catalogue{}; }
