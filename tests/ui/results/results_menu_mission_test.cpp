// The results screen inside a real mission scene: the mission root's spent column and reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/save_service.hpp"
#include "services/service_slot.hpp"
#include "src/actors/capabilities.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/ui/lib/menu_plate.hpp"
#include "src/ui/pause/level_failure_notice.hpp"
#include "src/ui/pause/pause_menu.hpp"
#include "src/ui/results/results_menu.hpp"
#include "src/ui/touch/touch_controls.hpp"
#include "engine/core/os.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "src/campaign/campaign_flow.hpp"
#include "src/lib/touch_env.hpp"
#include "support/mission_play.hpp"

namespace {

// The hero as the mission root sees it.
class StandInHero : public engine::Node2D, public ColumnFront {
public:
    StandInHero() : engine::Node2D("Player") { add_to_group("player"); }
    std::string last_killer() const override { return "scribe"; }
    void revive_as_next() override {}
};

// A mission scene alone on the tests' rig, with a stand-in hero scene.
class ResultsInMissionTest : public ::testing::Test {
protected:
    ResultsMenu* results() const {
        engine::Node* scene = tree->current_scene();
        return scene ? dynamic_cast<ResultsMenu*>(scene->find_child("ResultsMenu", true)) : nullptr;
    }

    test_support::MissionPlay game{test_support::MissionPlay::Options().opening_later().with_args({}).with_scenes(
        test_support::MissionPlay::mission_with_stand_in_hero<StandInHero>())};
    engine::SceneTree* tree = &game.tree();
    Events* events = &game.services().events();
};

}  // namespace

TEST_F(ResultsInMissionTest, TheLastDeathReloadsOntoTheDefeatPlateOverThePausedMission) {
    tree->change_scene("src/levels/mission1");
    tree->step(0.0);
    engine::Ref<engine::Node> first(tree->current_scene());
    ASSERT_NE(results(), nullptr);
    events->score_changed.emit(3100);
    for (int i = 0; i < 8; ++i) {
        events->player_died.emit();
        for (int s = 0; s < 4; ++s) tree->step(0.25);
    }
    ASSERT_TRUE(first.is_valid()) << "the reload waits 1.5 s";
    EXPECT_TRUE(ResultsMenu::has_pending_defeat());
    EXPECT_FALSE(results()->is_live()) << "nothing shows before the reload";
    for (int s = 0; s < 12 && first.is_valid(); ++s) tree->step(0.25);
    ASSERT_FALSE(first.is_valid()) << "the mission reloaded";
    tree->step(0.0);
    ResultsMenu* shown = results();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->shown(), ResultsMenu::Shown::DEFEAT);
    EXPECT_TRUE(tree->is_paused());
    EXPECT_EQ(ResultsMenu::defeat_snapshot().score, 3100);
    EXPECT_FALSE(ResultsMenu::has_pending_defeat());

    // Escape opens the pause menu over the plate and closes it again: the game under the
    // plate stays paused, and the plate stays live.
    GameInput::register_actions(engine::Input::of(*tree).map());
    auto* pause = dynamic_cast<PauseMenu*>(tree->current_scene()->find_child("PauseMenu", true));
    ASSERT_NE(pause, nullptr);
    engine::InputInjector keys(*tree);
    for (bool expect_open : {true, false}) {
        keys.key(engine::Scancode::ESCAPE, true);
        tree->step(1.0 / 60.0);
        keys.key(engine::Scancode::ESCAPE, false);
        tree->step(1.0 / 60.0);
        EXPECT_EQ(pause->is_open(), expect_open);
        EXPECT_TRUE(tree->is_paused()) << (expect_open ? "opened" : "resumed") << " over the defeat plate";
        EXPECT_TRUE(shown->is_live());
    }

    shown->choose(ResultsMenu::TRY_AGAIN);
    EXPECT_FALSE(tree->is_paused());
    EXPECT_FALSE(shown->is_live());
}

// On a touchscreen, after the win: the touch layer lets the finger through to the tally, whose
// "Fall out" leads on (the layer is the runner's last child, so it hears every touch first).
TEST_F(ResultsInMissionTest, AfterTheWinAFingerTapsFallOutOnTheTally) {
    engine::ScopedUserArgs args({"--fake-touch"});
    TouchEnv::reset_for_tests();
    TouchControls::register_scene();
    ScopedService<SaveService> save;  // the settlement of the win goes into it
    // The road after the tally: the freed reveal, the robe reveal or the map.
    const std::string next[] = {CampaignFlow::FREED_REVEAL_SCENE, CampaignFlow::KHALAT_REVEAL_SCENE,
                                CampaignFlow::CAMPAIGN_MAP_SCENE};
    for (const std::string& path : next)
        engine::SceneRegistry::register_scene(
            path, [](const std::string&) { return std::make_unique<engine::Node>("Next"); });
    tree->change_scene("src/levels/mission1");
    tree->step(0.0);
    auto* touch = dynamic_cast<TouchControls*>(tree->current_scene()->find_child("TouchControls", true));
    ASSERT_NE(touch, nullptr);
    ASSERT_TRUE(touch->is_active());

    events->mission_stats.emit(Events::Record{{"score", 12000}, {"kills", 30}});
    events->mission_won.emit();
    for (int i = 0; i < 30; ++i) tree->step(1.0 / 60.0);  // the plate fades in
    ASSERT_TRUE(results()->is_live());
    EXPECT_TRUE(touch->is_retired());
    MenuPlate* plate = results()->plate();
    ASSERT_NE(plate, nullptr);
    const int row = plate->find_row("fall_out");
    ASSERT_GE(row, 0);
    const engine::Control* box = plate->row(row).box;
    const engine::Vector2 centre = box->global_transform().xform(box->size() * 0.5f);

    engine::InputInjector finger(*tree);
    finger.finger_down(0, finger.canvas_point(centre));
    tree->step(1.0 / 60.0);
    finger.finger_up(0, finger.canvas_point(centre));
    for (int i = 0; i < 3; ++i) tree->step(1.0 / 60.0);
    EXPECT_NE(std::find(std::begin(next), std::end(next), tree->current_scene_path()), std::end(next))
        << "Fall out was not tapped: the scene is " << tree->current_scene_path();
}

