#pragma once
// CatalogueCache: a packaged catalogue the progression rules read once, at first use, and keep
// for the process: its root object, the records of its one list, and a lookup of a record by
// its "id". A failed read logs its line once (CatalogueFile) and is not tried again; the
// catalogue then answers as if empty. forget() drops what was read, so that the next use reads
// the file again (tests). Game thread only.
//
// A hand-edited catalogue may give an id twice. Which record then stands for the id is each
// catalogue's own rule:
//   Economy, "data/upgrades.json" "nodes": LAST_WINS: a later node replaces an earlier one of
//     its id and takes the earlier one's place in the order, so a node is patched by adding
//     it again at the end.
//   Economy, "levels/campaign.json" "nodes" (read for its boss nodes, silently): FIRST_WINS;
//     the rule reads every record and never looks one up.
//   Perks, "data/perks.json" "perks": FIRST_WINS: a later perk of an id is ignored.
//   Khalat, "data/khalat.json" "items": FIRST_WINS for a robe looked up by id, while the list
//     of robes keeps every record as written, repeats included.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/io/json.hpp"
#include "src/meta/catalogue_file.hpp"

class CatalogueCache {
public:
    enum class Repeats { FIRST_WINS, LAST_WINS };

    struct Source {
        const char* path;                   // in the packaged data, resolved at the read
        const char* list;                   // the key of the list of records in the root
        const CatalogueFile::Lines* lines;  // the error lines; null reads silently
        Repeats repeats;
        uint64_t max_bytes = CatalogueFile::MAX_BYTES;
    };

    explicit CatalogueCache(Source source);

    // The root object; {} when the read failed.
    const engine::JsonValue& root();
    // Every object of the list in the file's order, repeats and records without an id
    // included; what is not an object is left out.
    const std::vector<engine::JsonValue>& records();
    // Every id of a record (a text, not empty) once, in the order of its first record.
    const std::vector<std::string>& ids();
    // The record that stands for `id` under the catalogue's rule; null for an unknown id.
    // Borrowed until forget().
    const engine::JsonValue* find(const std::string& id);

    void forget();

private:
    void load();

    Source _source;
    bool _loaded = false;
    engine::JsonValue _root = engine::JsonValue::object();
    std::vector<engine::JsonValue> _records;
    std::vector<std::string> _ids;
    std::map<std::string, size_t> _by_id;  // into _records
};
