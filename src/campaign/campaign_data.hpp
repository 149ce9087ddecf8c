#pragma once
// CampaignData: the one model of the campaign graph for the whole game. Static operations over
// a cache that lives for the process: the graph file is read on first use (the downloaded copy
// in the per-user "levels/" folder when it validates, else the packaged one), and every later
// question about a node is answered from the tables built then. Node states come from the
// save: a node is "cleared" or "available" as saved, else "available" when it has no parents
// or a parent is cleared, else "locked". The writers only move states forward.
//
// With no valid copy at all, every access answers empty (no ids, defaults), reads both files
// again and logs "CampaignData: no valid campaign graph; map remains unavailable" once.
// Game thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/io/json.hpp"
#include "src/campaign/campaign_graph_validator.hpp"

class CampaignData {
public:
    using JsonValue = engine::JsonValue;
    using Ids = std::vector<std::string>;

    static constexpr const char* TYPE_STORY = "story";
    static constexpr const char* TYPE_OPTIONAL = "optional";
    static constexpr const char* TYPE_BOSS = "boss";
    static constexpr const char* VS_LOCKED = "locked";
    static constexpr const char* VS_AVAILABLE = "available";
    static constexpr const char* VS_CLEARED = "cleared";
    static constexpr uint64_t MAX_FILE_BYTES = CampaignGraphValidator::MAX_FILE_BYTES;
    // Relative to the per-user folder (the downloaded copy) and to the packaged data.
    static constexpr const char* GRAPH_FILE = "levels/campaign.json";

    // Loading. load_graph does nothing while a graph is installed, nor after a try that found
    // no valid copy (that failure is logged once and remembered); invalidate_cache forgets
    // either, so the next access reads the files again (after the updater stored a new copy).
    static void load_graph();
    static void invalidate_cache();
    static bool is_loaded();
    static std::optional<JsonValue> validate_bytes(std::string_view bytes);

    // Accessors. Each loads the graph first; an id the graph lacks reads as an empty node.
    static Ids node_ids();                         // file order
    static JsonValue node(const std::string& id);  // as parsed, every key; {} when absent
    // The text for the current locale ("fa" or "en"), else the "en" text, else the id itself
    // (the city) or "" (province, landmark).
    static std::string city_name(const std::string& id);
    static std::string province_name(const std::string& id);
    static std::string landmark_text(const std::string& id);
    static std::string node_type(const std::string& id);  // "story" when absent
    static std::string level_id(const std::string& id);   // "" for a node without a mission
    static bool has_level(const std::string& id);
    // The first node in file order whose mission is `level_id`; "" when none plays it.
    static std::string node_of_level(const std::string& level_id);
    // Fractions of the map's world; (0.5, 0.5) when "pos" is missing or short.
    static engine::Vector2 node_pos(const std::string& id);
    static Ids children_of(const std::string& id);  // "connects_to", in link order
    static Ids parents_of(const std::string& id);   // the nodes linking to it, in file order
    static std::string fork_id(const std::string& id);
    static std::string fork_leg(const std::string& id);
    static JsonValue reward(const std::string& id);  // {} when absent
    static Ids beats(const std::string& id);         // the beat words, [] when absent
    static int64_t act_of(const std::string& id);    // by Economy::act_of_node: 1 when absent

    // States.
    static std::string save_state(const std::string& id);  // the saved "state", "locked" by default
    static bool is_reachable(const std::string& id);
    static std::string visual_state(const std::string& id);
    static bool is_current(const std::string& id);
    // Saves every locked root "available", in file order (the map, each time it opens).
    static void ensure_roots_open();
    // Saves every locked child of the node that is now reachable "available", in link order
    // (the settlement, after the payout saved the node "cleared").
    static void on_node_cleared(const std::string& id);
    // In file order: available nodes, the current node, and cleared nodes with a level.
    static Ids selectable_ids();
};
