#include "src/ui/map/map_qa.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/campaign_fixture.hpp"
#include "engine/core/os.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/ui/lib/ui_qa.hpp"

using test_support::graph_node;
using test_support::graph_of;

namespace {

class MapQaTest : public CampaignFixture {
protected:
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
    EXPECT_EQ(CampaignData::visual_state("n05"), "available");
    EXPECT_EQ(save().current_node(), "n04");
    EXPECT_EQ(save().daric_balance(), 10 + MapQa::DEMO_DARICS);
    EXPECT_EQ(save().pages(), MapQa::DEMO_PAGES);
}
