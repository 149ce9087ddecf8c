#pragma once
// The world of a campaign-graph test: the progression rules' world (a fresh save, the bus,
// packaged data of the test's own) plus graph files laid down as the game finds them, the
// packaged "levels/campaign.json" and the downloaded one in the per-user "levels/" folder.
// The graph cache, the hand-over record, the held settlement and the loaded level are
// forgotten on entry and on exit.
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "meta/meta_fixture.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/campaign/campaign_flow.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/levels/level_loader.hpp"

namespace test_support {

inline void forget_campaign() {
    CampaignData::invalidate_cache();
    CampaignFlow::forget_settlement();
    InterludeContext::reset_for_tests();
    LevelLoader::set_current(nullptr);
}

// A campaign node: its id, its links, a position and any further keys.
inline engine::JsonValue graph_node(const std::string& id, std::initializer_list<const char*> links = {},
                                    engine::JsonValue extra = engine::JsonValue::object()) {
    engine::JsonValue node = {{"id", id}, {"pos", {0.5, 0.5}}, {"connects_to", engine::JsonValue::array()}};
    for (const char* link : links) node["connects_to"].push_back(link);
    for (auto& [key, value] : extra.items()) node[key] = value;
    return node;
}

inline engine::JsonValue graph_of(std::initializer_list<engine::JsonValue> nodes) {
    engine::JsonValue list = engine::JsonValue::array();
    for (const engine::JsonValue& node : nodes) list.push_back(node);
    return {{"nodes", list}};
}

}  // namespace test_support

class CampaignFixture : public MetaFixture {
protected:
    void SetUp() override {
        MetaFixture::SetUp();
        test_support::forget_campaign();
        ASSERT_TRUE(engine::Files::make_dirs(dir.file("levels")));
    }
    void TearDown() override {
        test_support::forget_campaign();
        MetaFixture::TearDown();
    }

public:
    void put_packaged_graph(const engine::JsonValue& graph) const { data->put("levels/campaign.json", graph); }
    void put_downloaded_text(const std::string& text) const {
        ASSERT_TRUE(engine::Files::write(dir.file("levels/campaign.json"), text));
    }
    void put_downloaded_graph(const engine::JsonValue& graph) const {
        put_downloaded_text(engine::Json::write_compact(graph));
    }
};
