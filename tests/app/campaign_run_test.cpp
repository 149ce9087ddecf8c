// The whole game from a new user folder, as app/main.cpp starts it and a player goes through it:
// the notice, the language choice, the intro, the title's Start, the first mission played by the
// bot to the win, the tally and the reveals, the map, the first node again, the muster's Embark
// and into the mission once more. Headless and without drawing; the run presses keys only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "services/save_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/campaign_autoplay.hpp"
#include "src/meta/economy.hpp"
#include "src/ui/front_road.hpp"
#include "support/mission_play.hpp"

namespace {

// The game on the tests' rig, from a new user folder, with the whole-game run attached.
struct CampaignWorld {
    explicit CampaignWorld(std::vector<std::string> args)
        : game(test_support::MissionPlay::Options().opening_later().with_args(std::move(args))) {}

    // From `scene` until the run quits, `minutes` of game time at most (the run itself fails a
    // step long before).
    void play_from(const std::string& scene, int minutes = 20) {
        game.tree().change_scene(scene);
        for (int frame = 0; frame < 60 * 60 * minutes && !game.tree().is_quitting(); ++frame) game.step();
    }
    const SaveService& save() { return game.services().save_service(); }
    CampaignAutoplay* run() const { return game.campaign_run(); }

    engine::LogCapture log;
    test_support::MissionPlay game;
};

}  // namespace

TEST(CampaignRun, FromANewUserFolderToTheSecondVisitOfTheMap) {
    CampaignWorld world({"--autoplay=campaign"});
    world.play_from(FrontRoad::WARNING_SCENE);
    const CampaignAutoplay* run = world.run();
    ASSERT_TRUE(run->is_done()) << "the run neither finished nor failed";
    EXPECT_FALSE(run->failed()) << world.log.texts().back();
    const std::vector<std::string> scenes = run->scenes();
    const std::vector<std::string> summary = run->summary();

    const SaveService& save = world.save();
    EXPECT_EQ(CampaignData::save_state("n01"), "cleared");
    EXPECT_GT(save.daric_balance(), 0) << "the payout is in the purse";
    EXPECT_FALSE(save.hero_selected().empty()) << "the run's hero is kept";
    const bool freed_shown = std::count(scenes.begin(), scenes.end(), "src/ui/interlude/freed_reveal") > 0;
    const bool robes_shown = std::count(scenes.begin(), scenes.end(), "src/ui/meta/khalat_reveal") > 0;
    EXPECT_EQ(save.freed_count() > 0, freed_shown) << "freed civilians are recorded when they are revealed";
    EXPECT_EQ(save.cosmetic_count() > 0, robes_shown) << "robes are recorded when they are revealed";
    EXPECT_TRUE(save.has_save()) << "the progress was written to save.json";

    // The road in order: the front screens, the mission, the reveals it earned, the map, the
    // muster and the mission again.
    std::vector<std::string> road = scenes;
    road.erase(std::remove_if(road.begin(), road.end(),
                              [](const std::string& s) {
                                  return s == "src/ui/interlude/freed_reveal" || s == "src/ui/meta/khalat_reveal";
                              }),
               road.end());
    const std::vector<std::string> expected = {
        "src/ui/warning/warning", "src/ui/intro/language_picker", "src/ui/intro/intro",      "src/ui/title/title",
        "src/levels/mission1",    "src/ui/map/campaign_map",      "src/ui/interlude/muster", "src/levels/mission1",
    };
    EXPECT_EQ(road, expected);
    for (const std::string& line : summary) std::printf("%s\n", line.c_str());
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_TRUE(summary[1].starts_with("[campaign] save: n01 cleared")) << summary[1];
}

// A screen that offers no way on stops the run within its time, with the line that says where.
TEST(CampaignRun, AStepThatDoesNotComeFailsTheRunWithWhereItStuck) {
    CampaignWorld world({"--autoplay=campaign", "--qa-skip-warning"});
    // A title that hears no key: the road ends there.
    engine::SceneRegistry::register_scene(
        FrontRoad::TITLE_SCENE, [](const std::string&) { return std::make_unique<engine::Node>("DeafTitle"); });
    world.play_from(FrontRoad::TITLE_SCENE);
    EXPECT_TRUE(world.run()->is_done());
    EXPECT_TRUE(world.run()->failed());
    EXPECT_EQ(world.game.tree().exit_code(), 1);
    EXPECT_EQ(world.log.count_containing("[campaign] stuck in src/ui/title/title: no way on after 45 s"), 1u);
}

