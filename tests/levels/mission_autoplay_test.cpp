#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/player/autopilot.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/ui/results/results_menu.hpp"
#include "support/mission_play.hpp"

// The first mission with its real hero and enemies, started as "--autoplay" starts it: the bot
// takes the hero east on its own.
TEST(MissionAutoplay, BotTakesTheHeroEastThroughMission1) {
    engine::LogCapture log;
    test_support::MissionPlay play;
    MissionRunner* runner = play.runner();
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(runner->hero(), nullptr);
    auto* bot = dynamic_cast<Autopilot*>(runner->find_child("Autopilot", false));
    ASSERT_NE(bot, nullptr);
    EXPECT_TRUE(log.contains("[autoplay] start at col 5"));
    const float start_x = runner->hero()->global_position().x;
    play.steps(900);
    EXPECT_GT(bot->best_x(), start_x + 10 * 16.0f);  // at least ten columns east
    EXPECT_GE(log.count_containing("[autoplay] t="), 6u);
}

namespace {

// The whole first mission with each hero the column may start with, entered as the muster
// screen's Embark enters it (a new run, the hero chosen), with "--autoplay".
struct BotWin {
    const char* hero;
    int column_index;
};
void PrintTo(const BotWin& win, std::ostream* out) { *out << win.hero; }

class MissionAutoplayWin : public ::testing::TestWithParam<BotWin> {};

}  // namespace

TEST_P(MissionAutoplayWin, BotWinsMission1AndReachesTheTally) {
    engine::LogCapture log;
    test_support::MissionPlay play(test_support::MissionPlay::Options().opening_later());
    bool won = false;
    Events::instance()->mission_won.connect(play.tree().root(), [&won] { won = true; });
    GameState::instance()->start_new_run();
    GameState::instance()->set_hero_index(GetParam().column_index);
    play.open("src/levels/mission1");
    MissionRunner* runner = play.runner();
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(runner->is_built());
    EXPECT_EQ(GameState::instance()->current_hero(), GetParam().hero);
    auto* results = dynamic_cast<ResultsMenu*>(runner->find_child("ResultsMenu", true));
    ASSERT_NE(results, nullptr);
    // Three minutes of play at most; mission1 takes the bot about a minute and a half.
    play.steps_until(180 * 60, [&] { return won && results->shown() == ResultsMenu::Shown::TALLY; });
    std::string story;  // the bot's commentary, for a run that did not win
    for (const std::string& line : log.texts())
        if (line.find("t=") == std::string::npos && line.find("HUD plate") == std::string::npos) story += line + "\n";
    EXPECT_TRUE(won) << story;
    EXPECT_TRUE(runner->is_won());
    EXPECT_EQ(results->shown(), ResultsMenu::Shown::TALLY);
    EXPECT_EQ(log.count_containing("[autoplay] MISSION WON at "), 1u);
    EXPECT_EQ(log.count_containing("[autoplay] muster survived at "), 1u);
    EXPECT_EQ(log.count_containing("[autoplay] Warden down at "), 1u);
    EXPECT_EQ(ResultsMenu::run_stats().value("souls_total", 0), 6);
}

INSTANTIATE_TEST_SUITE_P(EachStartingHero, MissionAutoplayWin,
                         ::testing::Values(BotWin{"gordafarid", 0}, BotWin{"arda", 5}),
                         [](const ::testing::TestParamInfo<BotWin>& info) { return std::string(info.param.hero); });
