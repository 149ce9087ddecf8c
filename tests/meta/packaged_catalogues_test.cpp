// The catalogues and the campaign graph the game ships: their shapes and their cross
// references, read through the rules that use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/crypto/sha256.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "meta/packaged_data.hpp"
#include "src/meta/economy.hpp"
#include "src/meta/khalat.hpp"
#include "src/meta/perks.hpp"

using engine::Json;
using engine::JsonValue;

namespace {

// The checkout's own packaged data for one test.
class ShippedData {
public:
    // The folder is switched first and the cached catalogues are dropped after, so the next rule
    // that asks reads the shipped files and not what an earlier test left behind.
    ShippedData() : _old(engine::Paths::data_dir()) {
        engine::Paths::set_data_dir(engine::build_paths::source_dir());
        test_support::forget_meta_catalogues();
    }
    // Restoring the folder alone would not do: catalogues read from the shipped files must go too,
    // or a later test with its own fixture data could still see them.
    ~ShippedData() {
        engine::Paths::set_data_dir(_old);
        test_support::forget_meta_catalogues();
    }

private:
    std::string _old;
};

// A file that cannot be parsed marks the test as failed but does not stop it; the caller gets an
// empty object and goes on to its own checks.
JsonValue read_json(const std::string& relative) {
    auto doc = Json::parse_file(engine::Paths::data_path(relative));
    EXPECT_TRUE(doc) << relative << ": " << (doc ? "" : doc.error());
    return doc ? *doc : JsonValue::object();
}

// Without a string under the key the result is empty, so callers catch a missing key and an empty
// text with one check.
std::string text(const JsonValue& o, const char* key) { return Json::get_string(o, key).value_or(""); }

bool has_both_locales(const JsonValue& node, const char* key) {
    const JsonValue* names = Json::get_object(node, key);
    return names && !text(*names, "en").empty() && !text(*names, "fa").empty();
}

// The ten slots fall into tiers of 4, 3, 2 and 1: slot 6 is tier 2, slot 9 is tier 3 and slot 10
// is tier 4.
int slot_tier(int slot) { return slot <= 4 ? 1 : slot <= 7 ? 2 : slot <= 9 ? 3 : 4; }

}  // namespace

TEST(PackagedCatalogues, UpgradeTreesHaveTenNodesInFourTiers) {
    ShippedData shipped;
    for (const auto& [hero, prefix] : Economy::TREE_PREFIX) {
        SCOPED_TRACE(std::string(hero));
        Economy::Ids ids = Economy::tree_node_ids(std::string(hero));
        ASSERT_EQ(ids.size(), 10u);
        std::map<int, int64_t> cheapest, dearest;  // darics by tier
        for (int slot = 1; slot <= Economy::TREE_SLOTS; ++slot) {
            std::string id = std::string(prefix) + std::to_string(slot);
            SCOPED_TRACE(id);
            JsonValue node = Economy::upgrade_node(id);
            ASSERT_FALSE(node.empty());
            EXPECT_EQ(text(node, "hero"), hero);
            EXPECT_FALSE(text(node, "name_key").empty());
            EXPECT_FALSE(text(node, "desc_key").empty());
            EXPECT_FALSE(text(Json::get_object(node, "effect") ? node["effect"] : JsonValue::object(), "verb").empty());
            std::string gate = text(node, "tier_gate");
            EXPECT_NE(std::find(Economy::TIER_GATES.begin(), Economy::TIER_GATES.end(), gate),
                      Economy::TIER_GATES.end());
            int tier = slot_tier(slot);
            // Indexed by tier, so entry 0 is a filler. Tier 1 must have an empty gate, while tiers
            // 2 to 4 each have a fixed one.
            const char* gate_of_tier[] = {"", "", "act0", "act1_boss", "act3_boss"};
            EXPECT_EQ(gate, gate_of_tier[tier]);
            // Prerequisites: nodes of the same tree, one tier lower; the first tier has none.
            const JsonValue* prereq = Json::get_array(node, "prereq");
            ASSERT_TRUE(prereq);
            EXPECT_EQ(prereq->empty(), tier == 1);
            for (const JsonValue& p : *prereq) {
                std::string pid = Json::as_string(p).value_or("");
                // The prefix is a single letter and the slot number follows it. For G6 the rest is
                // 6, which is tier 2, so only a node of tier 3 may name it as a prerequisite.
                ASSERT_EQ(pid.substr(0, 1), prefix) << pid;
                EXPECT_EQ(text(Economy::upgrade_node(pid), "hero"), hero) << pid;
                EXPECT_EQ(slot_tier(std::stoi(pid.substr(1))), tier - 1) << pid;
            }
            Economy::Price price = Economy::price_of(id);
            EXPECT_GT(price.darics, 0);
            // operator[] would put 0 for a tier not seen yet. That is a fair start for the maximum
            // below but would win every minimum, hence the count check.
            cheapest[tier] = cheapest.count(tier) ? std::min(cheapest[tier], price.darics) : price.darics;
            dearest[tier] = std::max(dearest[tier], price.darics);
        }
        // Comparing the cheapest node of a tier with the dearest of the tier below leaves no
        // overlap between their prices.
        for (int tier = 2; tier <= 4; ++tier)
            EXPECT_GT(cheapest[tier], dearest[tier - 1]) << "prices rise by tier " << tier;
    }
}

