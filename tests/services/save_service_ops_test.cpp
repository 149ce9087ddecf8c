// The progress operations: their rules, the sections they mark, and copies out.
#include "services/save_fixture.hpp"

using engine::JsonValue;

// Gives each test a new SaveService and collects the section names sent by its changed signal, in
// order, in marks. Comparing marks exactly catches an extra mark as well as a missing one.
class SaveOps : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        save = std::make_unique<SaveService>();
        // Connected only after construction, so nothing the constructor does can reach marks.
        save->changed.connect([this](std::string section) { marks.push_back(section); });
    }
    void TearDown() override {
        // The service holds a callback that writes to marks, so it is destroyed here while marks
        // still exists. Left to member order, marks would go first.
        save.reset();
        SaveFixture::TearDown();
    }
    std::unique_ptr<SaveService> save;
    std::vector<std::string> marks;
};

// Two clears of one node are merged: rank, score and the deathless flag keep the better value,
// while captives and secrets become the union of both runs.
TEST_F(SaveOps, RecordNodeClearKeepsTheBestAndCountsOnlyNewThings) {
    auto first = save->record_node_clear("n05", {"A", 16000, true, {"n05:baker:0", "n05:smith:1"}, {"s1"}, {"x"}});
    auto second =
        save->record_node_clear("n05", {"B", 12000, false, {"n05:smith:1", "n05:potter:2"}, {"s1", "s2"}, {"x", "y"}});
    EXPECT_TRUE(first.first_clear);
    EXPECT_FALSE(second.first_clear);
    EXPECT_EQ(first.new_stones, SaveService::Ids{"x"});
    // The second clear offers x and y, but x already came with the first, so only y is reported as
    // new.
    EXPECT_EQ(second.new_stones, SaveService::Ids{"y"});
    JsonValue n = save->node_state("n05");
    EXPECT_EQ(n["state"], "cleared");
    EXPECT_EQ(n["best_rank"], "A");
    EXPECT_EQ(n["best_score"], 16000);
    EXPECT_EQ(n["deathless"], true);
    // Each run freed two captives and both freed n05:smith:1, so the union holds 2 + 2 - 1 = 3.
    EXPECT_EQ(n["rescue_count"], 3);
    EXPECT_EQ(n["secrets_found"], JsonValue::array({"s1", "s2"}));
    EXPECT_EQ(n["first_clear_paid"], true);
    EXPECT_EQ(n.size(), 10u);
    EXPECT_EQ(marks, (std::vector<std::string>{"campaign", "campaign"}));
}

// Grades the service does not know never beat a known one: Z, C, Q ends at C.
TEST_F(SaveOps, BestRankRisesOnlyOnAStrictlyBetterGrade) {
    struct Row {
        std::vector<std::string> ranks;
        const char* best;
    };
    const Row rows[] = {
        {{"A", "B"}, "A"}, {{"B", "A"}, "A"}, {{"S", "S"}, "S"}, {{"C", ""}, "C"}, {{"Z"}, ""}, {{"Z", "C", "Q"}, "C"},
    };
    int i = 0;
    for (const Row& r : rows) {
        // Each row gets its own node (n0, n1 and so on), because a best rank stays with its node
        // and would leak into the next row.
        std::string node = "n" + std::to_string(i++);
        SCOPED_TRACE(node);
        for (const std::string& rank : r.ranks) {
            SaveService::NodeClear clear;
            clear.rank = rank;
            save->record_node_clear(node, clear);
        }
        EXPECT_EQ(save->node_state(node)["best_rank"], r.best);
    }
}

TEST_F(SaveOps, NodeStatesAndRoutes) {
    // Reading an unknown node gives a full default record without storing it. The envelope check
    // below would fail if the read inserted n99.
    JsonValue untouched = save->node_state("n99");
    EXPECT_EQ(untouched["state"], "locked");
    EXPECT_EQ(untouched.size(), 10u);
    EXPECT_FALSE(save->envelope()["data"]["meta"]["campaign"]["nodes"].contains("n99"));

    engine::LogCapture log;
    // A refused state leaves no trace in the save: it is logged, marks nothing and does not make
    // the service dirty.
    save->set_node_state("n01", "open");
    EXPECT_TRUE(log.contains("SaveService: invalid node state 'open'"));
    EXPECT_TRUE(marks.empty());
    EXPECT_FALSE(save->is_dirty());

    save->set_node_state("n01", "available");
    save->set_route_choice("n03", "leg_a");
    // Replaces leg_a as the choice of n03. leg_a is in chosen_edges below only because n04 picks
    // it next, and the list is ordered by edge, not by node.
    save->set_route_choice("n03", "leg_b");
    save->set_route_choice("n04", "leg_a");
    EXPECT_EQ(save->node_state("n03")["route_choice"], "leg_b");
    EXPECT_EQ(save->chosen_edges(), (SaveService::Ids{"leg_a", "leg_b"}));
    EXPECT_EQ(marks, (std::vector<std::string>{"campaign", "campaign", "campaign", "campaign"}));
    EXPECT_TRUE(save->is_dirty());
}