// Past the first node: the map's second node is picked, and its own level opens from the muster.
TEST(CampaignRun, GoesOnPastTheFirstNodeIntoTheSecond) {
    CampaignWorld world({"--autoplay=campaign", "--autoplay-node=n02", "--qa-skip-warning"});
    EXPECT_EQ(world.run()->node(), "n02");
    world.play_from(FrontRoad::WARNING_SCENE);
    ASSERT_TRUE(world.run()->is_done());
    EXPECT_FALSE(world.run()->failed()) << world.log.texts().back();
    const std::vector<std::string>& scenes = world.run()->scenes();
    ASSERT_GE(scenes.size(), 3u);
    const std::vector<std::string> last(scenes.end() - 3, scenes.end());
    const std::vector<std::string> expected = {"src/ui/map/campaign_map", "src/ui/interlude/muster",
                                               "src/levels/" + CampaignData::level_id("n02")};
    EXPECT_EQ(last, expected);
    EXPECT_NE(CampaignData::level_id("n02"), "mission1");
}

// The onward run walks the map to its end: from a save whose road is cleared up to the last
// node's door, it picks the last node, the bot wins its level, and the run ends with the
// campaign won; the last boss's first clear grants the third perk slot and opens the act-3
// tier of both upgrade trees.
TEST(CampaignRun, OnwardRunPlaysTheLastNodeAndWinsTheCampaign) {
    CampaignWorld world({"--autoplay=campaign", "--autoplay-onward", "--qa-skip-warning"});
    SaveService& save = world.game.services().save_service();
    for (const char* id : {"n01", "n02", "n03", "n05", "n06", "n07", "n08", "n09", "n11"}) {
        save.record_node_clear(id, SaveService::NodeClear{});
        CampaignData::on_node_cleared(id);
    }
    save.set_current_node("n11");
    EXPECT_EQ(CampaignAutoplay::next_on_road(), "n12");
    EXPECT_FALSE(Economy::tier_gate_open("G10"));
    world.play_from(FrontRoad::WARNING_SCENE);
    ASSERT_TRUE(world.run()->is_done());
    EXPECT_FALSE(world.run()->failed()) << world.log.texts().back();
    const std::vector<std::string>& scenes = world.run()->scenes();
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "src/levels/" + CampaignData::level_id("n12")), 1);
    EXPECT_EQ(world.log.count_containing("[campaign] the campaign is won"), 1u);
    EXPECT_EQ(CampaignData::save_state("n12"), "cleared");
    EXPECT_EQ(CampaignAutoplay::next_on_road(), "");
    EXPECT_EQ(world.save().perk_slots(), 3);
    EXPECT_TRUE(Economy::tier_gate_open("G10"));
    EXPECT_TRUE(Economy::tier_gate_open("A10"));
}

// A new user's whole game, as far as one road goes: from the first notice the onward run plays
// every node of the road it takes (the first open leg at each fork) to the last, each node's own
// level once, and ends with the campaign won; the saved progress has the last node cleared, the
// third perk slot granted and the act-3 tier of both upgrade trees open.
TEST(CampaignRun, ANewUserPlaysOneRoadFromTheFirstNodeToTheCampaignsEnd) {
    CampaignWorld world({"--autoplay=campaign", "--autoplay-onward", "--qa-skip-warning"});
    world.play_from(FrontRoad::WARNING_SCENE, 60);
    ASSERT_TRUE(world.run()->is_done()) << "the run neither finished nor failed";
    ASSERT_FALSE(world.run()->failed()) << world.run()->summary().front() << "\n" << world.log.texts().back();
    std::vector<std::string> levels;
    for (const std::string& scene : world.run()->scenes())
        if (scene.starts_with("src/levels/")) levels.push_back(scene.substr(std::string_view("src/levels/").size()));
    const std::vector<std::string> road = {"n01", "n02", "n03", "n05", "n06", "n07", "n08", "n09", "n11", "n12"};
    std::vector<std::string> expected;
    for (const std::string& node : road) expected.push_back(CampaignData::level_id(node));
    EXPECT_EQ(levels, expected);
    for (const std::string& node : road) EXPECT_EQ(CampaignData::save_state(node), "cleared") << node;
    EXPECT_EQ(world.log.count_containing("[campaign] the campaign is won"), 1u);
    EXPECT_EQ(CampaignAutoplay::next_on_road(), "");
    EXPECT_EQ(world.save().perk_slots(), 3);
    EXPECT_TRUE(Economy::tier_gate_open("G10"));
    EXPECT_TRUE(Economy::tier_gate_open("A10"));
    EXPECT_EQ(
        world.log.count_containing("[campaign] road's end: n12 cleared, 3 perk slots, act-3 tier G10 open, A10 open"),
        1u);
}