TEST(PackagedCatalogues, TheTreeSeedCanAffordItsPurchases) {
    ShippedData shipped;
    // The tree seed earns 900 darics and 5 pages and buys G1, G2, G3 and A1.
    int64_t darics = 0, pages = 0;
    for (const char* id : {"G1", "G2", "G3", "A1"}) {
        JsonValue node = Economy::upgrade_node(id);
        // With no prerequisite and no gate the four nodes can be bought in any order, so darics
        // and pages are the only limits left to check.
        EXPECT_TRUE(Json::get_array(node, "prereq") && node["prereq"].empty()) << id;
        EXPECT_EQ(text(node, "tier_gate"), "") << id;
        darics += Economy::price_of(id).darics;
        pages += Economy::price_of(id).pages;
    }
    EXPECT_LE(darics, 900);
    EXPECT_LE(pages, 5);
}

TEST(PackagedCatalogues, PerksNameCountedFeatsAndFitTheScreen) {
    ShippedData shipped;
    Perks::Ids listed = Perks::all_perk_ids();
    EXPECT_GE(listed.size(), 12u);
    EXPECT_LE(listed.size(), 16u);  // two columns of eight
    std::set<std::string> feats_used;
    // The size limits above hold for the listed perks, since those fill the screen; the content
    // checks also cover the deferred ones.
    for (const std::string& id : Perks::all_perk_ids_including_deferred()) {
        SCOPED_TRACE(id);
        JsonValue perk = Perks::perk(id);
        EXPECT_FALSE(text(perk, "name_key").empty());
        EXPECT_FALSE(text(perk, "desc_key").empty());
        int64_t cost = Json::get_int(perk, "slot_cost", 1, 2).value_or(0);
        EXPECT_TRUE(cost == 1 || cost == 2);
        const JsonValue* effect = Json::get_object(perk, "effect");
        EXPECT_TRUE(effect && !text(*effect, "verb").empty());
        const JsonValue* reqs = Json::get_array(perk, "requires");
        ASSERT_TRUE(reqs && !reqs->empty());
        for (const JsonValue& req : *reqs) {
            std::string feat = text(req, "feat_id");
            EXPECT_NE(std::find(Perks::FEATS.begin(), Perks::FEATS.end(), feat), Perks::FEATS.end()) << feat;
            EXPECT_GT(Json::get_int(req, "threshold", 1, 1000000).value_or(0), 0) << feat;
            feats_used.insert(feat);
        }
    }
    // Each feat was checked to be one of Perks::FEATS, so equal sizes mean that none is left
    // without a perk.
    EXPECT_EQ(feats_used.size(), Perks::FEATS.size()) << "every feat the game counts leads to a perk";
}

TEST(PackagedCatalogues, ThePerkSeedUnlocksP3AndP12AndLeavesTheRestPartlyDone) {
    ShippedData shipped;
    // The perk seed's feats: P3 and P12 complete, the rest of its feats short of every perk.
    const std::map<std::string, int64_t> seeded = {{"secrets_found_total", 5},  {"rank_a_or_better_count", 1},
                                                   {"pots_spent_lifetime", 12}, {"sealbearer_kills", 9},
                                                   {"flags_struck_by_hand", 7}, {"civilians_freed_total", 6}};
    // A perk is met when each of its requirements is reached, and reaching a threshold exactly is
    // enough. A feat the seed does not hold fails the perk at once.
    auto met = [&](const std::string& id) {
        JsonValue perk = Perks::perk(id);
        for (const JsonValue& req : perk["requires"]) {
            auto it = seeded.find(text(req, "feat_id"));
            if (it == seeded.end() || it->second < req.value("threshold", int64_t{0})) return false;
        }
        return true;
    };
    EXPECT_TRUE(met("P3"));
    EXPECT_TRUE(met("P12"));
    EXPECT_LE(Perks::slot_cost("P3") + Perks::slot_cost("P12"), 2);  // both worn in the seed's two slots
    // Raising a seed number or lowering a threshold can complete a third perk by accident; this
    // loop catches that.
    for (const std::string& id : Perks::all_perk_ids())
        if (id != "P3" && id != "P12") {
            EXPECT_FALSE(met(id)) << id;
        }
}

