/*
 * Plays finished missions through CampaignFlow::settle_tally and checks what changes in the save,
 * on the event bus and in InterludeContext, the record handed to the scenes after the tally. The
 * fixture's SetUp lays down a six-node graph, one milestone, one perk and a current level, then
 * listens for rescues and clears. The table tests call fresh_world before a row wherever settling
 * leaves traces, since the save, the held settlement and the hand-over are shared state. The last
 * test runs without the fixture, on the data in the source tree, and handles the global folders
 * itself.
 */
#include "src/campaign/campaign_flow.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.hpp"
#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "services/events.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/levels/level_data.hpp"
#include "src/levels/level_loader.hpp"
#include "src/meta/perks.hpp"

using engine::JsonValue;
using engine::LogCapture;
using test_support::graph_node;
using test_support::graph_of;
using Ids = CampaignFlow::Ids;

namespace {

// Matched against the captured log, so it has to follow the wording CampaignFlow writes.
constexpr const char* NO_NODE = "CampaignFlow: no campaign node to record a clear against";

//   n1 (level "lvl1", promises 2 captives) -> n2 (boss, act 1), n3
//   n2, n3 -> n4 (boss, act 2);  n5 (boss, act 3) and n6 (boss, no act) stand alone
JsonValue flow_graph() {
    // n1 comes first in the list, which makes it the node settled when the save names no current
    // one. The two captives in its reward are the number a tally has to reach for a full sweep. n6
    // leaves out its act to show what a boss falls back to.
    return graph_of({
        graph_node("n1", {"n2", "n3"}, {{"level_id", "lvl1"}, {"reward", {{"captives", 2}}}}),
        graph_node("n2", {"n4"}, {{"type", "boss"}, {"act", 1}}),
        graph_node("n3", {"n4"}),
        graph_node("n4", {}, {{"type", "boss"}, {"act", 2}}),
        graph_node("n5", {}, {{"type", "boss"}, {"act", 3}}),
        graph_node("n6", {}, {{"type", "boss"}}),
    });
}

// The level of n1 as the mission was built from it: four jails, two of them dancers.
void load_lvl1() {
    // The position in the jail list is the number that ends a rescue id: dancer 0, acrobat 1,
    // painter 2, dancer 3. Reordering the crafts changes the ids expected throughout the tests.
    auto level = std::make_shared<LevelData>();
    level->id = "lvl1";
    for (const char* craft : {"dancer", "acrobat", "painter", "dancer"}) level->jails.push_back({{"craft", craft}});
    LevelLoader::set_current(level);
}

class CampaignFlowTest : public CampaignFixture {
protected:
    // Runs after the base SetUp, which forgets the loaded level; loading lvl1 any earlier would be
    // undone.
    void SetUp() override {
        CampaignFixture::SetUp();
        put_packaged_graph(flow_graph());
        // A count of 1 means the first rescue already pays 500 darics, so a win that frees a new
        // civilian on a fresh save announces a milestone award besides its payout.
        data->put("data/freed.json", JsonValue{{"milestones", {{{"id", "first"}, {"count", 1}, {"darics", 500}}}}});
        // One secret found is enough for this perk, which lets a single tally unlock it.
        data->put(
            "data/perks.json",
            JsonValue{{"perks",
                       {{{"id", "finder"}, {"requires", {{{"feat_id", "secrets_found_total"}, {"threshold", 1}}}}}}}});
        load_lvl1();
        Events& bus = *Events::instance();
        bus.freed_recorded.connect([this](std::string id) { recorded.push_back(id); });
        bus.node_cleared.connect([this](std::string id, bool first) { cleared.emplace_back(id, first); });
    }

    // A fresh save and nothing held, between rows of a table.
    void fresh_world() {
        // forget_campaign also sets the current level to null, so load_lvl1 has to follow it. The
        // recorded events are cleared last, and the next row compares just its own.
        save().wipe();
        test_support::forget_campaign();
        load_lvl1();
        awarded.clear();
        recorded.clear();
        cleared.clear();
    }

