#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "src/actors/capabilities.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/muster_event.hpp"
#include "support/mission_play.hpp"

namespace {

// The first mission as the game plays it, on the tests' rig: the sound director plays over a
// silent device that still plays its sounds to their end, and traces every cue it lets through.
class SoundInMission : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    MissionRunner* enter(const std::string& path = "src/levels/mission1") {
        tree.change_scene(path);
        frame();
        return dynamic_cast<MissionRunner*>(tree.current_scene());
    }
    void frame() { play.step(FRAME); }
    void run(double seconds) { play.run(seconds); }
    void tap(const char* action) {
        engine::Input::of(tree).action_press(action);
        frame();
        engine::Input::of(tree).action_release(action);
        frame();
    }
    // The cues let through since the last call, by id.
    std::vector<std::string> cues() {
        std::vector<std::string> out;
        const std::vector<std::string> lines = _log.texts(engine::LogLevel::INFO);
        for (size_t i = _seen; i < lines.size(); ++i) {
            if (!lines[i].starts_with("[trace] ")) continue;
            std::istringstream in(lines[i].substr(8));
            std::string clock, id;
            in >> clock >> id;
            out.push_back(id);
        }
        _seen = lines.size();
        return out;
    }
    static bool has(const std::vector<std::string>& cues, std::string_view id) {
        return std::find(cues.begin(), cues.end(), id) != cues.end();
    }

    engine::LogCapture _log;
    size_t _seen = 0;
    test_support::MissionPlay play{test_support::MissionPlay::Options().opening_later().with_args({"--cue-trace"})};
    engine::SceneTree& tree = play.tree();
    Events* events = &play.services().events();
    AudioDirector* director = play.services().audio_director();
};

}  // namespace

// The runner makes the hero (which reports its two pots at once) before it begins the run's
// sound: the first pot of the attempt still sounds when it is thrown. A new attempt's hero is
// not compared with the last one's, whatever it carried.
TEST_F(SoundInMission, TheFirstPotThrowOfEveryAttemptSounds) {
    MissionRunner* runner = enter();
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(runner->is_built());
    run(0.5);
    auto* hero = dynamic_cast<GrantReceiver*>(runner->hero());
    auto* pots = dynamic_cast<TouchDrivable*>(runner->hero());
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(pots, nullptr);
    ASSERT_EQ(pots->grenades(), 2);
    cues();
    tap("grenade");
    run(0.1);
    EXPECT_EQ(pots->grenades(), 1);
    EXPECT_TRUE(has(cues(), "pot_throw")) << "the attempt's first throw";

    // The hero ends this attempt with more pots, a weapon and shield charges; the next attempt's
    // hero starts with two pots, the bow and no charge, and none of that makes a sound.
    for (const char* kind : {"pots", "naphtha", "spara"}) hero->grant(kind);
    run(0.5);
    cues();
    tree.reload_current_scene();
    run(0.5);
    runner = dynamic_cast<MissionRunner*>(tree.current_scene());
    ASSERT_NE(runner, nullptr);
    pots = dynamic_cast<TouchDrivable*>(runner->hero());
    ASSERT_NE(pots, nullptr);
    ASSERT_EQ(pots->grenades(), 2);
    const std::vector<std::string> start = cues();
    for (const char* quiet : {"pot_throw", "combo_break", "shield_absorb"}) EXPECT_FALSE(has(start, quiet)) << quiet;
    tap("grenade");
    run(0.1);
    EXPECT_TRUE(has(cues(), "pot_throw")) << "the next attempt's first throw";
}

// The boss dies and the player leaves the mission (or it reloads) before the victory sting's
// 0.9 s: the fanfare stays with the mission. (The warden's death also unseals the ledger stone,
// whose own sting may sound on.)
TEST_F(SoundInMission, TheVictoryStingStaysWithTheMissionItWasWonIn) {
    for (const char* next : {"stay", "reload", "src/ui/title/title"}) {
        SCOPED_TRACE(next);
        ASSERT_NE(enter(), nullptr);
        run(0.3);
        events->warden_died.emit({100.0f, 100.0f});
        run(0.5);
        const std::string leave = next;
        if (leave == "reload")
            tree.reload_current_scene();
        else if (leave != "stay")
            tree.change_scene(next);
        bool fanfare = false;
        for (int i = 0; i < 90; ++i) {
            frame();
            fanfare |= director->get_sting_key() == "fanfare_win" && director->find_player("Sting")->is_playing();
        }
        EXPECT_EQ(fanfare, leave == "stay");
        tree.set_current_scene(nullptr);
    }
}

// The player pauses in the middle of the muster for longer than the chant has left: the muster
// goes on when the game does, with the chant where it stood.
TEST_F(SoundInMission, APauseInTheMusterLeavesItRunning) {
    MissionRunner* runner = enter();
    ASSERT_NE(runner, nullptr);
    MusterEvent* muster = runner->muster();
    ASSERT_NE(muster, nullptr);
    run(0.2);
    muster->start(runner->hero()->global_position());
    ASSERT_TRUE(muster->is_running());
    ASSERT_TRUE(director->is_muster_active());
    const double chant = director->muster_duration();
    ASSERT_GT(chant, 12.0);
    run(chant - 25.0 > 1.0 ? chant - 25.0 : 1.0);
    ASSERT_TRUE(muster->is_running());
    tree.set_paused(true);
    run(30.0);
    EXPECT_TRUE(muster->is_running()) << "the chant's end came behind the pause menu";
    EXPECT_TRUE(director->is_muster_active());
    tree.set_paused(false);
    run(1.0);
    EXPECT_TRUE(muster->is_running());
    EXPECT_TRUE(director->find_player("Muster")->is_playing());
}