TEST_F(SaveOps, CurrencyIgnoresNonPositiveAmountsAndRefusesShortBalances) {
    save->earn_darics(0);
    save->earn_darics(-5);
    save->earn_pages(0);
    EXPECT_TRUE(marks.empty());
    EXPECT_TRUE(save->spend_darics(0));
    EXPECT_TRUE(marks.empty());

    save->earn_darics(49);
    // A balance of 49 is one short, so the spend is refused and takes nothing. One more daric lets
    // it pass and leaves exactly 0.
    EXPECT_FALSE(save->spend_darics(50));
    save->earn_darics(1);
    EXPECT_TRUE(save->spend_darics(50));
    EXPECT_EQ(save->daric_balance(), 0);
    save->earn_pages(3);
    EXPECT_FALSE(save->spend_pages(4));
    EXPECT_TRUE(save->spend_pages(3));
    EXPECT_EQ(save->pages(), 0);
    // The marks come from two daric earnings, one daric spend, one page earning and one page
    // spend. The refused spends add none.
    EXPECT_EQ(marks, (std::vector<std::string>{"currency", "currency", "currency", "currency", "currency"}));
    // Counts never wrap round, however large.
    save->earn_darics(std::numeric_limits<int64_t>::max());
    save->earn_darics(std::numeric_limits<int64_t>::max());
    // The balance is the total earned less the total spent. The earned 50 plus the maximum stops
    // at the maximum, and the 50 spent earlier still comes off.
    EXPECT_EQ(save->daric_balance(), std::numeric_limits<int64_t>::max() - 50);
}

TEST_F(SaveOps, PerkRules) {
    save->unlock_perk("a");
    save->unlock_perk("b");
    save->unlock_perk("c");
    save->unlock_perk("a");
    EXPECT_EQ(save->unlocked_perks(), (SaveService::Ids{"a", "b", "c"}));
    save->set_perk_slots(2);
    // With two slots, x is dropped because it was never unlocked, c and a fill the slots in the
    // order asked for, and b no longer fits.
    save->set_equipped_perks({"x", "c", "a", "b"});
    EXPECT_EQ(save->equipped_perks(), (SaveService::Ids{"c", "a"}));
    save->set_equipped_perks({"a", "a", "b"});
    EXPECT_EQ(save->equipped_perks(), (SaveService::Ids{"a", "a"}));  // a repeated id counts again
    // The slot count is clamped to 1..3, so 5 becomes 3 and 0 becomes 1.
    save->set_perk_slots(5);
    EXPECT_EQ(save->perk_slots(), 3);
    save->set_perk_slots(0);
    EXPECT_EQ(save->perk_slots(), 1);
    EXPECT_EQ(save->bump_feat("kills"), 1);
    EXPECT_EQ(save->bump_feat("kills", 0), 1);
    // A feat counter may go below zero: 1 - 3 = -2.
    EXPECT_EQ(save->bump_feat("kills", -3), -2);
    EXPECT_EQ(save->feat_progress("kills"), -2);
    EXPECT_EQ(save->feat_progress("never"), 0);
    // Every mark must be "perks", however many there are. The cast keeps the comparison between
    // signed numbers.
    EXPECT_EQ(std::count(marks.begin(), marks.end(), "perks"), static_cast<long>(marks.size()));
}

TEST_F(SaveOps, RobesAreGrantedOnceAndOnlyOwnedOnesWorn) {
    clock.set_unix_time(1000);
    EXPECT_TRUE(save->grant_cosmetic("robe_a", "royal"));
    // The clock moves on so that a second grant overwriting the entry would show 2000 instead of
    // 1000.
    clock.set_unix_time(2000);
    EXPECT_FALSE(save->grant_cosmetic("robe_a", "camp"));
    EXPECT_EQ(save->envelope()["data"]["meta"]["cosmetics"]["unlocked"]["robe_a"],
              (JsonValue{{"obtained_at", 1000}, {"rarity", "royal"}}));
    EXPECT_EQ(save->cosmetic_rarity("robe_b"), "");
    EXPECT_EQ(save->cosmetic_count(), 1);
    save->grant_cosmetic("robe_b", "camp");
    EXPECT_EQ(save->cosmetic_count(), 2);
    // nope is not owned and is dropped; the other two keep the order asked for.
    save->set_equipped_cosmetics({"robe_b", "nope", "robe_a"});
    EXPECT_EQ(save->equipped_cosmetics(), (SaveService::Ids{"robe_b", "robe_a"}));
    // Two grants and one change of outfit; the refused second grant of robe_a marks nothing.
    EXPECT_EQ(marks, (std::vector<std::string>{"cosmetics", "cosmetics", "cosmetics"}));
}

