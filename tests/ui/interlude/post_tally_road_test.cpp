// The road from a won mission's tally to the campaign map, through the game's own registry and
// its real screens: the freed-civilian reveal when civilians were freed, the robe reveal when
// robes dropped, and always the map at the end, never the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/keys.hpp"
#include "src/campaign/campaign_flow.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/game_scenes.hpp"
#include "src/meta/khalat.hpp"
#include "ui/interlude/interlude_fixture.hpp"

using engine::JsonValue;
using test_support::graph_node;
using test_support::graph_of;

namespace {

constexpr const char* FREED = "src/ui/interlude/freed_reveal";
constexpr const char* ROBES = "src/ui/meta/khalat_reveal";
constexpr const char* MAP = "src/ui/map/campaign_map";

class PostTallyRoadTest : public InterludeFixture {
protected:
    void SetUp() override {
        InterludeFixture::SetUp();
        engine::SceneRegistry::clear();
        GameScenes::register_all();
        Khalat::reset_for_tests();
        data->put("data/khalat.json",
                  JsonValue{{"items", {{{"id", "t1"}, {"rarity", "camp"}, {"kind", "trail"}, {"name_key", "T1"}}}}});
        put_packaged_graph(graph_of({graph_node("n01", {"n02"}, {{"level_id", "mission1"}}), graph_node("n02")}));
    }
    void TearDown() override {
        Khalat::reset_for_tests();
        InterludeFixture::TearDown();
        engine::SceneRegistry::clear();
    }

public:
    // Each scene the road opens, in order, pressing a key on each until the map is reached.
    std::vector<std::string> walk_from(const std::string& first) {
        std::vector<std::string> road;
        open(first);
        for (int step = 0; step < 20 && !scene_path().empty(); ++step) {
            if (road.empty() || road.back() != scene_path()) road.push_back(scene_path());
            if (scene_path() == MAP) break;
            tap(engine::Scancode::A);
        }
        return road;
    }
};

}  // namespace

TEST_F(PostTallyRoadTest, FreedOrNotAndRobesOrNotTheRoadEndsOnTheMap) {
    struct Row {
        const char* name;
        int deaths;                      // 0 earns the deathless robe
        std::vector<std::string> freed;  // civilian kinds
        std::vector<std::string> road;
    };
    const Row rows[] = {
        {"neither: the map", 1, {}, {MAP}},
        {"civilians only: their reveal, the map", 1, {"dancer"}, {FREED, MAP}},
        {"robes only: the robe reveal, the map", 0, {}, {ROBES, MAP}},
        {"both: civilians, robes, the map", 0, {"dancer", "poet"}, {FREED, ROBES, MAP}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test_support::forget_campaign();
        save().set_current_node("n01");
        const std::string first = CampaignFlow::enter_from_tally({{"score", 9000}, {"deaths", r.deaths}}, "C", r.freed);
        EXPECT_EQ(InterludeContext::pending_khalat.empty(), r.deaths != 0);
        EXPECT_EQ(walk_from(first), r.road);
        EXPECT_TRUE(InterludeContext::pending_khalat.empty()) << "no robe card is left for a later screen";
        tree.set_current_scene(nullptr);
    }
}
