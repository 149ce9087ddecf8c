/*
 * Sends game events through a full audio rig and checks how the conductor answers with cues,
 * music, intensity, loops and ambience. A test emits on Events, the conductor reacts and drives
 * the AudioDirector, and the result is read from the director's state or from the cues it traces
 * to the log. Much of the behaviour depends on what was reported before, such as the last grenade
 * count or whether the run has ended, so the order of the events matters. Time passes only when
 * the rig is run, which lets tests stop just before and just after a delay, a fade or a periodic
 * check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/log.hpp"
#include "services/audio_director.hpp"
#include "services/audio_rig.hpp"
#include "services/sound_conductor.hpp"

using audio_rig::Rig;
using audio_rig::UserArgs;
using engine::LogCapture;
using engine::Vector2;

namespace {

// The cues let through while it lives, as "id level" from the director's trace.
class CueTrace {
public:
    // Reads the captured log again on each call. A line such as "[trace] 0.10 pickup -6.4" loses
    // its 8-character prefix, its clock is read and dropped, and "pickup -6.4" is kept.
    std::vector<std::string> cues() const {
        std::vector<std::string> out;
        for (const std::string& line : _log.texts(engine::LogLevel::INFO)) {
            if (!line.starts_with("[trace] ")) continue;
            std::istringstream in(line.substr(8));
            std::string clock, id, level;
            in >> clock >> id >> level;
            out.push_back(id + " " + level);
        }
        return out;
    }

private:
    // Captures from construction on, so the tests create the trace after the rig and cues from
    // starting up do not appear.
    LogCapture _log;
};

// A rig whose director traces its cues; events are announced a little apart so that the
// retrigger gap does not hide repeats.
struct ConductorRig {
    // Must stay above rig: members are built in this order, and the trace switch has to be set
    // before the director exists.
    UserArgs args{{"--cue-trace"}};
    Rig rig;
    ConductorRig() { rig.frame(); }
    Events& events() { return *rig.events; }
    AudioDirector& director() { return *rig.director; }
    SoundConductor& conductor() { return *rig.director->conductor(); }
    void later(double seconds = 0.1) { rig.run(seconds); }
    // Returns the pitch of the first pool voice that is sounding this cue now. A voice may still
    // carry the name of a cue that has ended, hence the is_playing check. If none matches, the
    // test fails but runs on with 0.
    float pitch_of(std::string_view cue) {
        for (int i = 0; i < AudioDirector::POOL_SIZE; ++i)
            if (director().voice_cue(i) == cue && director().voice(i).is_playing()) return director().voice(i).pitch();
        ADD_FAILURE() << "no voice sounds " << cue;
        return 0.0f;
    }
};

}  // namespace

TEST(SoundConductor, AnswersEventsWithCues) {
    struct Row {
        const char* name;
        std::function<void(Events&)> announce;
        std::vector<std::string> cues;
    };
    const Row rows[] = {
        {"seal broken", [](Events& e) { e.seal_broken.emit({}); }, {"amphora_break -14.4", "melee_hit -7.3"}},
        {"a pot's explosion", [](Events& e) { e.explosion_spawned.emit({}, 1.0f); }, {"explosion 2.2"}},
        {"a cascade blast", [](Events& e) { e.explosion_spawned.emit({}, 1.4f); }, {"explosion 4.2"}},
        {"a wrecked chariot", [](Events& e) { e.explosion_spawned.emit({}, 1.6f); }, {"explosion 5.0"}},
        {"no power floors at 0.1", [](Events& e) { e.explosion_spawned.emit({}, 0.0f); }, {"explosion -11.6"}},
        {"a naphtha pickup",
         [](Events& e) { e.pickup_collected.emit("naphtha", {}); },
         {"pickup -6.4", "powerup_naphtha -3.0"}},
        {"a shield pickup", [](Events& e) { e.pickup_collected.emit("spara", {}); }, {"pickup -6.4"}},
        {"water left", [](Events& e) { e.water_exited.emit({}); }, {"water_splash -12.7"}},
        {"warden phase 7 clamps to the sweep", [](Events& e) { e.warden_phase.emit(7, {}); }, {"warden_sweep 4.0"}},
        {"warden phase -1 clamps to the blink", [](Events& e) { e.warden_phase.emit(-1, {}); }, {"warden_blink 0.0"}},
        {"style bonus", [](Events& e) { e.style_bonus.emit("airborne", 50, {}); }, {"combo_tick -5.7"}},
        {"arena sealed", [](Events& e) { e.arena_started.emit(4); }, {"arena_gate 5.1"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new rig for every row, so neither the retrigger gap nor a remembered value carries
        // over.
        ConductorRig c;
        CueTrace trace;
        r.announce(c.events());
        EXPECT_EQ(trace.cues(), r.cues);
    }
}

// The values fit 6 * ln(power) with power floored at 0.1: 1.4 gives 2.02 and -3 counts as 0.1,
// giving -13.82. On the cue's 2.2 dB this makes the 4.2 and -11.6 of the table above.
TEST(SoundConductor, ExplosionLevelFollowsPower) {
    EXPECT_NEAR(SoundConductor::explosion_db(1.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(SoundConductor::explosion_db(1.4f), 2.02f, 0.01f);
    EXPECT_NEAR(SoundConductor::explosion_db(1.6f), 2.82f, 0.01f);
    EXPECT_NEAR(SoundConductor::explosion_db(-3.0f), -13.82f, 0.01f);
}

// A rising count ticks. A count of 0 closes the chain and sounds a break only if the count before
// it was at least 2.
TEST(SoundConductor, TheChainTicksRiseAndABreakFollowsTwoOrMore) {
    struct Row {
        const char* name;
        std::vector<int> counts;
        std::vector<std::string> cues;
    };
    const Row rows[] = {
        {"1, 2, 3 and closed",
         {1, 2, 3, 0},
         {"combo_tick -6.7", "combo_tick -6.7", "combo_tick -6.7", "combo_break -9.9"}},
        {"one kill and closed", {1, 0}, {"combo_tick -6.7"}},
        {"a fall is remembered without a sound", {3, 2, 0}, {"combo_tick -6.7", "combo_break -9.9"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ConductorRig c;
        CueTrace trace;
        for (int n : r.counts) {
            c.events().combo_changed.emit(n, n > 0 ? 1 : 0);
            c.later();
        }
        EXPECT_EQ(trace.cues(), r.cues);
    }
    // The pitch is 2^(0.1 * (count - 1)), with at most 8 steps: count 5 gives 2^0.4 = 1.3195, and
    // 9 and 30 both give 2^0.8 = 1.7411.
    const std::pair<int, float> pitches[] = {{1, 1.0f}, {2, 1.0718f}, {5, 1.3195f}, {9, 1.7411f}, {30, 1.7411f}};
    for (auto [count, pitch] : pitches) EXPECT_NEAR(SoundConductor::combo_tick_pitch(count), pitch, 1e-4f) << count;
    ConductorRig c;
    c.events().combo_changed.emit(5, 2);
    EXPECT_NEAR(c.pitch_of("combo_tick"), 1.3195f, 1e-4f);
}

// Weapon, grenade and shield events carry totals, not changes, so the conductor compares each with
// the last one. A first report has nothing to be compared with and stays silent.
TEST(SoundConductor, FirstReportsOnlySetTheRememberedValues) {
    ConductorRig c;
    CueTrace trace;
    Events& e = c.events();
    e.weapon_changed.emit("naphtha", 200);
    e.grenades_changed.emit(3);
    e.shield_changed.emit(3);
    c.later();
    EXPECT_TRUE(trace.cues().empty());

    e.weapon_changed.emit("bow", -1);  // ran dry: back to the endless bow
    // 3 to 2 is a drop, which counts as a throw.
    e.grenades_changed.emit(2);
    e.shield_changed.emit(2);  // a charge spent, not the last: nothing of its own
    c.later();
    // From 2 to 0 the last charge is gone, which plays shield_absorb at a lower pitch.
    e.shield_changed.emit(0);
    e.shield_absorbed.emit({});  // the same frame: dropped by the gap
    EXPECT_EQ(trace.cues(), (std::vector<std::string>{"combo_break -11.9", "pot_throw -11.2", "shield_absorb -1.8"}));
    // The pitch shows which of the two requests was heard: 0.62 belongs to the last charge, so the
    // plain absorb after it was the one dropped.
    EXPECT_NEAR(c.pitch_of("shield_absorb"), 0.62f, 1e-5f);
    // A dry weapon borrows the combo_break cue; its level of -11.9 and this pitch set it apart
    // from a broken chain at -9.9.
    EXPECT_NEAR(c.pitch_of("combo_break"), 0.85f, 1e-5f);
    const float pot = c.pitch_of("pot_throw");
    // Checked as a range of a tenth of an octave either way: 2^-0.1 = 0.9330 and 2^0.1 = 1.0718.
    EXPECT_GE(pot, 0.9330f);
    EXPECT_LE(pot, 1.0718f);

    c.later();
    e.grenades_changed.emit(5);  // a rise is no throw
    e.weapon_changed.emit("rain", 300);
    // The same weapon with less ammunition is no change of weapon, so the trace stays at three
    // cues.
    e.weapon_changed.emit("rain", 299);
    EXPECT_EQ(trace.cues().size(), 3u);
}

// The steps share one rig and build on each other. A low column adds 0.3 to whatever the fight
// gives, and the sum is clamped to 1.
TEST(SoundConductor, IntensityFollowsFightsAndTheColumn) {
    struct Step {
        std::function<void(Events&)> announce;
        float intensity;
    };
    ConductorRig c;
    const Step steps[] = {
        {[](Events& e) { e.column_changed.emit(3); }, 0.0f},
        {[](Events& e) { e.column_changed.emit(2); }, 0.3f},  // low column: calm sits at 0.3
        {[](Events& e) { e.arena_started.emit(5); }, 1.0f},   // 1.3 clamped
        {[](Events& e) { e.arena_cleared.emit(); }, 0.6f},
        {[](Events& e) { e.column_changed.emit(4); }, 0.3f},
        {[](Events& e) { e.warden_spawned.emit({}); }, 1.0f},
        {[](Events& e) { e.warden_died.emit({}); }, 0.3f},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].announce(c.events());
        EXPECT_NEAR(c.director().get_intensity(), steps[i].intensity, 1e-5f);
        c.later();
    }
}

TEST(SoundConductor, TheRunEndsOnceLostOrWon) {
    ConductorRig c;
    Events& e = c.events();
    AudioDirector& d = c.director();
    d.play_level_music("mission1");
    e.column_changed.emit(0);
    EXPECT_EQ(c.conductor().run_end(), SoundConductor::RunEnd::LOST);
    EXPECT_EQ(d.get_music_key(), "lament_lose");
    EXPECT_FLOAT_EQ(d.get_intensity(), 0.0f);
    // Title serves as a marker here and below: if it is still the music key after an event, that
    // event started no music.
    d.play_music("title");
    e.column_changed.emit(0);  // reported twice: no second lament
    EXPECT_EQ(d.get_music_key(), "title");

    // A win after a loss still counts and replaces LOST. The reverse does not hold, as the last
    // lines of this test show.
    e.mission_won.emit();
    EXPECT_EQ(c.conductor().run_end(), SoundConductor::RunEnd::WON);
    EXPECT_EQ(d.get_music_key(), "fanfare_win");
    d.play_music("title");
    e.mission_won.emit();  // a second win does nothing
    EXPECT_EQ(d.get_music_key(), "title");

    // Once the run has ended a boss death changes no music and no sting follows.
    e.warden_died.emit({});
    // Longer than the delay of the victory sting, which is over within 0.95 s, so a sting that was
    // waiting would have been heard.
    c.later(1.5);
    EXPECT_EQ(d.get_music_key(), "title");
    EXPECT_FALSE(d.is_sting_ducking());

    // Starting a run clears the ending, so the win below is handled anew.
    d.begin_run();
    EXPECT_EQ(c.conductor().run_end(), SoundConductor::RunEnd::NONE);
    d.play_music("title");
    e.mission_won.emit();
    e.column_changed.emit(0);  // spent during a won mission: no lament
    EXPECT_EQ(d.get_music_key(), "fanfare_win");
}

// The boss's death brings the level music back at once, while the sting comes only after a delay.
TEST(SoundConductor, TheVictoryStingFollowsTheBossOnGameTime) {
    ConductorRig c;
    Events& e = c.events();
    AudioDirector& d = c.director();
    d.play_level_music("mission1");
    e.warden_spawned.emit({});
    EXPECT_EQ(d.get_music_key(), "boss");
    c.later(0.5);
    e.slowmo_started.emit(0.9f);
    // The music is slowed to 0.72 until slowmo_ended, even though the boss dies in between.
    EXPECT_FLOAT_EQ(d.get_music_pitch(), 0.72f);
    e.warden_died.emit({});
    EXPECT_EQ(d.get_music_key(), "theme");
    c.rig.tree.set_paused(true);  // game time runs on while paused
    // Stops just short of the sting; the next 0.1 s takes the time since the death to 0.95 s and
    // past the delay.
    c.rig.run(0.85);
    EXPECT_FALSE(d.is_sting_ducking());
    c.rig.run(0.1);
    EXPECT_TRUE(d.is_sting_ducking());
    e.slowmo_ended.emit();
    EXPECT_FLOAT_EQ(d.get_music_pitch(), 1.0f);
}

// With no warden_spawned the music never changed to the boss track, so the death must not start
// the level track again.
TEST(SoundConductor, TheGateBossDiesWithoutSpawningAndTheLevelMusicPlaysOn) {
    ConductorRig c;
    AudioDirector& d = c.director();
    d.play_level_music("n04", 0.1);
    c.later(0.5);
    // Kept as an address, so the check below shows that the very same player is still the current
    // one.
    const engine::AudioPlayer* track = &d.current_track();
    c.events().warden_died.emit({});
    EXPECT_EQ(&d.current_track(), track);  // already playing: unchanged
    // The sting depends on the death alone and comes even without a spawn.
    c.later(1.0);
    EXPECT_TRUE(d.is_sting_ducking());
}

TEST(SoundConductor, TheFireLoopFollowsThePools) {
    ConductorRig c;
    AudioDirector& d = c.director();
    c.events().naphtha_ignited.emit({});
    const engine::AudioPlayer& loop = *d.find_player("Loop_naphtha_loop");
    ASSERT_TRUE(loop.is_playing());
    // The loop starts on the event itself at its base level, before any pool is in the group.
    EXPECT_FLOAT_EQ(loop.volume_db(), -11.3f);
    EXPECT_TRUE(c.conductor().is_fire_active());

    std::vector<engine::Node*> pools;
    auto add_pool = [&] {
        pools.push_back(c.rig.tree.root()->make_child<engine::Node>("Pool"));
        pools.back()->add_to_group("naphtha_pools");
    };
    // The boost is 5/3 dB for each pool after the first, up to 5 dB: three pools give 3.3333, and
    // both four and six give 5.
    const std::pair<int, float> rows[] = {{1, 0.0f}, {2, 1.6667f}, {3, 3.3333f}, {4, 5.0f}, {6, 5.0f}};
    for (auto [count, boost] : rows) {
        SCOPED_TRACE(count);
        while (int(pools.size()) < count) add_pool();
        c.events().naphtha_ignited.emit({});  // already burning: nothing restarts
        // The pools are counted from time to time, not on the event, and 0.26 s is enough for the
        // next count to have run.
        c.later(0.26);
        EXPECT_NEAR(loop.volume_db(), -11.3f + boost, 1e-4f);
    }
    // No event reports a pool burning out. The conductor notices only when its next count finds
    // the group empty.
    for (engine::Node* p : pools) p->queue_free();
    c.later(0.26);
    EXPECT_FALSE(c.conductor().is_fire_active());
    EXPECT_TRUE(loop.is_playing());  // fading out over 0.4 s
    c.later(0.45);
    EXPECT_FALSE(loop.is_playing());

    c.events().naphtha_ignited.emit({});
    EXPECT_TRUE(loop.is_playing());
    d.begin_run();  // stops the fire at once
    EXPECT_FALSE(loop.is_playing());
    EXPECT_FALSE(c.conductor().is_fire_active());
}

// The zone turns cold more than 10 px east of the seam at 320 and warm again at 10 px west of it,
// so a hero standing near the seam does not make it flicker.
TEST(SoundConductor, TheZoneTurnsColdPastTheSeamWithHysteresis) {
    ConductorRig c;
    c.director().begin_run(320.0f);  // the seam of a level whose seam column is 20
    auto* hero = c.rig.tree.root()->make_child<engine::Node2D>("Hero");
    // The conductor finds the hero through this group; no event tells it the position.
    hero->add_to_group("player");
    struct Row {
        const char* name;
        float x;
        bool cold;
    };
    // The order of the rows matters: x = 325 is warm when reached from the west and cold when
    // reached from the east.
    const Row rows[] = {
        {"west of the seam", 200.0f, false},
        {"5 px east after crossing from the west: still warm", 325.0f, false},
        {"11 px east: cold", 331.0f, true},
        {"walking back to 5 px east: still cold", 325.0f, true},
        {"exactly 10 px back: still cold", 310.5f, true},
        {"10 px west: warm", 310.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        hero->set_position({r.x, 100.0f});
        c.later(0.21);  // at most 0.2 s late
        EXPECT_EQ(c.conductor().is_zone_cold(), r.cold);
        EXPECT_EQ(c.director().is_zone_cold(), r.cold);
    }
}

TEST(SoundConductor, AmbientStateKindsPickTheAmbience) {
    struct Row {
        const char* kind;
        const char* state;
    };
    const Row rows[] = {{"gold_wind", "gold"}, {"cold_ash", "cold"}, {"lava_glow", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        ConductorRig c;
        // Each row starts from gold, so cold_ash has to replace a state that is already set.
        c.director().set_ambient("gold");
        c.events().ambient_state.emit(r.kind);
        EXPECT_EQ(c.director().get_ambient(), r.state);
    }
}

TEST(SoundConductor, ALedgerUnlockedDucksForItsSting) {
    ConductorRig c;
    CueTrace trace;
    c.events().ledger_unlocked.emit();
    EXPECT_EQ(trace.cues(), std::vector<std::string>{"objective_bell -1.4"});
    // Here the duck starts with the event itself, unlike the boss's sting, which waits first.
    EXPECT_TRUE(c.director().is_sting_ducking());
    // The music bus needs a moment to come down to its ducked level, so the level is read a little
    // later.
    c.later(0.3);
    EXPECT_NEAR(c.director().bus_db("Music"), -6.5f, 1e-4f);
}

TEST(SoundConductor, AColumnChangeAfterTheWinChangesNothing) {
    ConductorRig c;
    Events& e = c.events();
    AudioDirector& d = c.director();
    d.play_level_music("mission1");
    e.column_changed.emit(3);
    e.mission_won.emit();
    ASSERT_FLOAT_EQ(d.get_intensity(), 0.0f);
    // In a run still going, 2 would raise the intensity to 0.3 and 0 would end the run as lost.
    // After the win neither may happen.
    for (int remaining : {2, 1, 0}) {
        SCOPED_TRACE(remaining);
        e.column_changed.emit(remaining);  // a hero lost under the tally
        EXPECT_FLOAT_EQ(d.get_intensity(), 0.0f);
        EXPECT_EQ(d.get_music_key(), "fanfare_win");
        EXPECT_EQ(c.conductor().run_end(), SoundConductor::RunEnd::WON);
    }
}

// The fade that ends the loop also stops the player when it is done. A new fire during the fade
// has to cancel that stop, or the loop would fall silent under a burning pool.
TEST(SoundConductor, APotLitWhileTheFireDiesAwayKeepsTheLoopGoing) {
    ConductorRig c;
    AudioDirector& d = c.director();
    engine::Node* pool = c.rig.tree.root()->make_child<engine::Node>("Pool");
    pool->add_to_group("naphtha_pools");
    c.events().naphtha_ignited.emit({});
    c.later(0.3);
    pool->queue_free();
    c.later(0.26);  // the count finds no pool: the loop fades out over 0.4 s
    ASSERT_FALSE(c.conductor().is_fire_active());
    const engine::AudioPlayer& loop = *d.find_player("Loop_naphtha_loop");
    ASSERT_TRUE(loop.is_playing());

    engine::Node* again = c.rig.tree.root()->make_child<engine::Node>("Pool");
    again->add_to_group("naphtha_pools");
    c.events().naphtha_ignited.emit({});  // during the fade
    EXPECT_FLOAT_EQ(loop.volume_db(), -11.3f) << "back at its trim at once";
    // Far longer than what was left of the 0.4 s fade, so a stop that was still waiting would have
    // struck by now.
    c.later(1.0);
    EXPECT_TRUE(c.conductor().is_fire_active());
    EXPECT_TRUE(loop.is_playing()) << "the fade's stop did not run";
    EXPECT_FLOAT_EQ(loop.volume_db(), -11.3f);
    again->queue_free();
    // Covers the next count, at most 0.26 s away, and the 0.4 s fade after it.
    c.later(0.8);
    EXPECT_FALSE(loop.is_playing()) << "the next fade-out still ends it";
}

// The runner makes the hero, which reports its kit at once, and then begins the run: those
// reports are the attempt's first. Reports of an earlier frame are a past mission's.
TEST(SoundConductor, BeginRunKeepsTheHerosReportsOfItsOwnFrame) {
    ConductorRig c;
    CueTrace trace;
    Events& e = c.events();
    AudioDirector& d = c.director();
    e.grenades_changed.emit(3);  // the last mission's hero, a frame or more ago
    e.shield_changed.emit(2);
    e.weapon_changed.emit("naphtha", 10);
    // Moves on to a later frame, which is what makes the three reports above count as old.
    c.later();
    e.grenades_changed.emit(5);  // the new hero, then begin_run in the same frame
    e.shield_changed.emit(3);
    // Forgets values from earlier frames and keeps those of this one, so 5 grenades and 3 charges
    // stay known while naphtha does not.
    d.begin_run();
    c.later();
    EXPECT_TRUE(trace.cues().empty());
    // 5 to 4 sounds as a throw only because the 5 survived begin_run. Had it been forgotten, this
    // would be a silent first report.
    e.grenades_changed.emit(4);        // the first throw
    e.shield_changed.emit(0);          // the last charge
    // Had the old naphtha been kept, the change to the bow would sound like a weapon run dry.
    e.weapon_changed.emit("bow", -1);  // no weapon was reported this attempt: nothing
    EXPECT_EQ(trace.cues(), (std::vector<std::string>{"pot_throw -11.2", "shield_absorb -1.8"}));
}

// The next member of the column takes the field with a kit of its own, reported in whatever
// order its promotion announces it: none of it sounds like a throw, a dry weapon or a spent
// shield, and its own first throw does.
TEST(SoundConductor, AFallenHerosKitGoesWithIt) {
    ConductorRig c;
    CueTrace trace;
    Events& e = c.events();
    e.weapon_changed.emit("naphtha", 10);
    e.grenades_changed.emit(4);
    e.shield_changed.emit(1);
    c.later();
    // Forgets the whole kit. Otherwise 4 to 3 grenades, 1 to 0 charges and naphtha to bow would
    // each play a cue below.
    e.player_died.emit();
    c.later();
    e.grenades_changed.emit(3);  // the next hero's passive pot, before its promotion
    e.shield_changed.emit(0);
    e.weapon_changed.emit("bow", -1);
    e.grenades_changed.emit(3);
    c.later();
    EXPECT_EQ(trace.cues(), (std::vector<std::string>{"player_death -3.0"}));
    // 3 to 2, measured against the new hero's own count, is a real throw again.
    e.grenades_changed.emit(2);
    EXPECT_EQ(trace.cues().back(), "pot_throw -11.2");
}

TEST(SoundConductor, AVictoryStingStillWaitingStaysSilentInTheNextAttempt) {
    ConductorRig c;
    AudioDirector& d = c.director();
    d.play_level_music("mission1");
    c.events().warden_died.emit({});
    c.later(0.5);
    // Comes 0.5 s after the death, before the sting is due, and drops it.
    d.begin_run();  // the next attempt, within the delay
    // Now 1.5 s after the death, well past the time at which the sting would have played.
    c.later(1.0);
    EXPECT_FALSE(d.is_sting_ducking());
    EXPECT_FALSE(c.rig.player("Sting").is_playing());
}
