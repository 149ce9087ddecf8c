/*
 * Checks the settlement rules of Economy: grades, prices, mission payouts, milestones for freed
 * civilians and the upgrade tree. Catalogues and the campaign graph are written as packaged data,
 * and the save comes from MetaFixture, which also supplies the awarded, bought and marks lists
 * that the tests read back. A payout depends on what the save already holds, because first clears
 * and stones count once, so the tables that use the save wipe it before each row and then rebuild
 * the history that row needs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "meta/meta_fixture.hpp"
#include "meta/packaged_data.hpp"
#include "src/meta/economy.hpp"
#include "src/meta/effects_sheet.hpp"

using engine::JsonValue;
using engine::LogCapture;

namespace {

// Keys in extra replace the ones set here. A cost, gate or prerequisite that is left out stays
// absent from the record, which lets the tests rely on the defaults, such as a price of 0.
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
    // Each limit is tested at its lowest score and one point below: 15000 is still A and 14999 is
    // B. Everything under 11000 is C, negative scores included.
    const Row rows[] = {{25000, "S"}, {20000, "S"}, {19999, "A"}, {15000, "A"}, {14999, "B"},
                        {11000, "B"}, {10999, "C"}, {0, "C"},     {-5, "C"}};
    for (const Row& r : rows) EXPECT_EQ(Economy::grade_for_score(r.score), r.grade) << r.score;
}

TEST(Economy, UpgradeCatalogueRecordsPricesAndTreeOrder) {
    test_support::PackagedData data;
    data.put("data/upgrades.json",
             JsonValue{{"nodes",
                        JsonValue::array({
                            upgrade("G2", "gordafarid", {{"cost_darics", 100}, {"cost_pages", 2}}),
                            upgrade("A1", "arda", {{"cost_darics", 80}}),
                            "not a node",
                            {{"hero", "arda"}},
                            upgrade("", "arda"),
                            upgrade("G1", "gordafarid"),
                            upgrade("G2", "gordafarid", {{"cost_darics", 150}}),  // replaces the first G2
                        })}});
    // G2 keeps the place of its first record although its contents come from the last.
    EXPECT_EQ(Economy::tree_node_ids("gordafarid"), (Economy::Ids{"G2", "G1"}));
    EXPECT_EQ(Economy::tree_node_ids("arda"), (Economy::Ids{"A1"}));
    // The later record replaces the earlier one whole: its 150 darics count, and the 2 pages of
    // the first G2 are not carried over.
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
    // Only a number counts as an act, so the string 2 falls back to 1 while the real 2.0 becomes
    // 2.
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
             JsonValue{{"nodes",
                        JsonValue::array({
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
        // For the empty text no file is written, so that pass covers a missing graph; the other
        // two cover broken JSON and a root that is not an object.
        if (*text) data.put("levels/campaign.json", std::string(text));
        LogCapture log;
        EXPECT_TRUE(Economy::boss_node_ids(1).empty());
        EXPECT_TRUE(log.lines().empty());
    }
}

namespace {

// The tally of a won mission as the settlement hands it over.
JsonValue tally(const char* node, JsonValue fields) {
    // There is no grade here, so the score decides it unless fields gives one. With deaths at 0
    // the 50 darics for a deathless win are paid too, which is why several rows set deaths.
    JsonValue t = {{"node_id", node}, {"score", 0}, {"deaths", 0}, {"souls_multiplier", 1.0}, {"is_boss", false}};
    t.update(fields);
    return t;
}

// The worked example: a story node, 16000 points, grade A, 3 captives, 2 stones, 2 flags, a
// secret, no deaths, not every soul.
JsonValue story_win(JsonValue more = JsonValue::object()) {
    // The keys of more are applied last, so a row can change one figure of the example, such as
    // ledgers_restored from 2 to 3, and keep the rest.
    JsonValue fields = {{"score", 16000},        {"grade", "A"},      {"captives", 3},
                        {"ledgers_restored", 2}, {"flags_raised", 2}, {"secrets", 1}};
    fields.update(more);
    return tally("n02", fields);
}

}  // namespace

class EconomyPayout : public MetaFixture {};

TEST_F(EconomyPayout, PaysTheBreakdownAndTheFirstClearOnce) {
    struct Row {
        const char* name;
        std::vector<JsonValue> earlier;  // wins paid before this one
        JsonValue stats;
        // The second win of the story node loses just the 60 for the first clear, 416 - 60 = 356.
        // A third stone then adds 15 darics, giving 371.
        int64_t darics;
        // A page comes from each stone id the save does not know yet, and three from the first
        // clear of a boss. With two stones recorded earlier and three now, only one is new, so one
        // page is paid.
        int64_t pages;
        bool first_clear;
        const char* grade;
    };
    // clang-format off
    const Row rows[] = {
        {"first clear of a story node", {}, story_win(), 416, 2, true, "A"},
        {"the same mission again", {story_win()}, story_win(), 356, 0, false, "A"},
        {"again with one more stone", {story_win()}, story_win({{"ledgers_restored", 3}}), 371, 1, false, "A"},
        {"first clear of a boss node", {}, tally("n05", {{"is_boss", true}, {"deaths", 1}}), 60, 3, true, "C"},
        {"second clear of a boss node", {tally("n05", {{"is_boss", true}})}, tally("n05", {{"is_boss", true}, {"deaths", 1}}), 0, 0, false, "C"},
        {"99 points give no rank points", {}, tally("", {{"score", 99}, {"grade", "C"}, {"deaths", 2}}), 0, 0, false, "C"},
        {"an unknown grade has no seal", {}, tally("", {{"score", 1000}, {"grade", "X"}, {"deaths", 2}}), 10, 0, false, "X"},
        {"no grade: graded from the score", {}, tally("", {{"score", 15000}, {"deaths", 1}}), 150 + 60, 0, false, "A"},
        {"every soul freed", {}, tally("", {{"souls_multiplier", 1.5}, {"deaths", 1}}), 40, 0, false, "C"},
        {"a negative sum pays nothing", {}, tally("", {{"captives", -20}, {"deaths", 3}}), 0, 0, false, "C"},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        save().wipe();
        for (const JsonValue& win : r.earlier) Economy::award_for_mission(win);
        int64_t balance = save().daric_balance(), pages = save().pages();
        // Drops the announcements of the earlier wins; exactly one must follow from the call under
        // test.
        awarded.clear();

        Economy::Payout got = Economy::award_for_mission(r.stats);
        EXPECT_EQ(got.darics, r.darics);
        EXPECT_EQ(got.pages, r.pages);
        EXPECT_EQ(got.first_clear, r.first_clear);
        EXPECT_EQ(got.grade, r.grade);
        EXPECT_EQ(save().daric_balance() - balance, r.darics);
        EXPECT_EQ(save().pages() - pages, r.pages);
        ASSERT_EQ(awarded.size(), 1u);  // also for 0 darics
        EXPECT_EQ(awarded[0].first, r.darics);
        EXPECT_EQ(awarded[0].second, got.breakdown);
        EXPECT_EQ(got.breakdown.size(), Economy::BREAKDOWN_KEYS.size());
    }
}

TEST_F(EconomyPayout, TheWorkedExampleBreaksDownByRule) {
    // The rates behind the rows: 16000 / 100 = 160 for the score, 3 captives at 10, 2 stones at
    // 15, 2 flags at 3 and one secret at 20. With 60 for the A seal, 50 without a death and 60 for
    // the first clear the sum is 416.
    Economy::Payout got = Economy::award_for_mission(story_win());
    EXPECT_EQ(got.breakdown,
              (JsonValue{{"rank_points", 160},
                         {"rank_seal", 60},
                         {"captives", 30},
                         {"all_souls", 0},
                         {"stones", 30},
                         {"flags", 6},
                         {"secrets", 20},
                         {"deathless", 50},
                         {"first_clear", 60}}));
    EXPECT_EQ(got.new_stones, (Economy::Ids{"n02:stone:0", "n02:stone:1"}));
    JsonValue node = save().node_state("n02");
    EXPECT_EQ(node["state"], "cleared");
    EXPECT_EQ(node["best_rank"], "A");
    EXPECT_EQ(node["best_score"], 16000);
    EXPECT_EQ(node["deathless"], true);
}

// The settlement's perks, as the shipped catalogue words them, each in its own row of the
// worked example's breakdown.
TEST_F(EconomyPayout, WornPerksPayTheirBonusesInTheirRows) {
    // This reads the catalogue in the source tree, not a packaged copy, so changing a settlement
    // perk's figures there changes what the rows below must expect.
    auto shipped = engine::Json::parse_file(std::string(engine::build_paths::source_dir()) + "/data/perks.json");
    ASSERT_TRUE(shipped);
    auto effects_of = [&shipped](std::vector<std::string> ids) {
        // Effects are grouped in lists under their verb, the shape effect_bonuses also returns,
        // before fold turns them into the sheet. An id the catalogue lacks adds nothing and raises
        // no error, so a mistyped one would look like a perk that pays nothing.
        JsonValue bonuses = JsonValue::object();
        for (const JsonValue& perk : (*shipped)["perks"])
            if (std::find(ids.begin(), ids.end(), perk["id"]) != ids.end())
                bonuses[perk["effect"]["verb"].get<std::string>()].push_back(perk["effect"]);
        return EffectsSheet::fold(bonuses);
    };
    struct Row {
        const char* name;
        std::vector<std::string> perks;
        JsonValue more;   // beside the worked example
        const char* key;  // the breakdown's row
        int64_t without;  // darics in that row without the perks
        int64_t with;
    };
    // clang-format off
    const Row rows[] = {
        {"stone singer: 5 a stone", {"P10"}, JsonValue::object(), "stones", 30, 40},
        {"standard bearer: 2 a flag", {"P11"}, JsonValue::object(), "flags", 6, 10},
        {"champion: the A seal 10 % more", {"P12"}, JsonValue::object(), "rank_seal", 60, 66},
        {"champion: the S seal 10 % more", {"P12"}, {{"grade", "S"}}, "rank_seal", 100, 110},
        {"witness: 5 a captive", {"P13"}, JsonValue::object(), "captives", 30, 45},
        {"flawless: 50 for no fall", {"P14"}, JsonValue::object(), "deathless", 50, 100},
        {"flawless: nothing after a fall", {"P14"}, {{"deaths", 1}}, "deathless", 0, 0},
        {"a perk of play pays nothing", {"P5"}, JsonValue::object(), "stones", 30, 30},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        save().wipe();
        const Economy::Payout plain = Economy::award_for_mission(story_win(r.more));
        // The second wipe makes the same win a first clear again. Without it the worn payout would
        // miss the 60 darics of the plain one and the difference would no longer be the perk's
        // alone.
        save().wipe();
        const Economy::Payout worn = Economy::award_for_mission(story_win(r.more), effects_of(r.perks));
        EXPECT_EQ(plain.breakdown[r.key], r.without);
        EXPECT_EQ(worn.breakdown[r.key], r.with);
        // Comparing totals as well catches a perk that also changes another row. For P10 the
        // stones row goes from 30 to 40 and the total must rise by the same 10.
        EXPECT_EQ(worn.darics - plain.darics, r.with - r.without) << "only that row moved";
        EXPECT_EQ(save().daric_balance(), worn.darics);
    }
    // All five together: the worked example's 416 and 85 more.
    save().wipe();
    // The 85 are 10 for stones, 4 for flags, 6 for the A seal, 15 for captives and 50 for the
    // deathless win.
    EXPECT_EQ(Economy::award_for_mission(story_win(), effects_of({"P10", "P11", "P12", "P13", "P14"})).darics, 501);
}

TEST_F(EconomyPayout, MakesIdsFromCountsOnlyWhenNoneAreGiven) {
    struct Row {
        const char* name;
        JsonValue stats;
        // Given ids win over the count and are not topped up: 2 captives with one rescue id leave
        // one entry, and 2 secrets with the single id wall leave one. Stone ids are recorded even
        // when the count is 0 or absent.
        JsonValue rescues, secrets, stones;  // the node's lists afterwards
    };
    // clang-format off
    const Row rows[] = {
        {"counts alone", tally("n03", {{"captives", 2}, {"secrets", 1}, {"ledgers_restored", 1}}),
         {"n03:rescue:0", "n03:rescue:1"}, {"n03:secret:0"}, {"n03:stone:0"}},
        {"given rescue ids", tally("n03", {{"captives", 2}, {"rescue_ids", {"n03:dancer:0"}}}), {"n03:dancer:0"},
         JsonValue::array(), JsonValue::array()},
        {"given secret and stone ids", tally("n03", {{"secrets", 2}, {"secret_ids", {"wall"}}, {"stone_ids", {"court"}}}),
         JsonValue::array(), {"wall"}, {"court"}},
        {"nothing freed", tally("n03", JsonValue::object()), JsonValue::array(), JsonValue::array(), JsonValue::array()},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        save().wipe();
        // Kept to show that ids made from counts are not written back into the caller's tally.
        const JsonValue before = r.stats;
        Economy::award_for_mission(r.stats);
        EXPECT_EQ(r.stats, before);
        JsonValue node = save().node_state("n03");
        EXPECT_EQ(node["captives_freed"], r.rescues);
        EXPECT_EQ(node["secrets_found"], r.secrets);
        EXPECT_EQ(node["stones_first_restored"], r.stones);
    }
}

TEST_F(EconomyPayout, AnEmptyNodeRecordsNothing) {
    Economy::Payout got = Economy::award_for_mission(
        tally("", {{"score", 20000}, {"captives", 4}, {"ledgers_restored", 2}, {"is_boss", true}}));
    EXPECT_FALSE(got.first_clear);
    EXPECT_TRUE(got.new_stones.empty());
    EXPECT_EQ(got.pages, 0);
    // In order: score, S seal, 4 captives, 2 stones, no deaths. Without a node there is no first
    // clear, so neither its 60 darics nor the boss's 3 pages are paid.
    EXPECT_EQ(got.darics, 200 + 100 + 40 + 30 + 50);
    EXPECT_EQ(std::count(marks.begin(), marks.end(), "campaign"), 0);
}

class EconomyMilestones : public MetaFixture {
protected:
    void free_civilians(int n) {
        // Numbering starts at 0 in each call, so a later call with a larger n repeats the earlier
        // ids: after 10, a call with 20 brings only n01:dancer:10 to n01:dancer:19 as new ones.
        for (int i = 0; i < n; ++i) save().register_rescue(engine::strfmt("n01:dancer:%d", i), "n01");
    }
};

TEST_F(EconomyMilestones, PaysEachReachedMilestoneOnce) {
    // The record with an empty id would be reached at 1 civilian and pay 999, so skipping it shows
    // in the balance. The milestone m10 has no reward and is reached at exactly its count.
    data->put("data/freed.json",
              JsonValue{{"milestones",
                         JsonValue::array({
                             {{"id", "m5"}, {"count", 5}, {"darics", 100}},
                             "not a milestone",
                             {{"id", ""}, {"count", 1}, {"darics", 999}},
                             {{"id", "m10"}, {"count", 10}},
                             {{"id", "m20"}, {"count", 20}, {"darics", 300}},
                         })}});
    free_civilians(10);
    int64_t balance = save().daric_balance();
    EXPECT_EQ(Economy::check_freed_milestones(), (Economy::Ids{"m5", "m10"}));
    EXPECT_EQ(save().daric_balance() - balance, 100);
    EXPECT_TRUE(save().milestone_paid("m10"));  // paid although its reward is 0
    EXPECT_FALSE(save().milestone_paid("m20"));
    // Reaching m5 for 100 and m10 for 0 in one check leads to a single announcement of 100.
    ASSERT_EQ(awarded.size(), 1u);
    EXPECT_EQ(awarded[0], (std::pair<int, JsonValue>{100, {{"freed_milestone", 100}}}));

    EXPECT_TRUE(Economy::check_freed_milestones().empty());
    EXPECT_EQ(awarded.size(), 1u);
    free_civilians(20);
    EXPECT_EQ(Economy::check_freed_milestones(), (Economy::Ids{"m20"}));
}

TEST_F(EconomyMilestones, ReadsTheRosterAfreshAndSilently) {
    free_civilians(3);
    engine::LogCapture log;
    EXPECT_TRUE(Economy::check_freed_milestones().empty());  // no file yet
    // No reset is called between these writes: each check has to read the file again, where the
    // upgrade catalogue would keep its first reading.
    data->put("data/freed.json", std::string("{ broken"));
    EXPECT_TRUE(Economy::check_freed_milestones().empty());
    data->put("data/freed.json", JsonValue{{"milestones", {{{"id", "m3"}, {"count", 3}, {"darics", 30}}}}});
    EXPECT_EQ(Economy::check_freed_milestones(), (Economy::Ids{"m3"}));
    EXPECT_TRUE(log.lines().empty());
}

class EconomyTree : public MetaFixture {
protected:
    void SetUp() override {
        MetaFixture::SetUp();
        // G2 to G6 each carry one condition and no cost, so a refusal points at that condition.
        // Only G1 has a price, 100 darics and 1 page.
        data->put("data/upgrades.json",
                  JsonValue{{"nodes",
                             JsonValue::array({
                                 upgrade("G1", "gordafarid", {{"cost_darics", 100}, {"cost_pages", 1}}),
                                 upgrade("G2", "gordafarid", {{"prereq", {"G1"}}}),
                                 upgrade("G3", "gordafarid", {{"tier_gate", "act1_boss"}}),
                                 upgrade("G4", "gordafarid", {{"tier_gate", "act3_boss"}}),
                                 upgrade("G5", "gordafarid", {{"tier_gate", "act2_boss"}}),
                                 upgrade("G6", "gordafarid", {{"tier_gate", "act0"}}),
                                 upgrade("A1", "arda"),
                             })}});
        // Acts 1 and 3 have bosses, and s3 is a story node of act 3, which separates a cleared
        // boss from any cleared node of the act. Two bosses count for act 1, and clearing either
        // one opens its gate.
        data->put("levels/campaign.json",
                  JsonValue{{"nodes",
                             JsonValue::array({
                                 {{"id", "b1"}, {"type", "boss"}, {"act", 1}},
                                 {{"id", "b_no_act"}, {"type", "boss"}},
                                 {{"id", "s3"}, {"type", "story"}, {"act", 3}},
                                 {{"id", "b3"}, {"type", "boss"}, {"act", 3}},
                             })}});
    }

public:
    // Public because the rows' functions call it on an EconomyTree reference. Each test body is a
    // class derived from this one, and C++ does not let it reach a protected member through a
    // reference to the base.
    void clear(const char* node) { save().set_node_state(node, "cleared"); }
};

TEST_F(EconomyTree, CanBuyTestsOwnerPrerequisitesGatesAndPurse) {
    struct Row {
        const char* name;
        const char* hero;
        const char* node;
        std::function<void(EconomyTree&)> before;
        bool can;
    };
    // This is more than any node here costs, so a refusal in the rows that use it does not come
    // from the purse.
    auto rich = [](EconomyTree& t) {
        t.save().earn_darics(1000);
        t.save().earn_pages(10);
    };
    // clang-format off
    const Row rows[] = {
        {"a node the catalogue lacks", "gordafarid", "G9", rich, false},
        {"a node of the other hero", "arda", "G1", rich, false},
        {"already owned", "gordafarid", "G1", [&](EconomyTree& t) { rich(t); t.save().unlock_tree_node("gordafarid", "G1"); }, false},
        {"a prerequisite missing", "gordafarid", "G2", rich, false},
        {"the prerequisite owned", "gordafarid", "G2", [&](EconomyTree& t) { rich(t); t.save().unlock_tree_node("gordafarid", "G1"); }, true},
        {"act0 is open", "gordafarid", "G6", rich, true},
        {"act 1 gate before any boss", "gordafarid", "G3", rich, false},
        {"act 1 gate after the act 1 boss", "gordafarid", "G3", [&](EconomyTree& t) { rich(t); t.clear("b1"); }, true},
        {"a boss without an act opens act 1", "gordafarid", "G3", [&](EconomyTree& t) { rich(t); t.clear("b_no_act"); }, true},
        {"a story node of act 3 opens nothing", "gordafarid", "G4", [&](EconomyTree& t) { rich(t); t.clear("s3"); }, false},
        {"act 3 gate after the act 1 boss only", "gordafarid", "G4", [&](EconomyTree& t) { rich(t); t.clear("b1"); }, false},
        {"act 3 gate after the act 3 boss", "gordafarid", "G4", [&](EconomyTree& t) { rich(t); t.clear("b3"); }, true},
        {"an unknown gate never opens", "gordafarid", "G5", [&](EconomyTree& t) { rich(t); t.clear("b1"); t.clear("b3"); }, false},
        {"darics short", "gordafarid", "G1", [](EconomyTree& t) { t.save().earn_darics(99); t.save().earn_pages(1); }, false},
        {"pages short", "gordafarid", "G1", [](EconomyTree& t) { t.save().earn_darics(100); }, false},
        {"exactly the price", "gordafarid", "G1", [](EconomyTree& t) { t.save().earn_darics(100); t.save().earn_pages(1); }, true},
    };
    // clang-format on
    engine::LogCapture log;  // the unknown gate's warning
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Purse, owned nodes and cleared bosses would otherwise carry over and open gates for
        // later rows.
        save().wipe();
        r.before(*this);
        EXPECT_EQ(Economy::can_buy(r.hero, r.node), r.can);
    }
}

TEST_F(EconomyTree, AnUnknownGateWarnsAtEveryTest) {
    save().earn_darics(10);
    engine::LogCapture log;
    EXPECT_FALSE(Economy::can_buy("gordafarid", "G5"));
    EXPECT_FALSE(Economy::buy_upgrade("gordafarid", "G5"));
    // One line comes from can_buy and one from buy_upgrade, so the warning is not limited to the
    // first use. The parentheses make a vector of two equal strings.
    EXPECT_EQ(log.texts(engine::LogLevel::WARN),
              (std::vector<std::string>(2, "Economy: unknown tier_gate 'act2_boss'")));
}

TEST_F(EconomyTree, TheGatesReadThePackagedGraphOnly) {
    // A downloaded graph that makes "n_dl" an act 1 boss moves nothing.
    ASSERT_TRUE(engine::Files::make_dirs(path("levels")));
    put("levels/campaign.json",
        engine::Json::write_compact(JsonValue{{"nodes", {{{"id", "n_dl"}, {"type", "boss"}, {"act", 1}}}}}));
    // The save does say that n_dl is cleared, so only the choice of graph can keep the gate shut.
    clear("n_dl");
    EXPECT_FALSE(Economy::can_buy("gordafarid", "G3"));
    EXPECT_EQ(Economy::boss_node_ids(1), (Economy::Ids{"b1", "b_no_act"}));
}

TEST_F(EconomyTree, BuyingSpendsThePriceAndAnnouncesIt) {
    save().earn_darics(100);
    save().earn_pages(1);
    EXPECT_TRUE(Economy::buy_upgrade("gordafarid", "G1"));
    EXPECT_EQ(save().daric_balance(), 0);
    EXPECT_EQ(save().pages(), 0);
    EXPECT_TRUE(save().has_tree_node("gordafarid", "G1"));
    EXPECT_EQ(bought, (std::vector<std::pair<std::string, std::string>>{{"gordafarid", "G1"}}));

    // The purse is refilled to the exact price so that ownership alone can cause the refusal.
    save().earn_darics(100);
    save().earn_pages(1);
    EXPECT_FALSE(Economy::buy_upgrade("gordafarid", "G1"));  // owned
    EXPECT_EQ(save().daric_balance(), 100);
    EXPECT_EQ(save().pages(), 1);
    EXPECT_EQ(bought.size(), 1u);
}

TEST_F(EconomyTree, EffectBonusesGatherTheOwnedNodesByVerb) {
    // G2 has no verb to be filed under and G4 is not unlocked, so both must be missing from the
    // result.
    data->put("data/upgrades.json",
              JsonValue{{"nodes",
                         JsonValue::array({
                             upgrade("G1", "gordafarid", {{"effect", {{"verb", "fire_rate"}, {"mult", 1.1}}}}),
                             upgrade("G2", "gordafarid", {{"effect", {{"mult", 2}}}}),
                             upgrade("G3", "gordafarid", {{"effect", {{"verb", "fire_rate"}, {"mult", 1.2}}}}),
                             upgrade("G4", "gordafarid", {{"effect", {{"verb", "max_pots"}}}}),
                         })}});
    // Drops a catalogue that may have been read already, so the next call sees the records just
    // written.
    Economy::reset_for_tests();
    // Unlocked in reverse, while the result lists G1 before G3: the order is the catalogue's, not
    // that of the unlocking.
    for (const char* id : {"G3", "G2", "G1"}) save().unlock_tree_node("gordafarid", id);
    // Each effect is handed on with the node_id it came from, and two effects of one verb stay
    // separate entries rather than being multiplied together.
    EXPECT_EQ(Economy::effect_bonuses("gordafarid"),
              (JsonValue{{"fire_rate",
                          {{{"verb", "fire_rate"}, {"mult", 1.1}, {"node_id", "G1"}},
                           {{"verb", "fire_rate"}, {"mult", 1.2}, {"node_id", "G3"}}}}}));
    EXPECT_EQ(Economy::effect_bonuses("arda"), JsonValue::object());
}
