#include "src/campaign/campaign_graph_validator.hpp"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/io/paths.hpp"

using engine::Json;
using engine::JsonValue;

namespace {

// Nodes are objects and links are lists; anything a graph needs sits a few levels down. The
// bound keeps a hostile "[[[[..." download from reaching the parser's recursion.
constexpr int MAX_DEPTH = 64;

bool is_unit_number(const JsonValue& v) {
    if (!v.is_number()) return false;  // a number written as text, a flag or null is refused
    const double d = v.get<double>();
    return std::isfinite(d) && d >= 0.0 && d <= 1.0;
}

// First pass over one node: its own keys, and its id not seen before.
bool node_shape_ok(const JsonValue& node, std::set<std::string>& ids) {
    if (!node.is_object()) return false;
    const auto id_it = node.find("id");
    if (id_it != node.end() && !id_it->is_string()) return false;
    const std::string id = id_it == node.end() ? std::string() : id_it->get<std::string>();
    if (!CampaignGraphValidator::safe_id(id) || !ids.insert(id).second) return false;

    const JsonValue* links = Json::get_array(node, "connects_to");
    const JsonValue* pos = Json::get_array(node, "pos");
    if (!links || !pos) return false;
    if (pos->size() != 2 || !is_unit_number((*pos)[0]) || !is_unit_number((*pos)[1])) return false;

    const auto level_it = node.find("level_id");
    if (level_it == node.end()) return true;
    if (!level_it->is_string()) return false;  // also a present null
    const std::string& level = level_it->get_ref<const std::string&>();
    return level.empty() || CampaignGraphValidator::safe_id(level);
}

// The links of every node as indices; false when one names no node of the file.
bool resolve_links(const JsonValue& nodes, std::vector<std::vector<size_t>>& out) {
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < nodes.size(); ++i) index.emplace(nodes[i]["id"].get<std::string>(), i);
    out.assign(nodes.size(), {});
    for (size_t i = 0; i < nodes.size(); ++i)
        for (const JsonValue& link : nodes[i]["connects_to"]) {
            if (!link.is_string()) return false;
            auto it = index.find(link.get<std::string>());
            if (it == index.end()) return false;
            out[i].push_back(it->second);
        }
    return true;
}

enum class Mark { NEW, ON_PATH, DONE };

// Depth-first from `at`: reaching a node still on the current path closes a cycle. The walk
// is at most MAX_NODES deep.
bool reaches_cycle(size_t at, const std::vector<std::vector<size_t>>& links, std::vector<Mark>& marks) {
    marks[at] = Mark::ON_PATH;
    for (size_t next : links[at]) {
        if (marks[next] == Mark::ON_PATH) return true;
        if (marks[next] == Mark::NEW && reaches_cycle(next, links, marks)) return true;
    }
    marks[at] = Mark::DONE;
    return false;
}

}  // namespace

bool CampaignGraphValidator::safe_id(std::string_view text) { return engine::Paths::is_safe_id(text); }

std::optional<JsonValue> CampaignGraphValidator::validate_bytes(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > MAX_FILE_BYTES) return std::nullopt;
    auto parsed = Json::parse(bytes, {MAX_FILE_BYTES, MAX_DEPTH});
    if (!parsed || !parsed->is_object()) return std::nullopt;
    JsonValue& root = *parsed;

    const JsonValue* nodes = Json::get_array(root, "nodes");
    if (!nodes || nodes->empty() || nodes->size() > MAX_NODES) return std::nullopt;

    std::set<std::string> ids;
    for (const JsonValue& node : *nodes)
        if (!node_shape_ok(node, ids)) return std::nullopt;

    std::vector<std::vector<size_t>> links;
    if (!resolve_links(*nodes, links)) return std::nullopt;

    std::vector<Mark> marks(nodes->size(), Mark::NEW);
    for (size_t i = 0; i < nodes->size(); ++i)
        if (marks[i] == Mark::NEW && reaches_cycle(i, links, marks)) return std::nullopt;
    return std::move(root);
}
