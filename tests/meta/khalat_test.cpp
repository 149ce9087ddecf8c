/*
 * Rolls robes from small catalogues and checks the returned records, the progress left in the
 * store and what the event bus announced. A test that needs a catalogue first puts its own
 * data/khalat.json in place, then fills a store with owned robes or a dry streak, and then rolls a
 * list of sources with a fixed seed. Each source sees what the ones before it granted or counted,
 * so the order of the sources matters. The last test passes no store and finds the same effects in
 * the save.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "meta/meta_fixture.hpp"
#include "meta/packaged_data.hpp"
#include "services/events.hpp"
#include "src/meta/khalat.hpp"

using engine::JsonValue;
using engine::LogCapture;
using Record = Khalat::DropRecord;

namespace {

// The progress a roll reads and changes, in memory.
class FakeStore : public Khalat::Store {
public:
    std::map<std::string, std::string> owned;  // robe -> rarity
    int64_t darics = 0;
    JsonValue stats = JsonValue::object();
    // Lets a test tell a value written back unchanged from no write at all.
    int set_stat_calls = 0;

    bool has_cosmetic(const std::string& id) const override { return owned.count(id) > 0; }
    bool grant_cosmetic(const std::string& id, const std::string& rarity) override {
        // emplace leaves an existing entry alone and reports false, so a second grant of a robe is
        // refused and its first rarity stays.
        return owned.emplace(id, rarity).second;
    }
    void earn_darics(int64_t n) override {
        if (n > 0) darics += n;
    }
    JsonValue stat(const std::string& key, const JsonValue& def) const override {
        return stats.contains(key) ? stats[key] : def;
    }
    void set_stat(const std::string& key, const JsonValue& value) override {
        stats[key] = value;
        ++set_stat_calls;
    }
    // The fallback of -1 keeps a roll that never wrote the streak apart from one that wrote 0.
    int64_t streak() const { return stats.value(Khalat::PITY_STAT_KEY, int64_t{-1}); }
};

JsonValue robe(const char* id, const char* kind, const char* rarity) {
    return {{"id", id}, {"kind", kind}, {"rarity", rarity}, {"name_key", std::string("UI_") + id}};
}

// Two robes of each tier.
JsonValue six_robes() {
    return JsonValue::array({robe("c1", "trail", "camp"), robe("c2", "flag", "camp"),
                             robe("h1", "hud_theme", "honored"), robe("h2", "title_frame", "honored"),
                             robe("r1", "hero_skin", "royal"), robe("r2", "companion_skin", "royal")});
}

// Every source rolls camp.
JsonValue camp_only() { return {{"camp", 1.0}, {"honored", 0.0}, {"royal", 0.0}}; }

struct Heard {
    std::vector<std::pair<std::string, std::string>> dropped;
    std::vector<std::pair<int, JsonValue>> awarded;
};

// The handlers keep a reference to heard, so it must outlive every event sent on this bus.
void listen(Events& events, Heard& heard) {
    events.khalat_dropped.connect(
        [&heard](std::string id, std::string rarity) { heard.dropped.emplace_back(id, rarity); });
    events.darics_awarded.connect(
        [&heard](int amount, JsonValue breakdown) { heard.awarded.emplace_back(amount, breakdown); });
}

}  // namespace

TEST(Khalat, CatalogueReadsItsFieldsAndDefaults) {
    test_support::PackagedData data;
    data.put("data/khalat.json",
             JsonValue{{"items", JsonValue::array({robe("c1", "trail", "camp"), 7, robe("c1", "flag", "royal")})},
                       {"rarity_weights", {{"royal", 0.5}}},
                       {"dupe_conversion_darics", {{"camp", 10}}},
                       {"pity_max_dry_sources", 5},
                       {"source_weight_variants", {{"tally_rank_s", "royal_doubled"}}}});
    EXPECT_EQ(Khalat::items().size(), 2u);           // the entry that is no object is left out
    EXPECT_EQ(Khalat::item("c1")["kind"], "trail");  // the first of an id
    EXPECT_TRUE(Khalat::item("zz").empty());
    // Weights merge tier by tier with the defaults and are not rescaled: only royal is given here,
    // so the sum is 1.45.
    EXPECT_EQ(Khalat::rarity_weights(), (JsonValue{{"camp", 0.7}, {"honored", 0.25}, {"royal", 0.5}}));
    // Unlike the weights, the conversion table is replaced as a whole, so honored and royal have
    // no entry and their duplicates would pay 0.
    EXPECT_EQ(Khalat::dupe_conversion(), (JsonValue{{"camp", 10}}));
    EXPECT_EQ(Khalat::pity_max_dry(), 5);
    EXPECT_EQ(Khalat::source_variant("tally_rank_s"), "royal_doubled");
    EXPECT_EQ(Khalat::source_variant("all_souls"), "standard");
}

TEST(Khalat, TierSharesByVariant) {
    using Shares = std::vector<Khalat::TierShare>;
    struct Row {
        const char* name;
        JsonValue weights;
        const char* variant;
        Shares shares;
    };
    const JsonValue zero = {{"camp", 0}, {"honored", 0}, {"royal", 0}};
    // honored_or_better drops camp and divides by what is left, 0.25 + 0.05 = 0.3. royal_doubled
    // counts royal as 0.1 and divides by 0.7 + 0.25 + 0.1 = 1.05. With no weight at all there is
    // nothing to divide by: the standard shares stay 0, and honored_or_better gives honored the
    // whole share.
    const Row rows[] = {
        {"standard", {}, "standard", {{"camp", 0.7}, {"honored", 0.25}, {"royal", 0.05}}},
        {"unknown name is standard", {}, "lucky", {{"camp", 0.7}, {"honored", 0.25}, {"royal", 0.05}}},
        {"honored or better", {}, "honored_or_better", {{"honored", 0.25 / 0.3}, {"royal", 0.05 / 0.3}}},
        {"royal doubled", {}, "royal_doubled", {{"camp", 0.7 / 1.05}, {"honored", 0.25 / 1.05}, {"royal", 0.1 / 1.05}}},
        {"zero weights, standard", zero, "standard", {{"camp", 0}, {"honored", 0}, {"royal", 0}}},
        {"zero weights, honored or better", zero, "honored_or_better", {{"honored", 1.0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test_support::PackagedData data;
        JsonValue doc = {{"items", JsonValue::array()}};
        // A row with null weights leaves the key out of the file, so the default weights apply.
        if (!r.weights.is_null()) doc["rarity_weights"] = r.weights;
        data.put("data/khalat.json", doc);
        Shares got = Khalat::tier_shares(r.variant);
        ASSERT_EQ(got.size(), r.shares.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].tier, r.shares[i].tier);
            EXPECT_NEAR(got[i].share, r.shares[i].share, 1e-12);
        }
    }
}

TEST(Khalat, VariantsKeepToTheirTiers) {
    struct Row {
        const char* name;
        JsonValue weights;
        const char* variant;
        std::set<std::string> allowed;
    };
    const JsonValue zero = {{"camp", 0}, {"honored", 0}, {"royal", 0}};
    // With every share 0 the standard and royal_doubled rolls still have to name a tier, and they
    // end on royal, the last in order.
    const Row rows[] = {
        {"honored or better never gives camp", {}, "honored_or_better", {"honored", "royal"}},
        {"zero weights: standard gives royal", zero, "standard", {"royal"}},
        {"zero weights: royal doubled gives royal", zero, "royal_doubled", {"royal"}},
        {"zero weights: honored or better gives honored", zero, "honored_or_better", {"honored"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test_support::PackagedData data;
        JsonValue doc = {{"items", JsonValue::array()}, {"source_weight_variants", {{"s", r.variant}}}};
        if (!r.weights.is_null()) doc["rarity_weights"] = r.weights;
        data.put("data/khalat.json", doc);
        FakeStore store;
        // The catalogue has no robes, so nothing can be granted: even when the dry streak reaches
        // the cap, pity finds no robe and cannot replace the rolled tier. Each of the 200 records
        // therefore shows the tier the variant rolled. The seed is fixed, so a failure repeats.
        std::vector<Record> got = Khalat::roll_drops(std::vector<std::string>(200, "s"), &store, 7);
        ASSERT_EQ(got.size(), 200u);
        for (const Record& rec : got) EXPECT_TRUE(r.allowed.count(rec.rarity)) << rec.rarity;
    }
}

TEST(Khalat, NewRobesAreGrantedOnceAndAnnounced) {
    test_support::PackagedData data;
    data.put("data/khalat.json", JsonValue{{"items", six_robes()}, {"rarity_weights", camp_only()}});
    ScopedService<Events> events;
    Heard heard;
    listen(*events, heard);
    FakeStore store;
    // Starting at 2, one short of the default cap, shows that pity is not due yet and that a grant
    // sets the streak back to 0.
    store.stats[Khalat::PITY_STAT_KEY] = 2;

    std::vector<Record> got = Khalat::roll_drops({"all_souls", "tally_rank_a"}, &store, 11);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0].drop_id, got[1].drop_id);  // the first grant is owned for the second source
    for (const Record& rec : got) {
        EXPECT_TRUE(rec.is_new);
        EXPECT_EQ(rec.rarity, "camp");
        EXPECT_EQ(rec.darics, 0);
        EXPECT_FALSE(rec.pity_triggered);
        EXPECT_EQ(store.owned.at(rec.drop_id), "camp");
        EXPECT_EQ(rec.kind, Khalat::item(rec.drop_id)["kind"]);
    }
    EXPECT_EQ(got[0].source, "all_souls");
    EXPECT_EQ(heard.dropped,
              (std::vector<std::pair<std::string, std::string>>{{got[0].drop_id, "camp"}, {got[1].drop_id, "camp"}}));
    EXPECT_TRUE(heard.awarded.empty());
    EXPECT_EQ(store.streak(), 0);
}

TEST(Khalat, DuplicatesPayDaricsByTier) {
    struct Row {
        const char* name;
        const char* tier;
        JsonValue conversion;  // null: the default table
        int64_t darics;
    };
    const Row rows[] = {
        {"camp by default", "camp", nullptr, 50},
        {"honored by default", "honored", nullptr, 150},
        {"royal by default", "royal", nullptr, 400},
        {"a given table", "camp", {{"camp", 75}}, 75},
        {"a tier the given table lacks", "royal", {{"camp", 50}, {"honored", 150}}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test_support::PackagedData data;
        // All weight goes to the row's tier, so the roll cannot land elsewhere whatever the seed
        // gives.
        JsonValue weights = {{"camp", 0.0}, {"honored", 0.0}, {"royal", 0.0}};
        weights[r.tier] = 1.0;
        JsonValue doc = {{"items", six_robes()}, {"rarity_weights", weights}};
        if (!r.conversion.is_null()) doc["dupe_conversion_darics"] = r.conversion;
        data.put("data/khalat.json", doc);
        ScopedService<Events> events;
        Heard heard;
        listen(*events, heard);
        FakeStore store;
        // Ownership alone makes a roll a duplicate; the stored rarity plays no part, so a filler
        // will do.
        for (const char* id : {"c1", "c2", "h1", "h2", "r1", "r2"}) store.owned[id] = "any";

        std::vector<Record> got = Khalat::roll_drops({"tally_rank_s"}, &store, 3);
        ASSERT_EQ(got.size(), 1u);
        // The fields in order are source, rarity, robe id, kind, is_new, darics and
        // pity_triggered. A duplicate names no robe, so its id and kind are empty.
        EXPECT_EQ(got[0], (Record{"tally_rank_s", r.tier, "", "", false, r.darics, false}));
        EXPECT_EQ(store.darics, r.darics);
        EXPECT_EQ(store.streak(), 1);  // a dry source, paid or not
        if (r.darics > 0) {
            ASSERT_EQ(heard.awarded.size(), 1u);
            EXPECT_EQ(heard.awarded[0].first, r.darics);
            EXPECT_EQ(heard.awarded[0].second,
                      (JsonValue{{"khalat_conversion", r.darics}, {"source", "tally_rank_s"}}));
        } else {
            // A conversion worth 0 darics is not announced.
            EXPECT_TRUE(heard.awarded.empty());
        }
    }
}

TEST(Khalat, PityGrantsAnUnownedRobeOfAnyTierAfterThreeDrySources) {
    test_support::PackagedData data;
    data.put("data/khalat.json", JsonValue{{"items", six_robes()}, {"rarity_weights", camp_only()}});
    FakeStore store;
    for (const char* id : {"c1", "c2", "h1", "h2", "r2"}) store.owned[id] = "any";  // only r1 is missing

    // The sources a, b and c roll camp, find both camp robes owned, pay 50 each and raise the
    // streak to 1, 2 and 3. At 3 pity takes over for d: it picks among the unowned robes of all
    // tiers, so a royal one comes although its weight is 0, and the streak goes back to 0.
    std::vector<Record> got = Khalat::roll_drops({"a", "b", "c", "d"}, &store, 5);
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], (Record{got[i].source, "camp", "", "", false, 50, false}));
    EXPECT_EQ(got[3], (Record{"d", "royal", "r1", "hero_skin", true, 0, true}));
    EXPECT_EQ(store.owned.at("r1"), "royal");  // granted with its own rarity
    EXPECT_EQ(store.darics, 150);
    EXPECT_EQ(store.streak(), 0);
}

TEST(Khalat, WithEveryRobeOwnedTheStreakStopsAtTheCap) {
    test_support::PackagedData data;
    data.put("data/khalat.json", JsonValue{{"items", six_robes()}, {"rarity_weights", camp_only()}});
    FakeStore store;
    for (const char* id : {"c1", "c2", "h1", "h2", "r1", "r2"}) store.owned[id] = "any";

    // Pity is due from d on, but no robe is left to grant, so d and e pay as plain duplicates and
    // the streak is held at 3 instead of growing to 5. The darics come to 5 * 50 = 250.
    std::vector<Record> got = Khalat::roll_drops({"a", "b", "c", "d", "e"}, &store, 9);
    ASSERT_EQ(got.size(), 5u);
    for (const Record& rec : got) {
        EXPECT_FALSE(rec.is_new);
        EXPECT_EQ(rec.darics, 50);
    }
    EXPECT_EQ(store.darics, 250);
    EXPECT_EQ(store.streak(), 3);
}

TEST(Khalat, TheSameSeedGivesTheSameRecords) {
    test_support::PackagedData data;
    data.put("data/khalat.json", JsonValue{{"items", six_robes()}});
    const std::vector<std::string> sources = {"mission_feat_deathless", "all_souls", "boss_first_clear",
                                              "tally_rank_s"};
    FakeStore first, second;
    // Both stores must start alike, because what is owned changes the outcome of a roll as much as
    // the seed does.
    first.owned["c1"] = second.owned["c1"] = "camp";
    std::vector<Record> a = Khalat::roll_drops(sources, &first, 1234);
    std::vector<Record> b = Khalat::roll_drops(sources, &second, 1234);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.owned, second.owned);
}

TEST(Khalat, NoSourceStoresTheStreakUnchanged) {
    test_support::PackagedData data;
    data.put("data/khalat.json", JsonValue{{"items", six_robes()}});
    FakeStore store;
    store.stats[Khalat::PITY_STAT_KEY] = 2;
    EXPECT_TRUE(Khalat::roll_drops({}, &store, 1).empty());
    // Even an empty roll writes the streak once, and it must write back the 2 it read.
    EXPECT_EQ(store.set_stat_calls, 1);
    EXPECT_EQ(store.streak(), 2);
}

TEST(Khalat, WithoutACatalogueEverySourcePaysTheDefaultTable) {
    test_support::PackagedData data;  // no khalat.json
    LogCapture log;
    EXPECT_EQ(Khalat::pity_max_dry(), 3);
    EXPECT_EQ(Khalat::dupe_conversion(), (JsonValue{{"camp", 50}, {"honored", 150}, {"royal", 400}}));
    EXPECT_EQ(Khalat::rarity_weights(), (JsonValue{{"camp", 0.7}, {"honored", 0.25}, {"royal", 0.05}}));
    FakeStore store;
    // With no robes to grant, each source counts as dry and pays by its rolled tier. The tiers
    // depend on the seed, so the expected sum is added up from the records, while the streak stops
    // at the default cap of 3.
    std::vector<Record> got = Khalat::roll_drops({"a", "b", "c", "d", "e"}, &store, 42);
    ASSERT_EQ(got.size(), 5u);
    int64_t paid = 0;
    for (const Record& rec : got) {
        EXPECT_FALSE(rec.is_new);
        const std::map<std::string, int64_t> table = {{"camp", 50}, {"honored", 150}, {"royal", 400}};
        EXPECT_EQ(rec.darics, table.at(rec.rarity));
        paid += rec.darics;
    }
    EXPECT_EQ(store.darics, paid);
    EXPECT_EQ(store.streak(), 3);
}

class KhalatWithSave : public MetaFixture {};

TEST_F(KhalatWithSave, WithoutAStoreTheRollWorksOnTheSave) {
    data->put("data/khalat.json", JsonValue{{"items", six_robes()}, {"rarity_weights", camp_only()}});
    save().grant_cosmetic("c1", "camp");
    save().set_stat(Khalat::PITY_STAT_KEY, 1);
    // c1 is owned, so c2 is the one camp robe left and the seed cannot change the first result.
    // That grant takes the streak from 1 to 0; the second source finds both camp robes owned, pays
    // 50 and raises it to 1 again. Honored and royal robes are still missing, but a roll does not
    // move to another tier for them while pity is not due.
    std::vector<Record> got = Khalat::roll_drops({"all_souls", "tally_rank_a"}, nullptr, 3);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Record{"all_souls", "camp", "c2", "flag", true, 0, false}));
    EXPECT_FALSE(got[1].is_new);
    EXPECT_EQ(got[1].darics, 50);
    EXPECT_EQ(save().cosmetic_rarity("c2"), "camp");
    EXPECT_EQ(save().daric_balance(), 50);
    EXPECT_EQ(save().stat(Khalat::PITY_STAT_KEY), 1);
    // Only the new robe is announced as dropped; the duplicate sends no such event.
    EXPECT_EQ(dropped, (std::vector<std::pair<std::string, std::string>>{{"c2", "camp"}}));
}