// The civilians of an attempt that ended with a spent column are not settled with the win of the
// next one: the reloaded level has every jail shut again, and each jail is credited once.
TEST_F(ResultsInMissionTest, OnlyTheWinningAttemptsCiviliansAreSettled) {
    ScopedService<SaveService> save;
    save->set_current_node("n01");  // mission1's node
    tree->change_scene("src/levels/mission1");
    tree->step(0.0);
    engine::Ref<engine::Node> first(tree->current_scene());
    events->civilian_freed.emit("dancer", {100, 100});
    events->civilian_freed.emit("poet", {200, 100});
    for (int i = 0; i < 8; ++i) {
        events->player_died.emit();
        for (int s = 0; s < 4; ++s) tree->step(0.25);
    }
    for (int s = 0; s < 12 && first.is_valid(); ++s) tree->step(0.25);
    ASSERT_FALSE(first.is_valid()) << "the mission reloaded";
    tree->step(0.0);
    ASSERT_EQ(results()->shown(), ResultsMenu::Shown::DEFEAT);
    results()->choose(ResultsMenu::TRY_AGAIN);

    events->civilian_freed.emit("poet", {200, 100});  // the same jail, freed again
    events->civilian_freed.emit("acrobat", {300, 100});
    events->mission_stats.emit(Events::Record{{"score", 9000}});
    events->mission_won.emit();
    tree->step(1.0 / 60.0);
    ASSERT_EQ(results()->shown(), ResultsMenu::Shown::TALLY);
    EXPECT_EQ(save->freed_count(), 2);
    EXPECT_TRUE(save->is_freed("n01:poet:4"));
    EXPECT_TRUE(save->is_freed("n01:acrobat:1"));
    EXPECT_FALSE(save->is_freed("n01:dancer:0")) << "freed only in the failed attempt";
}

// A level that cannot be loaded leaves no black mission without an end: the loader's line is on
// screen, and the pause menu's quit leads back to the title.
TEST_F(ResultsInMissionTest, ALevelThatFailsToLoadSaysWhyAndThePauseMenuLeadsOut) {
    GameInput::register_actions(engine::Input::of(*tree).map());
    engine::SceneRegistry::register_scene(PauseMenu::TITLE_SCENE,
                                          [](const std::string&) { return std::make_unique<engine::Node>("Title"); });
    engine::LogCapture log;
    tree->change_scene("src/levels/nosuch");
    tree->step(0.0);
    auto* notice = dynamic_cast<LevelFailureNotice*>(tree->current_scene()->find_child("LevelFailureNotice", true));
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->is_showing());
    EXPECT_EQ(notice->line().rfind("LevelLoader: could not open ", 0), 0u) << notice->line();
    EXPECT_NE(notice->line().find("nosuch.json"), std::string::npos);
    EXPECT_TRUE(log.contains(notice->line())) << "the log keeps the loader's line";
    EXPECT_TRUE(log.contains("mission_runner: 'nosuch' failed to load — see the LevelLoader error above"));

    engine::InputInjector keys(*tree);
    auto press = [&](engine::Scancode k) {
        keys.key(k, true);
        tree->step(1.0 / 60.0);
        keys.key(k, false);
        tree->step(1.0 / 60.0);
    };
    press(engine::Scancode::ESCAPE);
    for (int i = 0; i < 3; ++i) press(engine::Scancode::DOWN);  // resume, settings, restart, quit
    press(engine::Scancode::RETURN);
    tree->step(1.0 / 60.0);
    EXPECT_EQ(tree->current_scene_path(), PauseMenu::TITLE_SCENE);

    // A level that loads shows no such plate.
    tree->change_scene("src/levels/mission1");
    tree->step(0.0);
    auto* quiet = dynamic_cast<LevelFailureNotice*>(tree->current_scene()->find_child("LevelFailureNotice", true));
    ASSERT_NE(quiet, nullptr);
    EXPECT_FALSE(quiet->is_showing());
}
