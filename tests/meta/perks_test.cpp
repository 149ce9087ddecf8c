/*
 * Checks how Perks reads data/perks.json and how it unlocks, equips and grants slots against the
 * save. The first two tests need only a packaged data folder, while the fixture tests also work on
 * save() and on the marks and unlocked lists that come with MetaFixture. Control runs from bumped
 * feats through an unlock check to equipping within the slot budget. The rows of a table share one
 * save, so each loop sets or wipes the state it depends on before it acts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "meta/meta_fixture.hpp"
#include "meta/packaged_data.hpp"
#include "src/meta/perks.hpp"

using engine::JsonValue;
using engine::LogCapture;

TEST(Perks, ListLeavesOutDeferredPerksAndEntriesWithoutId) {
    test_support::PackagedData data;
    // The bare 3 and the object without an id have to be skipped without losing P3, which comes
    // after them. A deferred of false counts the same as leaving the key out.
    data.put("data/perks.json",
             JsonValue{{"perks",
                        JsonValue::array({
                            {{"id", "P1"}},
                            {{"id", "P2"}, {"deferred", true}},
                            {{"name_key", "NO_ID"}},
                            3,
                            {{"id", "P3"}, {"deferred", false}},
                        })}});
    EXPECT_EQ(Perks::all_perk_ids(), (Perks::Ids{"P1", "P3"}));
    EXPECT_EQ(Perks::all_perk_ids_including_deferred(), (Perks::Ids{"P1", "P2", "P3"}));
    // A lookup by id still finds a deferred perk, since only the shorter list hides it.
    EXPECT_EQ(Perks::perk("P2")["deferred"], true);
}

// No worn perk is free: a cost below 1 counts as 1, so the equip budget and the save's
// limit of one worn perk per slot always agree.
TEST(Perks, SlotCostIsAtLeastOne) {
    test_support::PackagedData data;
    data.put("data/perks.json",
             JsonValue{{"perks",
                        JsonValue::array({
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
    // The text "2" is not converted to a number, and an id that the catalogue lacks costs 1 as
    // well.
    const Row rows[] = {{"absent", 1}, {"two", 2}, {"zero", 1}, {"negative", 1}, {"text", 1}, {"unknown", 1}};
    for (const Row& r : rows) EXPECT_EQ(Perks::slot_cost(r.id), r.cost) << r.id;
}

namespace {

// Builds a requires list: needs({{"rank_s_count", 1}}) gives [{"feat_id": "rank_s_count",
// "threshold": 1}].
JsonValue needs(std::initializer_list<std::pair<const char*, int>> feats) {
    JsonValue list = JsonValue::array();
    for (const auto& [feat, threshold] : feats) list.push_back({{"feat_id", feat}, {"threshold", threshold}});
    return list;
}

}  // namespace

// Sets up a catalogue in which seeker and two_feats have thresholds to reach, free, big and zero
// ask for nothing, later is deferred, and the bad_ entries have a requires value of the wrong
// shape. The order of the entries matters, because the unlock check is expected to report ids in
// catalogue order.
class PerksWithSave : public MetaFixture {
protected:
    void SetUp() override {
        MetaFixture::SetUp();
        // The catalogue has to be written before a test makes its first Perks call, because Perks
        // keeps what it has read in a cache.
        data->put(
            "data/perks.json",
            JsonValue{{"perks",
                       JsonValue::array({
                           {{"id", "seeker"},
                            {"requires", needs({{"secrets_found_total", 5}})},
                            {"effect", {{"verb", "secret_hint"}}}},
                           {{"id", "free"}, {"effect", {{"verb", "rank_seal"}, {"mult", 1.1}}}},
                           {{"id", "later"}, {"deferred", true}},
                           {{"id", "big"}, {"slot_cost", 2}, {"effect", {{"verb", "secret_hint"}, {"radius", 3}}}},
                           {{"id", "zero"}, {"slot_cost", 0}},
                           {{"id", "two_feats"}, {"requires", needs({{"rank_s_count", 1}, {"deathless_missions", 2}})}},
                           {{"id", "no_threshold"}, {"requires", {{{"feat_id", "sagaris_kills"}}}}},
                           {{"id", "bad_list"}, {"requires", "secrets_found_total"}},
                           {{"id", "bad_entry"}, {"requires", {7}}},
                       })}});
    }

public:
    // Unlocked perks, and the slots, without going through the feats.
    void own(std::initializer_list<const char*> ids, int64_t slots) {
        for (const char* id : ids) save().unlock_perk(id);
        save().set_perk_slots(slots);
    }
};

TEST_F(PerksWithSave, UnlocksAtTheThresholdOnceAndOnlyAtTheCheck) {
    // Four of the five secrets that seeker asks for, so the first check must leave it out.
    Perks::bump_feat("secrets_found_total", 4);
    // Empty requirements (and a threshold left out) are met at once.
    EXPECT_EQ(Perks::check_all_unlocks(), (Perks::Ids{"free", "big", "zero", "no_threshold"}));
    // Without an amount the bump adds 1 and returns the new total, 4 + 1 = 5.
    EXPECT_EQ(Perks::bump_feat("secrets_found_total"), 5);
    EXPECT_FALSE(save().perk_unlocked("seeker"));  // a bump alone unlocks nothing
    EXPECT_EQ(Perks::check_all_unlocks(), (Perks::Ids{"seeker"}));
    // A check reports new unlocks only, so repeating it gives an empty list.
    EXPECT_TRUE(Perks::check_all_unlocks().empty());
    // Both checks add to this list in order, and no id may appear twice.
    EXPECT_EQ(unlocked, (Perks::Ids{"free", "big", "zero", "no_threshold", "seeker"}));
    EXPECT_FALSE(save().perk_unlocked("later"));  // deferred: never by the check
    EXPECT_EQ(Perks::feat_progress("secrets_found_total"), 5);
    EXPECT_EQ(Perks::feat_progress("never_bumped"), 0);
}

TEST_F(PerksWithSave, RequirementsAreAllMetOrNone) {
    struct Row {
        const char* perk;
        std::vector<std::pair<const char*, int>> bumps;
        bool met;
    };
    // A malformed requirement counts as not met, not as absent: bad_list stays locked even with 9
    // secrets, although its text names that very feat.
    const Row rows[] = {
        {"free", {}, true},
        {"seeker", {{"secrets_found_total", 4}}, false},
        {"seeker", {{"secrets_found_total", 6}}, true},
        {"two_feats", {{"rank_s_count", 1}}, false},
        {"two_feats", {{"rank_s_count", 1}, {"deathless_missions", 2}}, true},
        {"no_threshold", {}, true},
        {"bad_list", {{"secrets_found_total", 9}}, false},
        {"bad_entry", {}, false},
        {"unknown", {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.perk);
        // Feats and unlocks live in the save, so the wipe keeps the bumps of one row from counting
        // toward the next.
        save().wipe();
        for (const auto& [feat, by] : r.bumps) Perks::bump_feat(feat, by);
        EXPECT_EQ(Perks::meets_requirements(r.perk), r.met);
        EXPECT_EQ(Perks::check_and_unlock(r.perk), r.met);
        EXPECT_FALSE(Perks::check_and_unlock(r.perk));  // already unlocked, or still not met
    }
}

TEST_F(PerksWithSave, EquipKeepsWithinTheSlotBudget) {
    struct Row {
        const char* name;
        int64_t slots;
        std::vector<const char*> worn;  // equipped first, in order
        const char* perk;
        bool fits;
        Perks::Ids after;
    };
    // The summed costs are held against the slots: big at 2 and free at 1 fill three, so seeker at
    // 1 is turned away. Equipping a perk that is already worn answers true and takes no further
    // slot.
    const Row rows[] = {
        {"one slot, cost 1", 1, {}, "free", true, {"free"}},
        {"one slot taken", 1, {"free"}, "seeker", false, {"free"}},
        {"three slots: 2 and 1", 3, {"big"}, "free", true, {"big", "free"}},
        {"three slots: a third does not fit", 3, {"big", "free"}, "seeker", false, {"big", "free"}},
        {"cost 2 into one slot", 1, {}, "big", false, {}},
        {"cost 2 fills two slots", 2, {}, "big", true, {"big"}},
        {"already worn", 1, {"free"}, "free", true, {"free"}},
        {"locked", 3, {}, "two_feats", false, {}},
        {"a cost of 0 counts as 1", 1, {"free"}, "zero", false, {"free"}},
        {"a cost of 0 fits a free slot", 2, {"free"}, "zero", true, {"free", "zero"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        save().wipe();
        // Three slots are enough for the largest worn list, big and free. The row's own slot count
        // is set only after those are on, just before the equip under test.
        own({"free", "seeker", "big", "zero"}, 3);
        for (const char* id : r.worn) ASSERT_TRUE(Perks::equip(id));
        save().set_perk_slots(r.slots);
        // Setting up the row leaves marks too, and they must not be counted as writes of the equip
        // below.
        marks.clear();
        EXPECT_EQ(Perks::equip(r.perk), r.fits);
        EXPECT_EQ(save().equipped_perks(), r.after);  // the save keeps what equip answered
        bool stored = std::count(marks.begin(), marks.end(), SaveService::PERKS) > 0;
        // The worn list must have grown for a write to be expected. In the "already worn" row
        // equip answers true, but 1 > 1 is false, so no mark may appear.
        EXPECT_EQ(stored, r.fits && r.after.size() > r.worn.size()) << "writes only a change";
    }
}

TEST_F(PerksWithSave, UnequipWritesOnlyWhenThePerkWasWorn) {
    own({"free", "seeker"}, 2);
    ASSERT_TRUE(Perks::equip("free"));
    ASSERT_TRUE(Perks::equip("seeker"));
    marks.clear();
    // The perk named here is not worn, so the save must stay unmarked.
    Perks::unequip("big");
    EXPECT_TRUE(marks.empty());
    Perks::unequip("free");
    EXPECT_EQ(save().equipped_perks(), (Perks::Ids{"seeker"}));
    EXPECT_EQ(marks, (std::vector<std::string>{SaveService::PERKS}));
}

TEST_F(PerksWithSave, SlotsGrowByActAndNeverShrink) {
    struct Row {
        int64_t slots;
        int64_t act;
        int64_t after;
    };
    // Act 1 raises the slots to at least 2, and acts 3 and 4 raise them to 3 in one step, even
    // from 1. Act 2 grants nothing, not even a missed second slot, and neither do 0 or a negative
    // act.
    const Row rows[] = {{1, 1, 2}, {3, 1, 3},  {2, 1, 2}, {1, 2, 1}, {2, 2, 2},
                        {1, 0, 1}, {1, -1, 1}, {1, 3, 3}, {2, 4, 3}, {3, 3, 3}};
    for (const Row& r : rows) {
        save().set_perk_slots(r.slots);
        Perks::maybe_grant_slot(r.act);
        EXPECT_EQ(save().perk_slots(), r.after) << r.slots << " slots, act " << r.act;
    }
}

TEST_F(PerksWithSave, EffectBonusesGatherTheWornPerksByVerb) {
    // The costs are 2 and 1, so three slots are the least that hold both perks.
    own({"big", "free"}, 3);
    ASSERT_TRUE(Perks::equip("big"));
    ASSERT_TRUE(Perks::equip("free"));
    // Each verb maps to a list of effect objects, and each object gains the perk's id as perk_id.
    // The extra pair of braces makes the one-entry list.
    EXPECT_EQ(Perks::effect_bonuses(),
              (JsonValue{{"secret_hint", {{{"verb", "secret_hint"}, {"radius", 3}, {"perk_id", "big"}}}},
                         {"rank_seal", {{{"verb", "rank_seal"}, {"mult", 1.1}, {"perk_id", "free"}}}}}));
}
