#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/platform_input.hpp"
#include "engine/io/paths.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/actors/enemies/acolyte.hpp"
#include "src/actors/enemies/boss_scenes.hpp"
#include "src/actors/enemies/clergy_casters.hpp"
#include "src/actors/player/autopilot.hpp"
#include "src/actors/player/player.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/mission_scene.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/green_bolt.hpp"
#include "support/temp_dir.hpp"

// The first mission with its real hero and enemies, started as "--autoplay" starts it: the bot
// takes the hero east on its own.
TEST(MissionAutoplay, BotTakesTheHeroEastThroughMission1) {
    test_support::TempDir user;
    const std::string old_data = engine::Paths::data_dir(), old_user = engine::Paths::user_dir();
    const std::vector<std::string> old_args = engine::Os::user_args();
    engine::Paths::set_data_dir(engine::build_paths::source_dir());
    engine::Paths::set_user_dir(user.path());
    engine::Os::set_user_args({"--autoplay"});
    engine::PlatformInput::set_touchscreen_probe([] { return false; });
    engine::SceneRegistry::clear();
    MissionScene::register_scenes();
    Player::register_scene();
    LedgerStone::register_scenes();
    Acolyte::register_scenes();
    BossScenes::register_scenes();
    ClergyCasters::register_scenes();
    Arrow::register_scene();
    GreenBolt::register_scene();
    {
        engine::DebugBuildScope debug(true);
        engine::LogCapture log;
        ScopedService<Events> events;
        ScopedService<GameState> game_state;
        engine::SceneTree tree;
        GameInput::register_actions(engine::Input::of(tree).map());
        tree.change_scene("src/levels/mission1");
        tree.step(0.0);
        auto* runner = dynamic_cast<MissionRunner*>(tree.current_scene());
        ASSERT_NE(runner, nullptr);
        ASSERT_NE(runner->hero(), nullptr);
        auto* bot = dynamic_cast<Autopilot*>(runner->find_child("Autopilot", false));
        ASSERT_NE(bot, nullptr);
        EXPECT_TRUE(log.contains("[autoplay] start at col 5"));
        const float start_x = runner->hero()->global_position().x;
        for (int i = 0; i < 900; ++i) tree.step(1.0 / 60.0);
        EXPECT_GT(bot->best_x(), start_x + 10 * 16.0f);  // at least ten columns east
        EXPECT_GE(log.count_containing("[autoplay] t="), 6u);
        tree.set_current_scene(nullptr);
    }
    engine::SceneRegistry::clear();
    engine::PlatformInput::set_touchscreen_probe({});
    LevelLoader::set_current(nullptr);
    engine::Os::set_user_args(old_args);
    engine::Paths::set_data_dir(old_data);
    engine::Paths::set_user_dir(old_user);
}
