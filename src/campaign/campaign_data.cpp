#include "src/campaign/campaign_data.hpp"

#include <map>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "services/save_service.hpp"
#include "src/lib/game_locale.hpp"
#include "src/meta/economy.hpp"

using engine::Json;
using engine::JsonValue;

namespace {

struct Graph {
    bool loaded = false;
    // No copy was valid at the last try: remembered, and said once, until the files change.
    bool failed = false;
    std::map<std::string, JsonValue> nodes;            // id -> the node as parsed
    CampaignData::Ids order;                           // ids in file order
    std::map<std::string, CampaignData::Ids> parents;  // id -> parents in file order; roots have none
};

Graph& graph() {
    static Graph g;
    return g;
}

const JsonValue& empty_node() {
    static const JsonValue empty = JsonValue::object();
    return empty;
}

// One copy: missing, unopenable or oversized files are skipped unread; a file read whole
// counts only when it validates.
std::optional<JsonValue> read_copy(const std::string& path) {
    if (!engine::Files::is_file(path)) return std::nullopt;
    auto bytes = engine::Files::read_all(path, CampaignData::MAX_FILE_BYTES);
    if (!bytes) return std::nullopt;
    return CampaignGraphValidator::validate_bytes(*bytes);
}

// The version of a campaign graph that a manifest-shaped file names under "campaign"
// ({"campaign": {"version": n}} in a manifest, {"campaign": n} in the installed ledger); -1
// when the file or the number is not there.
int64_t campaign_version_in(const std::string& path) {
    auto doc = engine::Json::parse_file(path, {CampaignData::MAX_FILE_BYTES, 64});
    if (!doc || !doc->is_object()) return -1;
    auto it = doc->find("campaign");
    if (it == doc->end()) return -1;
    std::optional<int64_t> v = it->is_object() ? Json::get_whole(*it, "version") : Json::as_whole(*it);
    return v && *v > 0 ? *v : -1;
}

// A downloaded graph older than the packaged one (a release shipped since) is not used. The
// download's version is the ledger's, else that of the signed manifest kept beside it; a
// download of unknown version is used as before.
bool download_is_stale() {
    const int64_t packaged = campaign_version_in(engine::Paths::data_path("levels/manifest.json"));
    if (packaged < 1) return false;
    int64_t installed = campaign_version_in(engine::Paths::user_path("levels/_installed.json"));
    if (installed < 1) installed = campaign_version_in(engine::Paths::user_path("levels/_installed.manifest"));
    if (installed < 1 || installed >= packaged) return false;
    engine::Log::info(
        engine::strfmt("[campaign] the downloaded graph (version %lld) is older than the packaged one "
                       "(version %lld) — using the packaged graph",
                       static_cast<long long>(installed), static_cast<long long>(packaged)));
    return true;
}

void install(const JsonValue& root) {
    Graph fresh;
    for (const JsonValue& node : root["nodes"]) {
        std::string id = Json::get_string(node, "id").value_or("");
        if (id.empty()) continue;
        fresh.nodes.insert_or_assign(id, node);
        fresh.order.push_back(id);
    }
    for (const std::string& id : fresh.order)
        for (const JsonValue& child : fresh.nodes[id]["connects_to"])
            if (auto child_id = Json::as_string(child)) fresh.parents[*child_id].push_back(id);
    fresh.loaded = true;
    graph() = std::move(fresh);
}

// The readers below answer from the tables without loading: a public operation loads once
// and may then ask several of them, so a failed load is tried (and logged) once per access.
const JsonValue& find(const std::string& id) {
    const Graph& g = graph();
    auto it = g.nodes.find(id);
    return it == g.nodes.end() ? empty_node() : it->second;
}

const CampaignData::Ids& parents(const std::string& id) {
    static const CampaignData::Ids none;
    const Graph& g = graph();
    auto it = g.parents.find(id);
    return it == g.parents.end() ? none : it->second;
}

// A text field: the text as written; a missing key or null gives the default; any other value
// reads as its JSON text (a "type" of 3 is "3", which behaves like a story node).
std::string text_field(const JsonValue& node, const char* key, const char* fallback) {
    auto it = node.find(key);
    if (it == node.end() || it->is_null()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    return Json::write_compact(*it);
}

std::string localized(const JsonValue& node, const char* key, const std::string& fallback) {
    const JsonValue* names = Json::get_object(node, key);
    if (!names) return fallback;
    if (auto text = Json::get_string(*names, GameLocale::code())) return *text;
    return Json::get_string(*names, "en").value_or(fallback);
}

CampaignData::Ids texts_of(const JsonValue* list) {
    CampaignData::Ids out;
    if (list)
        for (const JsonValue& v : *list)
            if (auto text = Json::as_string(v)) out.push_back(*text);
    return out;
}

std::string saved_state(const std::string& id) {
    SaveService* save = SaveService::instance();
    if (!save) return CampaignData::VS_LOCKED;
    return Json::get_string(save->node_state(id), "state").value_or(CampaignData::VS_LOCKED);
}

bool reachable(const std::string& id) {
    const CampaignData::Ids& from = parents(id);
    if (from.empty()) return true;
    for (const std::string& parent : from)
        if (saved_state(parent) == CampaignData::VS_CLEARED) return true;
    return false;
}

std::string visual(const std::string& id) {
    const std::string saved = saved_state(id);
    if (saved == CampaignData::VS_CLEARED) return CampaignData::VS_CLEARED;
    if (saved == CampaignData::VS_AVAILABLE || reachable(id)) return CampaignData::VS_AVAILABLE;
    return CampaignData::VS_LOCKED;
}

void open_node(const std::string& id) {
    if (SaveService* save = SaveService::instance()) save->set_node_state(id, CampaignData::VS_AVAILABLE);
}

}  // namespace

void CampaignData::load_graph() {
    if (graph().loaded || graph().failed) return;
    const std::string downloaded = engine::Paths::user_path(GRAPH_FILE);
    for (const std::string& path : {downloaded, engine::Paths::data_path(GRAPH_FILE)}) {
        if (path == downloaded && engine::Files::is_file(path) && download_is_stale()) continue;
        if (auto root = read_copy(path)) {
            install(*root);
            return;
        }
    }
    graph() = Graph{};
    graph().failed = true;
    engine::Log::error("CampaignData: no valid campaign graph; map remains unavailable");
}

void CampaignData::invalidate_cache() { graph() = Graph{}; }

bool CampaignData::is_loaded() { return graph().loaded; }

std::optional<JsonValue> CampaignData::validate_bytes(std::string_view bytes) {
    return CampaignGraphValidator::validate_bytes(bytes);
}

CampaignData::Ids CampaignData::node_ids() {
    load_graph();
    return graph().order;
}

JsonValue CampaignData::node(const std::string& id) {
    load_graph();
    return find(id);
}

std::string CampaignData::city_name(const std::string& id) {
    load_graph();
    return localized(find(id), "city", id);
}

std::string CampaignData::province_name(const std::string& id) {
    load_graph();
    return localized(find(id), "province", "");
}

std::string CampaignData::landmark_text(const std::string& id) {
    load_graph();
    return localized(find(id), "landmark", "");
}

std::string CampaignData::node_type(const std::string& id) {
    load_graph();
    return text_field(find(id), "type", TYPE_STORY);
}

std::string CampaignData::level_id(const std::string& id) {
    load_graph();
    return text_field(find(id), "level_id", "");
}

bool CampaignData::has_level(const std::string& id) { return !level_id(id).empty(); }

std::string CampaignData::node_of_level(const std::string& level_id) {
    load_graph();
    if (level_id.empty()) return {};
    for (const std::string& id : graph().order)
        if (text_field(find(id), "level_id", "") == level_id) return id;
    return {};
}

engine::Vector2 CampaignData::node_pos(const std::string& id) {
    load_graph();
    const JsonValue* pos = Json::get_array(find(id), "pos");
    if (!pos || pos->size() < 2) return {0.5f, 0.5f};
    return {static_cast<float>(Json::as_number((*pos)[0]).value_or(0.5)),
            static_cast<float>(Json::as_number((*pos)[1]).value_or(0.5))};
}

CampaignData::Ids CampaignData::children_of(const std::string& id) {
    load_graph();
    return texts_of(Json::get_array(find(id), "connects_to"));
}

CampaignData::Ids CampaignData::parents_of(const std::string& id) {
    load_graph();
    return parents(id);
}

std::string CampaignData::fork_id(const std::string& id) {
    load_graph();
    return text_field(find(id), "fork_id", "");
}

std::string CampaignData::fork_leg(const std::string& id) {
    load_graph();
    return text_field(find(id), "fork_leg", "");
}

JsonValue CampaignData::reward(const std::string& id) {
    load_graph();
    const JsonValue* reward = Json::get_object(find(id), "reward");
    return reward ? *reward : JsonValue::object();
}

CampaignData::Ids CampaignData::beats(const std::string& id) {
    load_graph();
    return texts_of(Json::get_array(find(id), "beats"));
}

int64_t CampaignData::act_of(const std::string& id) {
    load_graph();
    return Economy::act_of_node(find(id));
}

std::string CampaignData::save_state(const std::string& id) { return saved_state(id); }

bool CampaignData::is_reachable(const std::string& id) {
    load_graph();
    return reachable(id);
}

std::string CampaignData::visual_state(const std::string& id) {
    load_graph();
    return visual(id);
}

bool CampaignData::is_current(const std::string& id) {
    SaveService* save = SaveService::instance();
    return save && save->current_node() == id;
}

void CampaignData::ensure_roots_open() {
    load_graph();
    for (const std::string& id : graph().order)
        if (parents(id).empty() && saved_state(id) == VS_LOCKED) open_node(id);
}

void CampaignData::on_node_cleared(const std::string& id) {
    load_graph();
    // A copy: opening a child changes the save, never the graph, but the list is walked whole.
    const Ids children = texts_of(Json::get_array(find(id), "connects_to"));
    for (const std::string& child : children)
        if (saved_state(child) == VS_LOCKED && reachable(child)) open_node(child);
}

CampaignData::Ids CampaignData::selectable_ids() {
    load_graph();
    SaveService* save = SaveService::instance();
    const std::string current = save ? save->current_node() : std::string();
    Ids out;
    for (const std::string& id : graph().order) {
        const std::string state = visual(id);
        if (state == VS_AVAILABLE || id == current ||
            (state == VS_CLEARED && !text_field(find(id), "level_id", "").empty()))
            out.push_back(id);
    }
    return out;
}
