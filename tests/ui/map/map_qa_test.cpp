/*
 * Drives the map's command-line test switches and checks what they read, save and print. Arguments
 * and the build kind are set through global state, then MapQa is asked for its switches or told to
 * seed, dump or clear a node, and the results are read back from the save, the captured standard
 * output and the interlude context. Tests that need nodes first install a small graph of their
 * own, because seeding and clearing both act on the current campaign.
 */
#include "src/ui/map/map_qa.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/campaign_fixture.hpp"
#include "engine/core/os.hpp"
#include "engine/io/files.hpp"
#include "services/save_service.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/ui/lib/ui_qa.hpp"

using test_support::graph_node;
using test_support::graph_of;

namespace {

class MapQaTest : public CampaignFixture {
protected:
    // The reset comes last, so that whatever UiQa reads afterwards comes from these arguments and
    // this build kind. Each table row has to call this before asking MapQa anything.
    void use_args(std::vector<std::string> args, bool debug) {
        engine::Os::set_user_args(std::move(args));
        engine::Os::set_debug_build_override(debug);
        UiQa::reset_for_tests();
    }
};

}  // namespace

TEST_F(MapQaTest, SwitchesActOnlyInDebugBuilds) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool debug;
        std::string clear_node;
        bool dump, map;
    };
    // The first two rows pass the same arguments and differ only in the build kind. An empty
    // clear_node means that no clear test is asked for.
    const Row rows[] = {
        {"debug: all three", {"--qa-clear-node=n03", "--qa-dump-campaign", "--qa-map"}, true, "n03", true, true},
        {"release: none", {"--qa-clear-node=n03", "--qa-dump-campaign", "--qa-map"}, false, "", false, false},
        {"a clear-node switch without an id", {"--qa-clear-node="}, true, "", false, false},
        {"the QA screen by name", {"--qa-screen=map"}, true, "", false, true},
        {"the first clear-node switch wins", {"--qa-clear-node=a", "--qa-clear-node=b"}, true, "a", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        use_args(r.args, r.debug);
        EXPECT_EQ(MapQa::clear_test_node(), r.clear_node);
        EXPECT_EQ(MapQa::wants_dump(), r.dump);
        EXPECT_EQ(MapQa::wants_map(), r.map);
    }
}

TEST_F(MapQaTest, TheDemoProgressClearsFourNodesAndFillsThePurse) {
    put_packaged_graph(graph_of({graph_node("n01", {"n02"}), graph_node("n02", {"n03"}), graph_node("n03", {"n04"}),
                                 graph_node("n04", {"n05"}), graph_node("n05")}));
    // Money earned beforehand shows that seeding adds to the purse rather than setting it.
    save().earn_darics(10);
    MapQa::seed_save();
    const char* ranks[] = {"S", "A", "B", "A"};
    const char* ids[] = {"n01", "n02", "n03", "n04"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(save().node_state(ids[i])["state"], "cleared");
        EXPECT_EQ(save().node_state(ids[i])["best_rank"], ranks[i]);
        EXPECT_EQ(save().node_state(ids[i])["captives_freed"].size(), 2u);
    }
    // The fifth node was not cleared; it opens because n04, which leads to it, was.
    EXPECT_EQ(CampaignData::visual_state("n05"), "available");
    EXPECT_EQ(save().current_node(), "n04");
    EXPECT_EQ(save().daric_balance(), 10 + MapQa::DEMO_DARICS);
    EXPECT_EQ(save().pages(), MapQa::DEMO_PAGES);
}

TEST_F(MapQaTest, TheDumpPrintsEveryNodeThePurseAsWholeNumbersAndTheSelectableIds) {
    put_packaged_graph(graph_of({graph_node("n01", {"n02"}), graph_node("n02")}));
    SaveService::NodeClear clear;
    clear.rank = "S";
    save().record_node_clear("n01", clear);
    save().set_current_node("n01");
    // Beyond what a 32-bit number holds: printed whole, not cut short.
    save().earn_darics(5'000'000'000LL);
    save().earn_pages(3);
    testing::internal::CaptureStdout();
    MapQa::dump_campaign();
    // n02 is still locked in the save, since recording a clear touches n01 alone, yet it shows as
    // available because the graph leads to it from a cleared node. That visual state is also what
    // puts it among the selectable ids.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[qa-dump] n01 state=cleared visual=cleared rank=S\n"
              "[qa-dump] n02 state=locked visual=available rank=\n"
              "[qa-dump] current_node=n01 darics=5000000000 pages=3\n"
              "[qa-dump] selectable=[\"n01\", \"n02\"]\n");
}

TEST_F(MapQaTest, TheClearNodeTestSettlesAWinPrintsTheRoadAndWritesTheSave) {
    put_packaged_graph(graph_of({graph_node("n01", {"n02"}), graph_node("n02")}));
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool written;
    };
    const Row rows[] = {
        {"alone: the save is written at once", {"--qa-clear-node=n01"}, true},
        {"beside a QA screen: nothing is written", {"--qa-clear-node=n01", "--qa-map"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        (void)engine::Files::remove(save().save_path);
        // Both rows clear the same node, so the campaign is forgotten and the save file removed
        // first; otherwise the file check could see what the row before wrote.
        test_support::forget_campaign();
        use_args(r.args, true);
        testing::internal::CaptureStdout();
        MapQa::run_clear_test(MapQa::clear_test_node());
        const std::string out = testing::internal::GetCapturedStdout();
        // Two civilians freed: the freed reveal is next.
        EXPECT_TRUE(out.starts_with("[qa-clear-node] node=n01 next_scene=src/ui/interlude/freed_reveal\n")) << out;
        EXPECT_NE(out.find("[qa-dump] n01 state=cleared visual=cleared rank=A\n"), std::string::npos) << out;
        // Unlike a bare record in the save, settling a win also stores the next node as available.
        EXPECT_NE(out.find("[qa-dump] n02 state=available"), std::string::npos) << out;
        // This line is expected in both rows, so it is the file check below that tells them apart.
        EXPECT_TRUE(out.ends_with("[qa-clear-node] forced write done\n")) << out;
        EXPECT_EQ(save().current_node(), "n01");
        // The same two entries are expected in both rows, so a second run must not append to the
        // first one's list.
        EXPECT_EQ(InterludeContext::freed_this_run, (std::vector<std::string>{"n01:dancer:0", "n01:musician:1"}));
        EXPECT_EQ(engine::Files::exists(save().save_path), r.written);
    }
}
