// The music of the whole game: each level its own track, and off the field the game's theme on
// every screen, with nothing of the mission left sounding under it however the mission was left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "services/audio_director.hpp"
#include "src/levels/muster_event.hpp"
#include "src/ui/interlude/freed_reveal.hpp"
#include "src/ui/interlude/muster.hpp"
#include "src/ui/lib/menu_plate.hpp"
#include "src/ui/map/campaign_map.hpp"
#include "src/ui/meta/freed_screen.hpp"
#include "src/ui/meta/khalat_reveal.hpp"
#include "src/ui/meta/perk_screen.hpp"
#include "src/ui/meta/tree_screen.hpp"
#include "src/ui/pause/pause_menu.hpp"
#include "src/ui/results/results_menu.hpp"
#include "support/mission_moves.hpp"
#include "support/mission_play.hpp"

namespace {

using test_support::MissionPlay;

template <typename T>
T* in_scene(MissionPlay& play, const char* name) {
    return dynamic_cast<T*>(play.tree().current_scene()->find_child(name, true));
}

// The player picks a row of a menu plate and confirms it.
void choose(MenuPlate* plate, const char* row) {
    ASSERT_NE(plate, nullptr);
    ASSERT_GE(plate->find_row(row), 0) << row;
    plate->select(plate->find_row(row));
    plate->press("ui_accept");
}

void quit_from_the_pause_menu(MissionPlay& play) {
    auto* pause = in_scene<PauseMenu>(play, "PauseMenu");
    ASSERT_NE(pause, nullptr);
    pause->open();
    play.steps(10);
    choose(pause->main_plate(), "quit");
}

void win_and_hear_the_fanfare(MissionPlay& play) {
    test_support::win(play);
    play.steps(120);
}

void fall_out_of_the_tally(MissionPlay& play) {
    auto* results = in_scene<ResultsMenu>(play, "ResultsMenu");
    ASSERT_NE(results, nullptr);
    choose(results->plate(), ResultsMenu::FALL_OUT);
}

void start_the_muster(MissionPlay& play) {
    play.runner()->muster()->start(play.runner()->hero()->global_position());
    play.steps(30);
    ASSERT_TRUE(AudioDirector::instance()->is_muster_active());
}

}  // namespace

TEST(MusicOffField, LeavingAMissionLeavesNothingOfItSoundingUnderTheTheme) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        void (*before)(MissionPlay&);
        const char* music;  // what the mission plays when it is left
        void (*leave)(MissionPlay&);
    };
    const Row rows[] = {
        {"quit to the title on the road", {"--cue-log"}, nullptr, "level_n01", quit_from_the_pause_menu},
        {"quit to the title in the warden's fight",
         {"--cue-log", "--qa-warden"},
         nullptr,
         "boss",
         quit_from_the_pause_menu},
        {"quit to the title in the muster", {"--cue-log"}, start_the_muster, "level_n01", quit_from_the_pause_menu},
        {"the win's road to the map", {"--cue-log"}, win_and_hear_the_fanfare, "fanfare_win", fall_out_of_the_tally},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MissionPlay play("mission1", r.args);
        AudioDirector& audio = *AudioDirector::instance();
        play.steps(180);
        if (r.before) r.before(play);
        EXPECT_EQ(audio.get_music_key(), r.music);
        EXPECT_NE(audio.get_ambient(), "");  // the wind of the side of the seam the hero stands on

        engine::LogCapture log;
        r.leave(play);
        play.steps(2);
        ASSERT_EQ(play.runner(), nullptr) << "the mission was left";
        EXPECT_EQ(audio.get_music_key(), "title");
        EXPECT_EQ(audio.get_ambient(), "");
        EXPECT_FALSE(audio.is_muster_active());
        EXPECT_EQ(log.count_containing("[cue-log] music -> title"), 1u);
        EXPECT_EQ(log.count_containing("[cue-log] ambience -> none"), 1u);
        play.steps(480);  // every fade and ramp of the mission's sound is over
        EXPECT_TRUE(audio.current_track().is_playing());
        EXPECT_FLOAT_EQ(audio.current_track().volume_db(), 0.0f);
        EXPECT_FALSE(audio.is_bed_started());
        EXPECT_FALSE(audio.is_ambience_started());
        EXPECT_FLOAT_EQ(audio.get_music_pitch(), 1.0f);
        for (const char* name : {"Muster", "Loop_naphtha_loop"})
            if (const engine::AudioPlayer* p = audio.find_player(name)) {
                EXPECT_FALSE(p->is_playing()) << name;
            }
    }
}

// From the title to the map, the muster, every meta screen and back: one theme, never restarted.
TEST(MusicOffField, TheThemePlaysOnOverEveryScreen) {
    MissionPlay play("mission1", {"--cue-log"});
    AudioDirector& audio = *AudioDirector::instance();
    play.steps(60);
    engine::LogCapture log;
    play.tree().change_scene("src/ui/title/title");
    play.steps(120);
    ASSERT_EQ(audio.get_music_key(), "title");
    const engine::AudioPlayer* theme = &audio.current_track();
    for (const char* scene : {CampaignMap::SCENE, Muster::SCENE, TreeScreen::SCENE, PerkScreen::SCENE,
                              FreedScreen::SCENE, KhalatReveal::SCENE, FreedReveal::SCENE, "src/ui/title/title"}) {
        SCOPED_TRACE(scene);
        const double at = theme->position_seconds();
        play.tree().change_scene(scene);
        play.steps(30);
        EXPECT_EQ(audio.get_music_key(), "title");
        EXPECT_EQ(&audio.current_track(), theme);
        EXPECT_GT(theme->position_seconds(), at) << "played on, not started again";
    }
    EXPECT_EQ(log.count_containing("[cue-log] music -> "), 1u) << "the title once, on leaving the mission";
    EXPECT_EQ(log.count_containing("[cue-log] music -> title"), 1u);
    EXPECT_EQ(log.count_containing("[cue-log] ambience -> none"), 1u);
}

// mission1 is node n01's level: it plays n01's own track; the other levels theirs, by their ids.
TEST(MusicOffField, EachLevelPlaysItsOwnTrack) {
    const std::pair<const char*, const char*> rows[] = {
        {"mission1", "level_n01"}, {"n02", "level_n02"}, {"n05", "level_n05"}};
    for (const auto& [level, music] : rows) {
        MissionPlay play(level, {});
        play.steps(2);
        EXPECT_EQ(AudioDirector::instance()->get_music_key(), music) << level;
    }
}
