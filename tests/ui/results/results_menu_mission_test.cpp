// The results screen inside a real mission scene: the mission root's spent column and reload.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/build_paths.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/paths.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/actors/capabilities.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/mission_scene.hpp"
#include "src/ui/lib/menu_plate.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/results/results_menu.hpp"
#include "support/temp_dir.hpp"

namespace {

// The hero as the mission root sees it.
class StandInHero : public engine::Node2D, public ColumnFront {
public:
    StandInHero() : engine::Node2D("Player") { add_to_group("player"); }
    std::string last_killer() const override { return "scribe"; }
    void revive_as_next() override {}
};

class ResultsInMissionTest : public ::testing::Test {
protected:
    ResultsInMissionTest() : _old_data(engine::Paths::data_dir()), _old_user(engine::Paths::user_dir()) {
        engine::Paths::set_data_dir(engine::build_paths::source_dir());
        engine::Paths::set_user_dir(_user.path());
        engine::SceneRegistry::clear();
        MissionScene::register_scenes();
        engine::SceneRegistry::register_scene(MissionRunner::PLAYER_SCENE,
                                              [](const std::string&) { return std::make_unique<StandInHero>(); });
        ResultsMenu::reset_run_clock();
    }
    ~ResultsInMissionTest() override {
        tree.reset();
        ResultsMenu::reset_run_clock();
        engine::SceneRegistry::clear();
        UiI18n::reset_for_tests();
        UiQa::reset_for_tests();
        engine::Paths::set_data_dir(_old_data);
        engine::Paths::set_user_dir(_old_user);
        LevelLoader::set_current(nullptr);
    }
    ResultsMenu* results() const {
        engine::Node* scene = tree->current_scene();
        return scene ? dynamic_cast<ResultsMenu*>(scene->find_child("ResultsMenu", true)) : nullptr;
    }

    test_support::TempDir _user;
    std::string _old_data, _old_user;
    ScopedService<Events> events;
    ScopedService<GameState> game_state;
    std::unique_ptr<engine::SceneTree> tree = std::make_unique<engine::SceneTree>();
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

    shown->choose(ResultsMenu::TRY_AGAIN);
    EXPECT_FALSE(tree->is_paused());
    EXPECT_FALSE(shown->is_live());
}
