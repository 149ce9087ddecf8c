/*
 * Checks which record a repeated id stands for in three progression catalogues, and how long a
 * CatalogueCache keeps what it read. The first test writes one damaged list under three file names
 * and asks each catalogue for records and ids through the same table of functions. The second uses
 * a cache of its own and rewrites the file beneath it, so that a stale answer and a fresh one can
 * be told apart.
 */
#include "src/meta/catalogue_cache.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "meta/packaged_data.hpp"
#include "src/meta/economy.hpp"
#include "src/meta/khalat.hpp"
#include "src/meta/perks.hpp"

using engine::JsonValue;

// A hand-edited catalogue that gives an id twice: each catalogue keeps the rule its header
// names, and the list of ids holds each id once, where it first stood.
TEST(CatalogueCache, ARepeatedIdStandsForTheRecordItsCatalogueChooses) {
    // The n values differ so that a lookup of x shows which record it chose: 1 is the first, 3 the
    // last. The bare 7 and the record without an id must not disturb the others.
    const JsonValue records = JsonValue::array({
        {{"id", "x"}, {"hero", "h"}, {"n", 1}},
        {{"id", "y"}, {"hero", "h"}, {"n", 2}},
        {{"id", "x"}, {"hero", "h"}, {"n", 3}},
        7,
        {{"hero", "h"}, {"n", 4}},
    });
    struct Row {
        const char* name;
        const char* file;
        const char* list;
        std::function<JsonValue(const std::string&)> record;
        std::function<std::vector<std::string>()> ids;
        int kept_n;  // "n" of the record that stands for "x"
    };
    const Row rows[] = {
        {"upgrades: the last wins", "data/upgrades.json", "nodes", Economy::upgrade_node,
         [] { return Economy::tree_node_ids("h"); }, 3},
        {"perks: the first wins", "data/perks.json", "perks", Perks::perk, Perks::all_perk_ids_including_deferred, 1},
        {"robes: the first wins", "data/khalat.json", "items", Khalat::item,
         [] {
             std::vector<std::string> ids;
             // A robe without an id gives an empty string here, so such a record stays visible in
             // the result.
             for (const JsonValue& robe : Khalat::items()) ids.push_back(robe.value("id", ""));
             return ids;
         },
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test_support::PackagedData data;
        data.put(r.file, JsonValue{{r.list, records}});
        EXPECT_EQ(r.record("x")["n"], r.kept_n);
        EXPECT_EQ(r.record("y")["n"], 2);
        EXPECT_TRUE(r.record("nothing").empty());
    }
    // Where the robes differ: their list keeps every record as written.
    test_support::PackagedData data;
    data.put("data/khalat.json", JsonValue{{"items", records}});
    // Four entries come from five records: only the bare 7 is dropped.
    EXPECT_EQ(rows[2].ids(), (std::vector<std::string>{"x", "y", "x", ""}));
    data.put("data/upgrades.json", JsonValue{{"nodes", records}});
    EXPECT_EQ(rows[0].ids(), (std::vector<std::string>{"x", "y"}));
    data.put("data/perks.json", JsonValue{{"perks", records}});
    EXPECT_EQ(rows[1].ids(), (std::vector<std::string>{"x", "y"}));
}

TEST(CatalogueCache, ReadsTheFileOnceUntilForgotten) {
    test_support::PackagedData data;
    data.put("data/things.json", JsonValue{{"things", JsonValue::array({{{"id", "a"}}})}, {"note", "first"}});
    CatalogueCache cache({"data/things.json", "things", nullptr, CatalogueCache::Repeats::FIRST_WINS});
    EXPECT_EQ(cache.ids(), std::vector<std::string>{"a"});

    // The new root lacks the list, so finding a afterwards can only come from the first read.
    data.put("data/things.json", JsonValue{{"note", "second"}});
    EXPECT_NE(cache.find("a"), nullptr) << "the file is not read again";
    EXPECT_EQ(cache.root()["note"], "first");

    cache.forget();
    EXPECT_EQ(cache.find("a"), nullptr);
    EXPECT_TRUE(cache.records().empty()) << "a root without the list has no records";
    EXPECT_EQ(cache.root()["note"], "second");
}