    // The sources of the robes waiting in the hand-over, in the order they were rolled; comparing
    // the whole list checks the order as well as the content.
    static Ids sources() {
        Ids out;
        for (const Khalat::DropRecord& r : InterludeContext::pending_khalat) out.push_back(r.source);
        return out;
    }

    // Returns the whole counter map and not one value, so a comparison also fails on a counter
    // that was not meant to appear.
    JsonValue feats() { return save().envelope()["data"]["meta"]["perks"]["feat_progress"]; }

public:
    std::vector<std::string> recorded;
    std::vector<std::pair<std::string, bool>> cleared;
};

}  // namespace

TEST_F(CampaignFlowTest, WithoutAGraphOrCurrentNodeNothingIsSettled) {
    (void)engine::Files::remove(data->path("levels/campaign.json"));
    // Marker values that a settlement would overwrite; finding them unchanged at the end shows
    // that the refused call left the hand-over alone.
    InterludeContext::embark_node_id = "kept";
    InterludeContext::payout_darics = 7;
    // Drops the marks left by the set-up, so that the check below sees those of the settle call
    // alone.
    marks.clear();
    LogCapture log;
    EXPECT_FALSE(CampaignFlow::settle_tally({{"score", 9000}}, "A", {"dancer"}));
    EXPECT_TRUE(log.contains(NO_NODE));
    EXPECT_TRUE(marks.empty()) << "no change to the save";
    EXPECT_TRUE(awarded.empty());
    EXPECT_EQ(InterludeContext::embark_node_id, "kept");
    EXPECT_EQ(InterludeContext::payout_darics, 7);

    // An empty answer is not held: once a graph is there (the files said to change, as a
    // mount says), the same win settles.
    put_packaged_graph(flow_graph());
    CampaignData::invalidate_cache();
    // Same tally, grade and civilians as the refused call: if the refusal had been held as this
    // win's answer, it would come back here.
    EXPECT_TRUE(CampaignFlow::settle_tally({{"score", 9000}}, "A", {"dancer"}));
}

TEST_F(CampaignFlowTest, AFirstMissionWithoutCurrentNodeSettlesTheFirstNode) {
    // No current node is set, so the first node of the graph, n1, is taken. Clearing it opens its
    // links n2 and n3, while n4, which hangs behind those two, stays locked.
    auto result = CampaignFlow::settle_tally({{"score", 12000}, {"deaths", 1}}, "A", {});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->first_clear);
    EXPECT_EQ(CampaignData::save_state("n1"), "cleared");
    EXPECT_EQ(CampaignData::save_state("n2"), "available");
    EXPECT_EQ(CampaignData::save_state("n3"), "available");
    EXPECT_EQ(CampaignData::save_state("n4"), "locked");
    EXPECT_EQ(cleared, (std::vector<std::pair<std::string, bool>>{{"n1", true}}));
    EXPECT_EQ(InterludeContext::embark_node_id, "n1");
    EXPECT_EQ(InterludeContext::pending_pennant_id, "n1");
}

