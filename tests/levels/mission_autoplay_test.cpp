#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/mixer.hpp"
#include "engine/audio/tree_audio.hpp"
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
#include "services/services.hpp"
#include "src/game_scenes.hpp"
#include "src/ui/results/results_menu.hpp"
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

namespace {

// The checkout's packaged data, a per-user folder of the test's own and "--autoplay" on the
// command line, for one test; the previous ones come back after it.
class AutoplayRig {
public:
    AutoplayRig()
        : _old_data(engine::Paths::data_dir()), _old_user(engine::Paths::user_dir()),
          _old_args(engine::Os::user_args()) {
        engine::Paths::set_data_dir(engine::build_paths::source_dir());
        engine::Paths::set_user_dir(_user.path());
        engine::Os::set_user_args({"--autoplay"});
        engine::PlatformInput::set_touchscreen_probe([] { return false; });
        engine::SceneRegistry::clear();
    }
    ~AutoplayRig() {
        engine::SceneRegistry::clear();
        engine::PlatformInput::set_touchscreen_probe({});
        LevelLoader::set_current(nullptr);
        engine::Os::set_user_args(_old_args);
        engine::Paths::set_data_dir(_old_data);
        engine::Paths::set_user_dir(_old_user);
    }

private:
    test_support::TempDir _user;
    std::string _old_data, _old_user;
    std::vector<std::string> _old_args;
};

}  // namespace

// The first mission with its real hero and enemies, started as "--autoplay" starts it: the bot
// takes the hero east on its own.
TEST(MissionAutoplay, BotTakesTheHeroEastThroughMission1) {
    AutoplayRig rig;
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
}

namespace {

// The game as app/main.cpp starts it, headless and without drawing: every service (the sound
// director on a mixer without a device, so the muster's chant runs its own length), every
// scene, and a mission entered as the muster screen's Embark enters it, with "--autoplay".
struct BotWin {
    const char* hero;
    int column_index;
};
void PrintTo(const BotWin& win, std::ostream* out) { *out << win.hero; }

class MissionAutoplayWin : public ::testing::TestWithParam<BotWin> {};

}  // namespace

TEST_P(MissionAutoplayWin, BotWinsMission1AndReachesTheTally) {
    AutoplayRig rig;
    {
        engine::DebugBuildScope debug(true);
        engine::LogCapture log;
        engine::SceneTree tree;
        Services services(&tree);
        // As --headless runs it: a silent device, so the muster's chant ends after its length.
        engine::Mixer& mixer = tree.ext<engine::TreeAudio>().mixer();
        mixer.open_device(engine::AudioDeviceKind::DUMMY);
        GameScenes::register_all();
        bool won = false;
        Events::instance()->mission_won.connect(tree.root(), [&won] { won = true; });
        GameState::instance()->start_new_run();
        GameState::instance()->set_hero_index(GetParam().column_index);
        ResultsMenu::reset_run_clock();
        tree.change_scene("src/levels/mission1");
        tree.step(0.0);
        auto* runner = dynamic_cast<MissionRunner*>(tree.current_scene());
        ASSERT_NE(runner, nullptr);
        ASSERT_TRUE(runner->is_built());
        EXPECT_EQ(GameState::instance()->current_hero(), GetParam().hero);
        auto* results = dynamic_cast<ResultsMenu*>(runner->find_child("ResultsMenu", true));
        ASSERT_NE(results, nullptr);
        // Three minutes of play at most; mission1 takes the bot about a minute and a half.
        for (int step = 0; step < 180 * 60 && !(won && results->shown() == ResultsMenu::Shown::TALLY); ++step) {
            tree.step(1.0 / 60.0);
            mixer.poll(1.0 / 60.0);
        }
        std::string story;  // the bot's commentary, for a run that did not win
        for (const std::string& line : log.texts())
            if (line.find("t=") == std::string::npos && line.find("HUD plate") == std::string::npos)
                story += line + "\n";
        EXPECT_TRUE(won) << story;
        EXPECT_TRUE(runner->is_won());
        EXPECT_EQ(results->shown(), ResultsMenu::Shown::TALLY);
        EXPECT_EQ(log.count_containing("[autoplay] MISSION WON at "), 1u);
        EXPECT_EQ(log.count_containing("[autoplay] muster survived at "), 1u);
        EXPECT_EQ(log.count_containing("[autoplay] Warden down at "), 1u);
        EXPECT_EQ(ResultsMenu::run_stats().value("souls_total", 0), 6);
        tree.set_current_scene(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(EachStartingHero, MissionAutoplayWin,
                         ::testing::Values(BotWin{"gordafarid", 0}, BotWin{"arda", 5}),
                         [](const ::testing::TestParamInfo<BotWin>& info) { return std::string(info.param.hero); });