TEST(PackagedCatalogues, RobesCoverEveryKindAndRarityAndTheSeedIds) {
    ShippedData shipped;
    std::set<std::string> ids, kinds, rarities;
    for (const JsonValue& it : Khalat::items()) {
        std::string id = text(it, "id");
        EXPECT_TRUE(ids.insert(id).second) << "repeated " << id;
        EXPECT_TRUE(engine::Paths::is_safe_id(id)) << id;
        EXPECT_FALSE(text(it, "name_key").empty()) << id;
        kinds.insert(text(it, "kind"));
        rarities.insert(text(it, "rarity"));
    }
    // Set equality works both ways: a kind without a robe fails, and so does a robe of an unknown
    // kind. The same goes for the rarities below.
    EXPECT_EQ(kinds, (std::set<std::string>(Khalat::KINDS.begin(), Khalat::KINDS.end())));
    EXPECT_EQ(rarities, (std::set<std::string>(Khalat::TIERS.begin(), Khalat::TIERS.end())));
    struct Seeded {
        const char* id;
        const char* kind;
        const char* rarity;
    };
    for (const Seeded& s :
         {Seeded{"trail_saffron_ember", "trail", "camp"}, Seeded{"flag_derafsh_kaviani", "flag", "honored"},
          Seeded{"trail_ash_wake", "trail", "camp"}, Seeded{"flag_lion_and_sun_classic", "flag", "honored"}}) {
        JsonValue it = Khalat::item(s.id);
        EXPECT_EQ(text(it, "kind"), s.kind) << s.id;
        EXPECT_EQ(text(it, "rarity"), s.rarity) << s.id;
    }
    JsonValue catalogue = read_json("data/khalat.json");
    ASSERT_TRUE(Json::get_object(catalogue, "source_weight_variants"));
    // The entries are read from the raw file because source_variant() answers standard for a
    // source it does not find. Each must belong to a known source and give something other than
    // standard, which is what leaving it out would give.
    for (const auto& [source, variant] : catalogue["source_weight_variants"].items()) {
        EXPECT_NE(std::find(Khalat::SOURCES.begin(), Khalat::SOURCES.end(), source), Khalat::SOURCES.end()) << source;
        EXPECT_NE(Khalat::source_variant(source), "standard") << source;
    }
    // The same values are the fallbacks Khalat uses without a catalogue, so a missing file and the
    // shipped one pay alike.
    EXPECT_EQ(Khalat::dupe_conversion(), (JsonValue{{"camp", 50}, {"honored", 150}, {"royal", 400}}));
    EXPECT_EQ(Khalat::pity_max_dry(), 3);
}

