/*
 * Reads the roster file once into a single process-wide store and answers each query from it.
 * Every public read goes through roster(), which loads on the first call; the lists are handed out
 * as copies, so callers keep theirs even after a reset.
 */
#include "src/ui/meta/meta_freed_data.hpp"

#include <map>

#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "src/meta/catalogue_file.hpp"

using engine::Json;
using engine::JsonValue;

namespace {

constexpr CatalogueFile::Lines ROSTER_LINES = {
    "MetaFreedData: no roster at %s",
    "MetaFreedData: could not open %s",
    "MetaFreedData: malformed freed.json",
};

// loaded means a read was tried, not that it worked: an empty roster may have it set.
struct Roster {
    bool loaded = false;
    std::vector<MetaFreedData::Civilian> civilians;
    std::map<std::string, std::string, std::less<>> craft_labels;
    std::vector<MetaFreedData::Milestone> milestones;
};

Roster& storage() {
    static Roster r;
    return r;
}

std::string text_of(const JsonValue& object, const char* key) { return Json::get_string(object, key).value_or(""); }

const Roster& roster() {
    Roster& r = storage();
    if (r.loaded) return r;
    r.loaded = true;  // first, so a failure is not tried again
    const auto root = CatalogueFile::read(engine::Paths::data_path(MetaFreedData::FREED_PATH), &ROSTER_LINES);
    if (!root) return r;
    // Each of the three sections is read on its own, so a missing one stays empty without stopping
    // the others.
    if (const JsonValue* list = Json::get_array(*root, "civilians"))
        for (const JsonValue& row : *list)
            if (row.is_object())
                r.civilians.push_back({text_of(row, "id"), text_of(row, "craft"), text_of(row, "name_key"),
                                       text_of(row, "bio_key"), text_of(row, "mission")});
    if (const JsonValue* labels = Json::get_object(*root, "craft_label_keys"))
        for (const auto& [craft, key] : labels->items())
            if (key.is_string()) r.craft_labels[craft] = key.get<std::string>();
    // A milestone without a whole count or darics is kept, with 0 in that place.
    if (const JsonValue* list = Json::get_array(*root, "milestones"))
        for (const JsonValue& row : *list)
            if (row.is_object())
                r.milestones.push_back({text_of(row, "id"), Json::get_whole(row, "count").value_or(0),
                                        Json::get_whole(row, "darics").value_or(0)});
    return r;
}

}  // namespace

std::vector<MetaFreedData::Civilian> MetaFreedData::civilians() { return roster().civilians; }

std::string MetaFreedData::craft_label_key(const std::string& craft) {
    const auto& labels = roster().craft_labels;
    const auto it = labels.find(craft);
    return it == labels.end() ? std::string() : it->second;
}

std::vector<MetaFreedData::Milestone> MetaFreedData::milestones() { return roster().milestones; }

// Swaps in a fresh Roster, whose loaded is false, so lists, labels and flag go back together.
void MetaFreedData::reset_for_tests() { storage() = Roster{}; }