// Each step sees the work of the steps before it and none of the steps after it.
TEST_F(CampaignFlowTest, CallsTheCoreServicesInOrder) {
    // With n3 cleared beforehand, clearing n2 leaves n4 with both of its parents done, so it can
    // be seen to open within this one settlement.
    save().set_current_node("n2");
    save().set_node_state("n3", "cleared");
    std::vector<std::string> journal;
    Events& bus = *Events::instance();
    // Payout, milestone and robe conversion arrive through the same signal; the key found in the
    // breakdown tells them apart. A robe thus enters the journal through the darics it is
    // converted to.
    bus.darics_awarded.connect([&](int, JsonValue breakdown) {
        if (breakdown.contains("rank_points"))
            journal.push_back("payout");
        else if (breakdown.contains("freed_milestone"))
            journal.push_back("milestone");
        else if (breakdown.contains("khalat_conversion"))
            journal.push_back("robe:" + breakdown.value("source", ""));
        // A fresh save has one slot and the act 1 boss brings it to 2. Reading 2 here proves that
        // the grant came before the roll.
        if (breakdown.contains("khalat_conversion")) {
            EXPECT_EQ(save().perk_slots(), 2) << "the slot is granted before the robe roll";
        }
    });
    // Placed between two steps: the clear of n2 is already in the save, while the rescue counter
    // is still 0 because feats are bumped later.
    bus.freed_recorded.connect([&](std::string id) {
        journal.push_back("freed:" + id);
        EXPECT_EQ(CampaignData::save_state("n2"), "cleared") << "the payout records the clear first";
        EXPECT_EQ(save().feat_progress("civilians_freed_total"), 0);
    });
    bus.node_cleared.connect([&](std::string id, bool first) {
        journal.push_back("cleared:" + id + (first ? ":first" : ""));
        EXPECT_EQ(CampaignData::save_state("n4"), "available") << "children open before node_cleared";
        EXPECT_EQ(save().feat_progress("secrets_found_total"), 0) << "feats come after";
    });
    // The counter reads 1, which is the perk's threshold, and the slots still read 1, so this step
    // lies after the feats and before the boss's slot.
    bus.perk_unlocked.connect([&](std::string id) {
        journal.push_back("perk:" + id);
        EXPECT_EQ(save().feat_progress("secrets_found_total"), 1) << "feats are bumped before the unlocks";
        EXPECT_EQ(save().perk_slots(), 1) << "the slot comes after the unlocks";
    });

    // Built to set off every step once: a new civilian, a secret that reaches the perk's
    // threshold, no deaths, a boss's first clear and grade A. n2 names no level, so the poet's id
    // takes his place in the freeing order, 0.
    auto result = CampaignFlow::settle_tally({{"score", 15000}, {"deaths", 0}, {"secrets", 1}}, "A", {"poet"});
    ASSERT_TRUE(result);
    EXPECT_EQ(journal,
              (Ids{"payout", "freed:n2:poet:0", "milestone", "cleared:n2:first", "perk:finder",
                   "robe:mission_feat_deathless", "robe:boss_first_clear", "robe:tally_rank_a"}));
    EXPECT_EQ(result->new_perks, Ids{"finder"});
}

TEST_F(CampaignFlowTest, HandsThePayoutOverWithoutMilestoneOrRobeDarics) {
    auto result = CampaignFlow::settle_tally({{"score", 12000}, {"deaths", 0}, {"ledgers_restored", 2}}, "B",
                                             {"acrobat", "dancer"});
    ASSERT_TRUE(result);
    ASSERT_FALSE(awarded.empty());
    // The payout is announced before the milestone and the robe, so the front entry is the payout
    // alone.
    const int payout = awarded.front().first;
    EXPECT_EQ(result->darics, payout);
    EXPECT_EQ(result->pages, 2) << "two stones restored for the first time";
    EXPECT_EQ(result->to_json(),
              (JsonValue{{"darics", payout}, {"pages", 2}, {"first_clear", true}, {"new_perks", JsonValue::array()}}));
    // More than payout + 499 means at least payout + 500: with a payout of 1000 the purse has to
    // hold 1500 or more, although the result still reports 1000.
    EXPECT_GT(save().daric_balance(), payout + 500 - 1) << "the milestone and the robe went to the purse";
    EXPECT_EQ(InterludeContext::payout_darics, payout);
    EXPECT_EQ(InterludeContext::payout_pages, 2);
    EXPECT_TRUE(InterludeContext::payout_first_clear);
    // The ids keep the freeing order of the call, acrobat before dancer, while their numbers come
    // from the jails, 1 and 0.
    EXPECT_EQ(InterludeContext::freed_this_run, (Ids{"n1:acrobat:1", "n1:dancer:0"}));
    EXPECT_EQ(sources(), Ids{"mission_feat_deathless"});
    EXPECT_EQ(CampaignFlow::next_scene_after_tally(), CampaignFlow::FREED_REVEAL_SCENE);
}