TEST(PackagedCatalogues, CampaignGraphIsTwelveNodesOverThreeActs) {
    ShippedData shipped;
    JsonValue graph = read_json("levels/campaign.json");
    const JsonValue* nodes = Json::get_array(graph, "nodes");
    ASSERT_TRUE(nodes);
    ASSERT_EQ(nodes->size(), 12u);
    // The values point into graph, which must therefore stay alive and unchanged to the end of the
    // test.
    std::map<std::string, const JsonValue*> by_id;
    std::set<int64_t> acts;
    for (size_t i = 0; i < nodes->size(); ++i) {
        const JsonValue& n = (*nodes)[i];
        std::string id = text(n, "id");
        SCOPED_TRACE(id);
        // Ids follow the position in the file, from n01 at index 0 to n12 at index 11, so a node
        // cannot be moved without renumbering.
        EXPECT_EQ(id, engine::strfmt("n%02d", static_cast<int>(i + 1)));
        EXPECT_TRUE(by_id.emplace(id, &n).second);
        const JsonValue* pos = Json::get_array(n, "pos");
        ASSERT_TRUE(pos && pos->size() == 2);
        for (const JsonValue& v : *pos) {
            double d = Json::as_number(v).value_or(-1.0);
            EXPECT_TRUE(d >= 0.0 && d <= 1.0);
        }
        EXPECT_TRUE(Json::get_array(n, "connects_to"));
        std::string type = text(n, "type");
        EXPECT_TRUE(type == "story" || type == "optional" || type == "boss") << type;
        // A boss node states its act: the upgrade gates and the slot grants read it.
        if (type == "boss") {
            EXPECT_TRUE(Json::get_int(n, "act", 1, 3)) << "boss without an act";
        }
        acts.insert(Economy::act_of_node(n));
        std::string level = Json::get_string(n, "level_id").value_or("");
        if (!level.empty()) {
            EXPECT_TRUE(engine::Paths::is_safe_id(level));
            EXPECT_TRUE(engine::Files::is_file(engine::Paths::data_path("levels/" + level + ".json"))) << level;
        }
        EXPECT_TRUE(has_both_locales(n, "city"));
        EXPECT_TRUE(has_both_locales(n, "province"));
        EXPECT_TRUE(has_both_locales(n, "landmark"));
        const JsonValue* reward = Json::get_object(n, "reward");
        ASSERT_TRUE(reward);
        // Without daric_high the right side is -2, which is below a real low and also below the -1
        // of a missing one, so the check fails.
        EXPECT_LE(Json::get_int(*reward, "daric_low", 0, 100000).value_or(-1),
                  Json::get_int(*reward, "daric_high", 0, 100000).value_or(-2));
        const std::set<std::string> known_beats = {"anvil", "sweep", "cover", "pivot", "squeeze"};
        const JsonValue* beats = Json::get_array(n, "beats");
        ASSERT_TRUE(beats && !beats->empty());
        for (const JsonValue& b : *beats) EXPECT_TRUE(known_beats.count(Json::as_string(b).value_or(""))) << b;
    }
    EXPECT_EQ(acts, (std::set<int64_t>{1, 2, 3}));
    EXPECT_EQ(text(*by_id.at("n01"), "level_id"), "mission1");

    // Links name nodes of the file and form no cycle.
    std::map<std::string, int> mark;  // 1 on the current path, 2 finished
    // A depth-first walk. Reaching a node marked 1 means the path has come back to itself, which
    // is a cycle; a node marked 2 was walked to its end, so legs that rejoin are not taken for
    // one. After a cycle the nodes on the path keep their 1, and later calls fail on them too, so
    // one cycle can be reported under several ids.
    std::function<bool(const std::string&)> acyclic = [&](const std::string& id) {
        if (mark[id] == 1) return false;
        if (mark[id] == 2) return true;
        mark[id] = 1;
        for (const JsonValue& to : (*by_id.at(id))["connects_to"]) {
            std::string child = Json::as_string(to).value_or("");
            if (!by_id.count(child)) {
                ADD_FAILURE() << id << " links to unknown " << child;
                // Going on into an unknown child would make by_id.at() throw, so it is reported
                // and skipped.
                continue;
            }
            if (!acyclic(child)) return false;
        }
        mark[id] = 2;
        return true;
    };
    for (const auto& [id, node] : by_id) EXPECT_TRUE(acyclic(id)) << "cycle through " << id;

    // Every fork has at least two legs, and they meet again further on.
    std::map<std::string, std::vector<std::string>> legs;
    for (const auto& [id, node] : by_id)
        if (!text(*node, "fork_leg").empty()) legs[text(*node, "fork_id")].push_back(id);
    EXPECT_GE(legs.size(), 1u);
    // Collects the nodes that can be reached by links from id. Inserting before the recursion lets
    // each node be expanded once, so paths that meet again are not walked twice.
    std::function<void(const std::string&, std::set<std::string>&)> reach = [&](const std::string& id,
                                                                                std::set<std::string>& seen) {
        for (const JsonValue& to : (*by_id.at(id))["connects_to"])
            if (seen.insert(to.get<std::string>()).second) reach(to.get<std::string>(), seen);
    };
    for (const auto& [fork, ids] : legs) {
        SCOPED_TRACE(fork);
        ASSERT_GE(ids.size(), 2u);
        std::set<std::string> first, second, common;
        reach(ids[0], first);
        reach(ids[1], second);
        // std::set_intersection needs both ranges sorted, which std::set gives. One shared node is
        // enough: if legs n02 and n03 both linked to n04, common would hold n04 and what follows
        // it.
        std::set_intersection(first.begin(), first.end(), second.begin(), second.end(),
                              std::inserter(common, common.end()));
        EXPECT_FALSE(common.empty()) << "the legs never rejoin";
    }

    // The upgrade gates find a boss of acts 1 and 3 in the packaged graph.
    EXPECT_FALSE(Economy::boss_node_ids(1).empty());
    // The trees use the gates act1_boss and act3_boss, so act 2 is not asked for a boss here.
    EXPECT_FALSE(Economy::boss_node_ids(3).empty());
}

