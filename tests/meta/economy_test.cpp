#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "meta/packaged_data.hpp"
#include "src/meta/economy.hpp"

using engine::JsonValue;
using engine::LogCapture;

namespace {

JsonValue upgrade(const char* id, const char* hero, JsonValue extra = JsonValue::object()) {
    JsonValue n = {{"id", id}, {"hero", hero}};
    n.update(extra);
    return n;
}

}  // namespace

TEST(Economy, GradeForScore) {
    struct Row {
        int64_t score;
        const char* grade;
    };
    const Row rows[] = {{25000, "S"}, {20000, "S"}, {19999, "A"}, {15000, "A"}, {14999, "B"},
                        {11000, "B"}, {10999, "C"}, {0, "C"},     {-5, "C"}};
    for (const Row& r : rows) EXPECT_EQ(Economy::grade_for_score(r.score), r.grade) << r.score;
}

TEST(Economy, UpgradeCatalogueRecordsPricesAndTreeOrder) {
    test_support::PackagedData data;
    data.put("data/upgrades.json",
             JsonValue{{"nodes", JsonValue::array({
                                     upgrade("G2", "gordafarid", {{"cost_darics", 100}, {"cost_pages", 2}}),
                                     upgrade("A1", "arda", {{"cost_darics", 80}}),
                                     "not a node",
                                     {{"hero", "arda"}},
                                     upgrade("", "arda"),
                                     upgrade("G1", "gordafarid"),
                                     upgrade("G2", "gordafarid", {{"cost_darics", 150}}),  // replaces the first G2
                                 })}});
    EXPECT_EQ(Economy::tree_node_ids("gordafarid"), (Economy::Ids{"G2", "G1"}));
    EXPECT_EQ(Economy::tree_node_ids("arda"), (Economy::Ids{"A1"}));
    EXPECT_EQ(Economy::price_of("G2"), (Economy::Price{150, 0}));
    EXPECT_EQ(Economy::price_of("A1"), (Economy::Price{80, 0}));
    EXPECT_EQ(Economy::price_of("G1"), (Economy::Price{0, 0}));
    EXPECT_EQ(Economy::upgrade_node("A1")["hero"], "arda");
    EXPECT_TRUE(Economy::upgrade_node("A9").empty());
}

TEST(Economy, ActOfANodeCountsAMissingActAsOne) {
    struct Row {
        const char* name;
        JsonValue node;
        int64_t act;
    };
    const Row rows[] = {
        {"explicit", {{"act", 3}}, 3},
        {"missing", JsonValue::object(), 1},
        {"not a number", {{"act", "2"}}, 1},
        {"a real is cut", {{"act", 2.0}}, 2},
    };
    for (const Row& r : rows) EXPECT_EQ(Economy::act_of_node(r.node), r.act) << r.name;
}

TEST(Economy, BossNodesComeFromThePackagedGraphByAct) {
    test_support::PackagedData data;
    data.put("levels/campaign.json",
             JsonValue{{"nodes", JsonValue::array({
                                     {{"id", "a"}, {"type", "boss"}, {"act", 1}},
                                     {{"id", "b"}, {"type", "boss"}},  // no act: act 1, as on the map
                                     {{"id", "c"}, {"type", "story"}, {"act", 3}},
                                     {{"id", "d"}, {"type", "boss"}, {"act", 3}},
                                     7,
                                 })}});
    EXPECT_EQ(Economy::boss_node_ids(1), (Economy::Ids{"a", "b"}));
    EXPECT_EQ(Economy::boss_node_ids(3), (Economy::Ids{"d"}));
    EXPECT_TRUE(Economy::boss_node_ids(0).empty());
}

TEST(Economy, ADamagedGraphGivesNoBossNodesSilently) {
    for (const char* text : {"", "{", "[]"}) {
        SCOPED_TRACE(text);
        test_support::PackagedData data;
        if (*text) data.put("levels/campaign.json", std::string(text));
        LogCapture log;
        EXPECT_TRUE(Economy::boss_node_ids(1).empty());
        EXPECT_TRUE(log.lines().empty());
    }
}
