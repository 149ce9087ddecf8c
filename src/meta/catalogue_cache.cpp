/*
 * Reads a catalogue on first use and builds from it a record list, an id order and a map from id
 * to record position. The accessors call load() first, which does nothing more until forget()
 * clears the state. The map holds positions in the list, so both must be filled and cleared
 * together.
 */
#include "src/meta/catalogue_cache.hpp"

#include <utility>

#include "engine/io/paths.hpp"

using engine::Json;
using engine::JsonValue;

CatalogueCache::CatalogueCache(Source source) : _source(source) {}

const JsonValue& CatalogueCache::root() {
    load();
    return _root;
}

const std::vector<JsonValue>& CatalogueCache::records() {
    load();
    return _records;
}

const std::vector<std::string>& CatalogueCache::ids() {
    load();
    return _ids;
}

const JsonValue* CatalogueCache::find(const std::string& id) {
    load();
    auto it = _by_id.find(id);
    return it == _by_id.end() ? nullptr : &_records[it->second];
}

void CatalogueCache::forget() {
    _loaded = false;
    _root = JsonValue::object();
    _records.clear();
    _ids.clear();
    _by_id.clear();
}

void CatalogueCache::load() {
    if (_loaded) return;
    // Set before the read, so a failed read also counts as done.
    _loaded = true;
    auto root = CatalogueFile::read(engine::Paths::data_path(_source.path), _source.lines, _source.max_bytes);
    if (!root) return;
    _root = std::move(*root);
    const JsonValue* list = Json::get_array(_root, _source.list);
    if (!list) return;
    for (const JsonValue& entry : *list) {
        if (!entry.is_object()) continue;
        _records.push_back(entry);
        const std::string id = Json::get_string(entry, "id").value_or("");
        if (id.empty()) continue;
        // For the ids a, b, a the order is a, b; LAST_WINS points a at record 2, FIRST_WINS leaves
        // it at 0.
        auto [it, added] = _by_id.try_emplace(id, _records.size() - 1);
        if (added)
            _ids.push_back(id);
        else if (_source.repeats == Repeats::LAST_WINS)
            it->second = _records.size() - 1;
    }
}