TEST_F(SaveOps, RescuesAreFirstOnceAndViewsKeepTheirOwnEntry) {
    clock.set_unix_time(500);
    EXPECT_TRUE(save->register_rescue("n01:baker:0", "n01"));
    clock.set_unix_time(900);
    EXPECT_FALSE(save->register_rescue("n01:baker:0", "n07"));
    // This refers to the live data, so the entry that mark_viewed adds further down shows through
    // it without a new read.
    const JsonValue& freed = save->envelope()["data"]["meta"]["freed"];
    EXPECT_EQ(freed["n01:baker:0"],
              (JsonValue{{"first_rescued_at", 500}, {"freed", true}, {"mission", "n01"}, {"viewed", false}}));

    // A view before any rescue creates an entry that holds nothing but the viewed flag, which is
    // why is_freed stays false.
    save->mark_viewed("n02:smith:0");
    EXPECT_EQ(freed["n02:smith:0"], (JsonValue{{"viewed", true}}));
    EXPECT_FALSE(save->is_freed("n02:smith:0"));
    EXPECT_TRUE(save->is_viewed("n02:smith:0"));
    EXPECT_TRUE(save->register_rescue("n02:smith:0", "n02"));
    EXPECT_TRUE(save->is_viewed("n02:smith:0"));  // a view before the rescue stands
    EXPECT_EQ(save->freed_count(), 2);

    save->mark_milestone_paid("m5");
    save->mark_milestone_paid("m5");
    EXPECT_TRUE(save->milestone_paid("m5"));
    EXPECT_EQ(save->envelope()["data"]["meta"]["freed_milestones_paid"], JsonValue::array({"m5"}));
    // Unlike a repeated robe grant, a repeated rescue or milestone still marks: three
    // register_rescue calls, one mark_viewed and two milestone calls make 6.
    EXPECT_EQ(std::count(marks.begin(), marks.end(), "freed"), 6);
}

TEST_F(SaveOps, EachChangeMarksItsSection) {
    struct Row {
        const char* section;
        void (*change)(SaveService&);
    };
    // The rows share one service and run in order: consume_kit succeeds only because the row
    // before it added a salve.
    const Row rows[] = {
        {"trees", [](SaveService& s) { s.unlock_tree_node("arda", "A1"); }},
        {"trees", [](SaveService& s) { s.unlock_tree_node("arda", "A1"); }},  // also when already owned
        {"hero", [](SaveService& s) { s.set_hero_selected("arda"); }},
        {"stats", [](SaveService& s) { s.set_stat("khalat_pity_streak", 2); }},
        {"kit", [](SaveService& s) { s.add_kit("salve"); }},
        {"kit", [](SaveService& s) { EXPECT_TRUE(s.consume_kit("salve")); }},
        {"unlocks", [](SaveService& s) { s.unlock_hero("arda"); }},
        {"unlocks", [](SaveService& s) { s.unlock_skin("gold"); }},
        {"seen", [](SaveService& s) { s.set_intro_seen(); }},
        {"seen", [](SaveService& s) { s.mark_vignette_seen("v1"); }},
        {"lifetime", [](SaveService& s) { EXPECT_EQ(s.bump_lifetime("runs", 2), 2); }},
        {"campaign", [](SaveService& s) { s.set_current_node("n02"); }},
        {"campaign", [](SaveService& s) { s.set_current_act(2); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.section);
        marks.clear();
        r.change(*save);
        EXPECT_EQ(marks, std::vector<std::string>{r.section});
    }
    marks.clear();
    EXPECT_FALSE(save->consume_kit("salve"));  // none left: nothing changes
    save->add_kit("salve", 0);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(save->tree_nodes("arda"), SaveService::Ids{"A1"});
    // A stat that was never set returns the caller's fallback.
    EXPECT_EQ(save->stat("missing", 7), 7);
}

TEST_F(SaveOps, ReadsHandOutCopies) {
    save->unlock_perk("a");
    save->set_equipped_perks({"a"});
    save->record_node_clear("n01", {"S", 1, false, {"r"}, {}, {}});
    SaveService::Ids perks = save->equipped_perks();
    // The copies are changed on purpose; the reads that follow must still show the stored values.
    perks.push_back("b");
    JsonValue node = save->node_state("n01");
    node["captives_freed"].push_back("forged");
    node["state"] = "locked";
    EXPECT_EQ(save->equipped_perks(), SaveService::Ids{"a"});
    EXPECT_EQ(save->node_state("n01")["captives_freed"], JsonValue::array({"r"}));
    EXPECT_EQ(save->node_state("n01")["state"], "cleared");
}