TEST(PackagedCatalogues, ManifestHashesTheCampaignGraph) {
    ShippedData shipped;
    // The raw bytes are hashed, not the parsed graph, so even a change of spacing alters the hash
    // and the manifest has to be written again.
    auto bytes = engine::Files::read_all(engine::Paths::data_path("levels/campaign.json"), 1 << 20);
    ASSERT_TRUE(bytes);
    JsonValue manifest = read_json("levels/manifest.json");
    const JsonValue* campaign = Json::get_object(manifest, "campaign");
    ASSERT_TRUE(campaign) << "run level_tool after changing levels/campaign.json";
    EXPECT_EQ(text(*campaign, "hash"), engine::Sha256::hex(*bytes))
        << "run level_tool after changing levels/campaign.json";
}

TEST(PackagedCatalogues, RosterRowsAreTheRescueIdsOfTheirNodes) {
    ShippedData shipped;
    JsonValue roster = read_json("data/freed.json");
    JsonValue graph = read_json("levels/campaign.json");
    std::map<std::string, std::string> level_of;
    // A node without a level maps to an empty string, which the jail check below uses to skip it.
    for (const JsonValue& n : graph["nodes"]) level_of[text(n, "id")] = text(n, "level_id");
    const JsonValue* labels = Json::get_object(roster, "craft_label_keys");
    ASSERT_TRUE(labels);
    const JsonValue* civilians = Json::get_array(roster, "civilians");
    ASSERT_TRUE(civilians);
    EXPECT_GE(civilians->size(), 15u);  // the roster seed frees the first fifteen
    std::set<std::string> ids;
    std::map<std::string, std::vector<std::string>> crafts_by_node;  // in index order
    for (const JsonValue& c : *civilians) {
        std::string id = text(c, "id");
        SCOPED_TRACE(id);
        EXPECT_TRUE(ids.insert(id).second) << "repeated";
        EXPECT_FALSE(text(c, "name_key").empty());
        EXPECT_FALSE(text(c, "bio_key").empty());
        EXPECT_FALSE(text(*labels, text(c, "craft").c_str()).empty());
        // "<node>:<craft>:<index>", the index counting the jails of the node's level in order.
        size_t a = id.find(':'), b = id.rfind(':');
        // With an id such as n01:x:2 the first colon is at 3 and the last at 5, giving node n01,
        // craft x and index 2. Requiring b > a rejects an id with a single colon, where both
        // searches find the same one.
        ASSERT_TRUE(a != std::string::npos && b > a);
        std::string node = id.substr(0, a);
        EXPECT_EQ(text(c, "mission"), node);
        EXPECT_TRUE(level_of.count(node)) << "no such campaign node";
        EXPECT_EQ(id.substr(a + 1, b - a - 1), text(c, "craft"));
        // The number of rows already seen for the node is the expected index, so indexes run from
        // 0 without gaps in file order. The row is added after the check for that reason.
        EXPECT_EQ(id.substr(b + 1), std::to_string(crafts_by_node[node].size()));
        crafts_by_node[node].push_back(text(c, "craft"));
    }
    // Where the node's level exists, its rows are its jails' crafts, left to right.
    for (const auto& [node, crafts] : crafts_by_node) {
        if (level_of[node].empty()) continue;
        SCOPED_TRACE(node);
        JsonValue level = read_json("levels/" + level_of[node] + ".json");
        std::vector<std::string> jails;
        for (const JsonValue& j : level["jails"]) jails.push_back(text(j, "craft"));
        // Whole lists are compared, so a jail added, removed or moved in the level needs the same
        // change in the roster.
        EXPECT_EQ(crafts, jails);
    }
    const JsonValue* milestones = Json::get_array(roster, "milestones");
    ASSERT_TRUE(milestones && !milestones->empty());
    std::set<std::string> milestone_ids;
    // Starting at 0 makes a missing count, which also reads as 0, fail even on the first
    // milestone.
    int64_t last = 0;
    for (const JsonValue& m : *milestones) {
        EXPECT_TRUE(milestone_ids.insert(text(m, "id")).second);
        int64_t count = Json::get_int(m, "count", 1, 100000).value_or(0);
        EXPECT_GT(count, last) << "milestones in rising order";
        EXPECT_LE(count, static_cast<int64_t>(civilians->size())) << "reachable";
        EXPECT_GT(Json::get_int(m, "darics", 1, 100000).value_or(0), 0);
        last = count;
    }
}