// What a win earns: the feats whose amount is above 0 (no other counter is touched) and the
// robe sources in the order they are rolled.
TEST_F(CampaignFlowTest, FeatsAboveZeroAndRobeSourcesInOrder) {
    // The feats column is the complete counter map expected after the win, and sources is the
    // complete robe list, so an extra entry fails a row just as a missing one does.
    struct Row {
        const char* name;
        const char* node;
        JsonValue tally;
        const char* grade;
        Ids freed;
        int freed_before;  // civilians already in the save
        JsonValue feats;
        Ids sources;
    };
    // An empty object and not null, because a fresh save holds feat_progress as an empty map. Some
    // rows sit on a limit: 9 rescues plus 2 pass the tenth and earn rescue_10th, 10 plus 1 do not;
    // a missing deaths key counts as no deaths; 1 captive of the 2 promised is no sweep; -2
    // secrets leave the counter untouched; and grade S also counts as A or better.
    const JsonValue none = JsonValue::object();
    // clang-format off
    const Row rows[] = {
        {"nothing earned", "n3", {{"deaths", 1}, {"secrets", -2}, {"shepherd_freed", false}}, "C", {}, 0, none, {}},
        {"everything but the tenth rescue",
         "n1",
         {{"deaths", 0}, {"shepherd_freed", true}, {"secrets", 2}, {"ledgers_restored", 3}, {"flags_raised", 4},
          {"captives", 2}, {"souls_multiplier", 1.5}},
         "S",
         {"dancer", "painter"},
         0,
         {{"civilians_freed_total", 2}, {"shepherd_freed_total", 1}, {"shepherd_freed_missions", 1},
          {"secrets_found_total", 2}, {"stones_restored_lifetime", 3}, {"flags_struck_by_hand", 4},
          {"all_captives_missions", 1}, {"rank_a_or_better_count", 1}, {"rank_s_count", 1}, {"deathless_missions", 1}},
         {"mission_feat_deathless", "all_souls", "crowd_of_witnesses", "tally_rank_s"}},
        {"a boss's first clear", "n2", {{"deaths", 2}}, "B", {}, 0, none, {"boss_first_clear"}},
        {"grade A, one captive short, deaths missing", "n1", {{"captives", 1}}, "A", {}, 0,
         {{"rank_a_or_better_count", 1}, {"deathless_missions", 1}}, {"mission_feat_deathless", "tally_rank_a"}},
        {"a node without a reward never sweeps", "n3", {{"captives", 5}, {"deaths", 2}}, "B", {}, 0, none, {}},
        {"captives swept but no civilian", "n1", {{"captives", 2}, {"deaths", 1}}, "C", {}, 9,
         {{"all_captives_missions", 1}}, {"crowd_of_witnesses"}},
        {"nine before, eleven after", "n3", {{"deaths", 1}}, "C", {"dancer", "poet"}, 9,
         {{"civilians_freed_total", 2}}, {"rescue_10th"}},
        {"ten before", "n3", {{"deaths", 1}}, "C", {"dancer"}, 10, {{"civilians_freed_total", 1}}, {}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fresh_world();
        // Distinct ids, so that each one counts as a rescue. They go to the save without touching
        // the feat counter, which is why the row with nine before expects a total of 2 and not 11.
        for (int i = 0; i < r.freed_before; ++i) save().register_rescue("old:dancer:" + std::to_string(i), "old");
        // Has to follow fresh_world, since the current node is part of the save that it wipes.
        save().set_current_node(r.node);
        ASSERT_TRUE(CampaignFlow::settle_tally(r.tally, r.grade, r.freed));
        EXPECT_EQ(feats(), r.feats);
        EXPECT_EQ(sources(), r.sources);
    }
}

TEST_F(CampaignFlowTest, ABossGrantsItsActsSlotOnTheFirstClearOnly) {
    struct Row {
        const char* name;
        const char* node;
        bool cleared_before;
        int64_t slots;
    };
    // slots is the total in the save afterwards, and a fresh save has 1. An act 1 boss leaves 2,
    // an act 2 boss changes nothing, and an act 3 boss leaves 3 even with no other boss cleared.
    const Row rows[] = {
        {"act 1 boss", "n2", false, 2},         {"act 2 boss", "n4", false, 1},
        {"act 3 boss", "n5", false, 3},         {"boss without an act counts act 1", "n6", false, 2},
        {"act 3 boss replayed", "n5", true, 1}, {"story node", "n3", false, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fresh_world();
        // Writes the clear straight to the save without a settlement, so no slot is granted for it
        // and the replayed act 3 boss still leaves 1.
        if (r.cleared_before) save().record_node_clear(r.node, {});
        save().set_current_node(r.node);
        ASSERT_TRUE(CampaignFlow::settle_tally({{"deaths", 1}}, "C", {}));
        EXPECT_EQ(save().perk_slots(), r.slots);
        const bool first = !r.cleared_before;
        EXPECT_EQ(InterludeContext::payout_first_clear, first);
        // The rows have one death, grade C and no civilians, which rules out the other robe
        // sources; what remains is the boss's robe on a first clear.
        EXPECT_EQ(sources(), (first && CampaignData::node_type(r.node) == "boss" ? Ids{"boss_first_clear"} : Ids{}));
    }
}

TEST_F(CampaignFlowTest, AWinIsSettledOnce) {
    const JsonValue tally = {{"score", 16000}, {"deaths", 0}, {"secrets", 1}};
    auto first = CampaignFlow::settle_tally(tally, "A", {"dancer"});
    ASSERT_TRUE(first);
    const int64_t balance = save().daric_balance();
    const JsonValue feats_after = feats();
    const size_t announced = awarded.size();
    // Sets the hand-over back to 0, so that a second write by the repeated call would show up.
    InterludeContext::clear_payout();  // the map opened meanwhile

    // The repeated call gives back the held result, first_clear included, although n1 is cleared
    // in the save by now. Balance, feats, awards and rescues are all compared with the state after
    // the first call.
    auto again = CampaignFlow::settle_tally(tally, "A", {"dancer"});
    EXPECT_EQ(again, first);
    EXPECT_EQ(save().daric_balance(), balance);
    EXPECT_EQ(feats(), feats_after);
    EXPECT_EQ(awarded.size(), announced);
    EXPECT_EQ(recorded, Ids{"n1:dancer:0"});
    EXPECT_EQ(InterludeContext::payout_darics, 0) << "the hand-over is not written again";

    // Another win (another tally, or the same after a new run began) settles anew.
    auto next = CampaignFlow::settle_tally({{"score", 16000}, {"deaths", 0}, {"secrets", 2}}, "A", {"dancer"});
    ASSERT_TRUE(next);
    // The one extra secret makes it a different win, settled on n1 again, which the first win has
    // already cleared.
    EXPECT_FALSE(next->first_clear);
    EXPECT_GT(save().daric_balance(), balance);
    // The next call repeats the previous one exactly and still pays, so it is the held settlement,
    // not the save, that stops a win from being paid twice.
    CampaignFlow::forget_settlement();
    const int64_t before_forgotten = save().daric_balance();
    ASSERT_TRUE(CampaignFlow::settle_tally({{"score", 16000}, {"deaths", 0}, {"secrets", 2}}, "A", {"dancer"}));
    EXPECT_GT(save().daric_balance(), before_forgotten);
}

TEST_F(CampaignFlowTest, RescueIdsFollowTheJailsOfTheLevel) {
    struct Row {
        const char* name;
        const char* node;
        Ids freed;
        Ids ids;
    };
    // An id is node, craft and number. Each freed dancer takes the next free dancer jail, 0 then
    // 3, and a third one finds none left and adds no id. The poet has no jail in lvl1, so his
    // number is his index in the freed list, 1, while the painter before him keeps jail 2.
    const Row rows[] = {
        {"jail order, not freeing order", "n1", {"acrobat", "dancer"}, {"n1:acrobat:1", "n1:dancer:0"}},
        {"two dancers take both dancer jails", "n1", {"dancer", "dancer"}, {"n1:dancer:0", "n1:dancer:3"}},
        {"a dancer freed again in another attempt counts once",
         "n1",
         {"dancer", "dancer", "dancer"},
         {"n1:dancer:0", "n1:dancer:3"}},
        {"a kind without a jail takes its freeing place", "n1", {"painter", "poet"}, {"n1:painter:2", "n1:poet:1"}},
        {"a node without a level: freeing order", "n3", {"painter", "poet"}, {"n3:painter:0", "n3:poet:1"}},
        {"no civilian", "n1", {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CampaignFlow::rescue_ids(r.node, r.freed), r.ids);
    }
}

// Every jail of the level has its place, also one whose craft is the jail table's default and
// one beyond the level's records: a civilian freed from it is recorded under its own index.
TEST_F(CampaignFlowTest, RescueIdsCoverDefaultCraftsAndJailsBeyondTheRecords) {
    struct Row {
        const char* name;
        std::vector<const char*> crafts;
        Ids freed;
        Ids ids;
    };
    // A jail without a usable craft takes the kind the table gives its place: 0 is a dancer, 1 an
    // acrobat. The kinds start over at index 6, so with one dancer record the second dancer freed
    // gets n1:dancer:6.
    const Row rows[] = {
        {"no records: the table's kinds", {}, {"acrobat", "dancer"}, {"n1:acrobat:1", "n1:dancer:0"}},
        {"an empty craft takes its place's kind", {"poet", ""}, {"acrobat"}, {"n1:acrobat:1"}},
        {"the seventh jail is a dancer again", {"dancer"}, {"dancer", "dancer"}, {"n1:dancer:0", "n1:dancer:6"}},
        {"a craft that is no plain id", {"../x"}, {"dancer"}, {"n1:dancer:0"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new level for each row, with seven jails in the map but two crafts at most in the
        // records; the remaining jails exist through the rows alone.
        auto level = std::make_shared<LevelData>();
        level->id = "lvl1";
        level->rows = {"J J J J", "J J J  "};  // seven jails
        for (const char* craft : r.crafts) level->jails.push_back({{"craft", craft}});
        LevelLoader::set_current(level);
        EXPECT_EQ(CampaignFlow::rescue_ids("n1", r.freed), r.ids);
    }
}

TEST_F(CampaignFlowTest, AReplayRevealsEveryCivilianButRecordsOnlyNewOnes) {
    save().set_current_node("n1");
    ASSERT_TRUE(CampaignFlow::settle_tally({{"deaths", 1}, {"time", 80.5}}, "B", {"dancer", "acrobat"}));
    EXPECT_EQ(recorded, (Ids{"n1:dancer:0", "n1:acrobat:1"}));
    // Emptied so that the next check sees just the rescues of the replay.
    recorded.clear();
    // The other time and civilians make this a new win and not a repeat of the held one. The
    // painter is new and gets recorded; the acrobat and the dancer are listed for the reveal again
    // but stay single in the save, hence a count of 3.
    ASSERT_TRUE(CampaignFlow::settle_tally({{"deaths", 1}, {"time", 75.0}}, "B", {"painter", "acrobat", "dancer"}));
    EXPECT_EQ(recorded, Ids{"n1:painter:2"});
    EXPECT_EQ(InterludeContext::freed_this_run, (Ids{"n1:painter:2", "n1:acrobat:1", "n1:dancer:0"}));
    EXPECT_EQ(save().freed_count(), 3);
    EXPECT_FALSE(InterludeContext::payout_first_clear);
}

TEST_F(CampaignFlowTest, NextSceneAfterTheTally) {
    struct Row {
        const char* name;
        Ids freed;
        size_t robes;
        const char* scene;
    };
    // The first row has both civilians and robes waiting, which shows that the civilians' scene
    // goes first.
    const Row rows[] = {
        {"freed civilians first", {"n1:dancer:0"}, 1, CampaignFlow::FREED_REVEAL_SCENE},
        {"robes without civilians", {}, 1, CampaignFlow::KHALAT_REVEAL_SCENE},
        {"neither", {}, 0, CampaignFlow::CAMPAIGN_MAP_SCENE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        InterludeContext::freed_this_run = r.freed;
        // Empty records will do, because the choice depends on whether robes are waiting and not
        // on what they are.
        InterludeContext::pending_khalat.assign(r.robes, Khalat::DropRecord{});
        EXPECT_EQ(CampaignFlow::next_scene_after_tally(), r.scene);
    }
    // Settles and picks the scene in one call. One death, grade C and no civilians on a story node
    // leave nothing to reveal, so the map comes next.
    save().set_current_node("n3");
    EXPECT_EQ(CampaignFlow::enter_from_tally({{"deaths", 1}}, "C", {}), CampaignFlow::CAMPAIGN_MAP_SCENE);
}

TEST_F(CampaignFlowTest, ClearPayoutKeepsTheNodes) {
    // No deaths, grade A and one civilian fill the payout, the first-clear flag, the rescues and
    // the robes, so the zeros and empty lists below are the work of clear_payout.
    ASSERT_TRUE(CampaignFlow::settle_tally({{"deaths", 0}}, "A", {"dancer"}));
    InterludeContext::clear_payout();
    EXPECT_EQ(InterludeContext::payout_darics, 0);
    EXPECT_EQ(InterludeContext::payout_pages, 0);
    EXPECT_FALSE(InterludeContext::payout_first_clear);
    EXPECT_TRUE(InterludeContext::freed_this_run.empty());
    EXPECT_TRUE(InterludeContext::pending_khalat.empty());
    EXPECT_EQ(InterludeContext::embark_node_id, "n1");
    EXPECT_EQ(InterludeContext::pending_pennant_id, "n1");
}

// The shipped first mission: its civilians keep the ids of the roster's rows whatever the
// order they are freed in, and reading the level leaves the loader's current level alone.
TEST(CampaignFlowShipped, FirstMissionRescueIdsAreRosterRows) {
    // The data and user folders are process-wide settings. Both old values are kept here and put
    // back at the end, since later tests in the same process read them too.
    const std::string old_data = engine::Paths::data_dir();
    engine::Paths::set_data_dir(engine::build_paths::source_dir());
    // Pointing the user folder at a temporary one keeps a downloaded graph on the developer's
    // machine from taking part. It has to outlive the calls that look there.
    test_support::TempDir user;
    const std::string old_user = engine::Paths::user_dir();
    engine::Paths::set_user_dir(user.path());
    test_support::forget_campaign();

    // The numbers are jail places in the shipped level, 5, 0 and 4, and not the freeing order 0,
    // 1, 2.
    const Ids ids = CampaignFlow::rescue_ids("n01", {"musician", "dancer", "poet"});
    EXPECT_EQ(ids, (Ids{"n01:musician:5", "n01:dancer:0", "n01:poet:4"}));
    // forget_campaign set the current level to null, and it has to be null still after rescue_ids
    // read n01's level by itself.
    EXPECT_EQ(LevelLoader::current(), nullptr);
    auto roster = engine::Json::parse_file(engine::Paths::data_path("data/freed.json"));
    ASSERT_TRUE(roster);
    Ids rows;
    for (const JsonValue& c : (*roster)["civilians"]) rows.push_back(c.value("id", ""));
    // Ties the level to the roster: changing the jails of the first mission without the matching
    // rows in freed.json fails here.
    for (const std::string& id : ids) EXPECT_NE(std::find(rows.begin(), rows.end(), id), rows.end()) << id;

    // Drops the shipped graph from the cache, so that it does not outlast the change of folders
    // below.
    test_support::forget_campaign();
    engine::Paths::set_user_dir(old_user);
    engine::Paths::set_data_dir(old_data);
}
