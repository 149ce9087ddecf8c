#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "meta/packaged_data.hpp"
#include "src/meta/perks.hpp"

using engine::JsonValue;
using engine::LogCapture;

TEST(Perks, ListLeavesOutDeferredPerksAndEntriesWithoutId) {
    test_support::PackagedData data;
    data.put("data/perks.json", JsonValue{{"perks", JsonValue::array({
                                                        {{"id", "P1"}},
                                                        {{"id", "P2"}, {"deferred", true}},
                                                        {{"name_key", "NO_ID"}},
                                                        3,
                                                        {{"id", "P3"}, {"deferred", false}},
                                                    })}});
    EXPECT_EQ(Perks::all_perk_ids(), (Perks::Ids{"P1", "P3"}));
    EXPECT_EQ(Perks::all_perk_ids_including_deferred(), (Perks::Ids{"P1", "P2", "P3"}));
    EXPECT_EQ(Perks::perk("P2")["deferred"], true);
}

// No worn perk is free: a cost below 1 counts as 1, so the equip budget and the save's
// limit of one worn perk per slot always agree.
TEST(Perks, SlotCostIsAtLeastOne) {
    test_support::PackagedData data;
    data.put("data/perks.json", JsonValue{{"perks", JsonValue::array({
                                                        {{"id", "absent"}},
                                                        {{"id", "two"}, {"slot_cost", 2}},
                                                        {{"id", "zero"}, {"slot_cost", 0}},
                                                        {{"id", "negative"}, {"slot_cost", -3}},
                                                        {{"id", "text"}, {"slot_cost", "2"}},
                                                    })}});
    struct Row {
        const char* id;
        int64_t cost;
    };
    const Row rows[] = {{"absent", 1}, {"two", 2}, {"zero", 1}, {"negative", 1}, {"text", 1}, {"unknown", 1}};
    for (const Row& r : rows) EXPECT_EQ(Perks::slot_cost(r.id), r.cost) << r.id;
}
