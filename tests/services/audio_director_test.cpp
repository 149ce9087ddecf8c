/*
 * Drives an AudioDirector through play, music, loop, ambience, sting and muster requests, and
 * checks the outcome on the mixer's buses, the voices, the named players and the captured log.
 * Tests share no state: each builds its own tree and director, mostly through a Rig, and
 * rig.frame() or rig.run() moves time on. Order matters in the set-up: UserArgs stands before the
 * Rig so its flags are in place when the director is built, and LogCapture comes after whatever
 * should stay out of the log. Tests whose sounds must advance and end by themselves open the dummy
 * audio device first. Many run one frame before anything else, because the title track starts on
 * the first frame and would otherwise mix with what is being tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "services/audio_director.hpp"
#include "services/audio_rig.hpp"
#include "services/sound_conductor.hpp"

using audio_rig::Rig;
using audio_rig::UserArgs;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Looks at the captured lines without naming a level, unlike the tests that compare
// texts(LogLevel::INFO) or texts(LogLevel::WARN) exactly.
size_t count_prefixed(const LogCapture& log, std::string_view prefix) {
    size_t n = 0;
    for (const std::string& t : log.texts())
        if (t.starts_with(prefix)) ++n;
    return n;
}

// A voice counts only while it is playing and holds the cue, so one that has finished drops out.
// The && binds tighter than the ?:, so the whole condition decides between 1 and 0.
int voices_on(const AudioDirector& d, std::string_view cue) {
    int n = 0;
    for (int i = 0; i < AudioDirector::POOL_SIZE; ++i) n += d.voice(i).is_playing() && d.voice_cue(i) == cue ? 1 : 0;
    return n;
}

}  // namespace

TEST(AudioDirector, SetsUpItsBusesAndEffects) {
    Rig rig;
    engine::Mixer& m = rig.mixer();
    const engine::BusId sfx = m.bus_index("SFX"), music = m.bus_index("Music");
    // These are assertions that end the test because an unknown bus name gives -1, and the ids
    // index every query below.
    ASSERT_GE(sfx, 0);
    ASSERT_GE(music, 0);
    EXPECT_EQ(m.bus_parent(sfx), engine::Mixer::MASTER);
    EXPECT_EQ(m.bus_parent(music), engine::Mixer::MASTER);
    EXPECT_FLOAT_EQ(m.bus_gain_db(sfx), -3.0f);
    EXPECT_FLOAT_EQ(m.bus_gain_db(music), -1.5f);
    // The effect counts must hold before effect 0 is dereferenced further down. Music carries
    // none, while SFX and the master have exactly one each.
    ASSERT_EQ(m.bus_effect_count(sfx), 1);
    ASSERT_EQ(m.bus_effect_count(music), 0);
    ASSERT_EQ(m.bus_effect_count(engine::Mixer::MASTER), 1);
    // std::get throws if the slot holds another kind of effect, so the type of the effect is
    // checked along with its settings.
    const auto& comp = std::get<engine::CompressorSettings>(*m.bus_effect(sfx, 0));
    EXPECT_FLOAT_EQ(comp.threshold_db, -16.0f);
    EXPECT_FLOAT_EQ(comp.ratio, 4.0f);
    EXPECT_FLOAT_EQ(comp.attack_seconds, 0.00004f);
    EXPECT_FLOAT_EQ(comp.release_seconds, 0.13f);
    EXPECT_FLOAT_EQ(comp.makeup_db, 4.0f);
    const auto& lim = std::get<engine::LimiterSettings>(*m.bus_effect(engine::Mixer::MASTER, 0));
    EXPECT_FLOAT_EQ(lim.ceiling_db, -0.5f);
    EXPECT_FLOAT_EQ(lim.release_seconds, 0.08f);
    EXPECT_TRUE(rig.director->process_mode() == engine::ProcessMode::ALWAYS);
    ASSERT_NE(rig.director->conductor(), nullptr);
    EXPECT_EQ(rig.director->conductor()->name(), "SoundConductor");
}

// Builds the tree by hand instead of using a Rig, because the SFX bus has to exist before the
// director is constructed. The director must then reuse that bus and its effects, while the level
// is still set to its own base.
TEST(AudioDirector, ABusPreparedWithEffectsKeepsThem) {
    // Locals are destroyed in reverse order, so the sound data outlives the tree and the director
    // inside it.
    audio_rig::SoundData data;
    engine::SceneTree tree;
    engine::Mixer& m = tree.ext<engine::TreeAudio>().mixer();
    const engine::BusId sfx = m.add_bus("SFX");
    m.set_bus_gain_db(sfx, -20.0f);
    // A limiter is used on purpose: the director's own choice for SFX is a compressor, so finding
    // a limiter as the only effect proves nothing was replaced or added.
    m.add_bus_effect(sfx, engine::LimiterSettings{-3.0f, 0.1f});
    tree.root()->add_child(std::make_unique<AudioDirector>(m));
    EXPECT_EQ(m.bus_index("SFX"), sfx);
    EXPECT_FLOAT_EQ(m.bus_gain_db(sfx), -3.0f);  // the base level, also on a bus that existed
    ASSERT_EQ(m.bus_effect_count(sfx), 1);
    EXPECT_TRUE(std::holds_alternative<engine::LimiterSettings>(*m.bus_effect(sfx, 0)));
}

// The rows pin the gap to about 0.045 s on the scaled clock. At scale 0.06, 0.7 s of real time is
// 0.042 s and is refused, while 0.8 s is 0.048 s and sounds. The gap runs from the last request
// that sounded, not from a refused one: in the first row 0.05 passes although it comes only 0.02 s
// after the refused request at 0.03. At 60 fps two frames are 0.033 s and three are 0.05 s, so
// frames 0, 3 and 6 sound.
TEST(AudioDirector, RetriggerGapOnTheScaledClock) {
    struct Request {
        double at;
        const char* cue;
    };  // real seconds since the first request
    struct Row {
        const char* name;
        double time_scale;
        std::vector<Request> requests;
        size_t let_through;
    };
    // clang-format off
    const Row rows[] = {
        {"0.03 s apart is one sound, 0.05 s after the first sounds", 1.0,
         {{0.0, "explosion"}, {0.03, "explosion"}, {0.05, "explosion"}}, 2},
        {"every frame at 60 fps sounds every third frame", 1.0,
         {{0.0, "jump"}, {1 / 60.0, "jump"}, {2 / 60.0, "jump"}, {3 / 60.0, "jump"}, {4 / 60.0, "jump"},
          {5 / 60.0, "jump"}, {6 / 60.0, "jump"}},
         3},
        {"the gap is per cue", 1.0, {{0.0, "jump"}, {0.0, "land"}, {0.0, "jump"}}, 2},
        {"bow_fire and arrow_hit are free of it", 1.0,
         {{0.0, "bow_fire"}, {0.0, "bow_fire"}, {0.0, "bow_fire"}, {0.0, "arrow_hit"}, {0.0, "arrow_hit"}}, 5},
        {"frozen at 0.06 the gap spans 0.75 s of real time", 0.06,
         {{0.0, "explosion"}, {0.7, "explosion"}, {0.8, "explosion"}}, 2},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        UserArgs args({"--cue-trace"});
        Rig rig;
        rig.frame();
        rig.tree.set_time_scale(r.time_scale);
        LogCapture log;
        double now = 0.0;
        for (const Request& q : r.requests) {
            // Walks to the request time in frames of at most 1/60 s, with a shorter last one to
            // land on it exactly: from 0.03 to 0.05 that is one step of 0.0167 and one of 0.0033.
            // The 1e-9 stops rounding in the sum from causing an extra, nearly empty frame.
            while (now + 1e-9 < q.at) {
                const double step = std::min(1.0 / 60.0, q.at - now);
                rig.frame(step);
                now += step;
            }
            rig.director->play(q.cue);
        }
        // A request refused by the gap leaves no trace line, so the number of lines is the number
        // let through.
        EXPECT_EQ(count_prefixed(log, "[trace] "), r.let_through);
    }
}

// The level in the line is the cue's table level plus the caller's offset: explosion sits at 2.2,
// and 3.0 more gives 5.2. An id outside the table is traced too, with the offset alone. The clock
// reads 0.0000 because no frame has run.
TEST(AudioDirector, TraceLineCarriesClockIdAndLevel) {
    UserArgs args({"--cue-trace"});
    Rig rig;
    LogCapture log;
    rig.director->play("explosion", 3.0f);
    rig.director->play("nothing_here", -1.0f);
    EXPECT_EQ(log.texts(LogLevel::INFO),
              (std::vector<std::string>{"[trace] 0.0000 explosion 5.2", "[trace] 0.0000 nothing_here -1.0"}));
}

TEST(AudioDirector, AtMostTwoVoicesPerCueAndTheCursorWhenAllAreBusy) {
    Rig rig;
    AudioDirector& d = *rig.director;
    // bow_fire is free of the retrigger gap, so five requests in the same instant all get through.
    // The first takes voice 0 at pitch 1.0 and the second voice 1 at 1.1. With the limit of two
    // reached, the pitches 1.2, 1.3 and 1.4 each restart voice 0.
    for (int i = 0; i < 5; ++i) d.play("bow_fire", 0.0f, 1.0f + 0.1f * float(i));
    EXPECT_EQ(voices_on(d, "bow_fire"), 2);
    EXPECT_EQ(d.voice_cue(0), "bow_fire");
    EXPECT_EQ(d.voice_cue(1), "bow_fire");
    EXPECT_EQ(d.voice_cursor(), 2);  // restarting one of its own does not move the cursor
    // Both started at the same time: the lower-numbered one takes every restart.
    EXPECT_FLOAT_EQ(d.voice(0).pitch(), 1.4f);
    EXPECT_FLOAT_EQ(d.voice(1).pitch(), 1.1f);

    // Ten more cues fill the pool; the thirteenth distinct cue cuts the voice at the cursor.
    const char* cues[] = {"melee_swing", "melee_hit", "explosion", "enemy_cast", "pickup",    "jump",
                          "land",        "ui_start",  "pot_throw", "pot_bounce", "warden_fan"};
    // The first ten cues take voices 2 to 11, which brings the cursor round to 0. The eleventh,
    // warden_fan, finds no free voice and cuts voice 0, one of the two bow_fire voices, and the
    // cursor moves on to 1.
    for (const char* c : cues) d.play(c);
    EXPECT_EQ(d.voice_cue(0), "warden_fan");
    EXPECT_EQ(d.voice_cursor(), 1);
    EXPECT_EQ(voices_on(d, "bow_fire"), 1);
}

// The search for a voice starts at the cursor but prefers one that has ended, so a sounding voice
// is cut only when none is free.
TEST(AudioDirector, AFinishedVoiceIsTakenBeforeASoundingOne) {
    Rig rig;
    // Playback has to advance for the jump to end: by the checks below the jump has had 0.3 s and
    // the landing only 0.2 s.
    rig.mixer().open_device(engine::AudioDeviceKind::DUMMY);
    AudioDirector& d = *rig.director;
    d.play("jump");
    rig.run(0.1);
    d.play("land");  // voice 1
    rig.run(0.2);    // the jump has ended, the landing sounds on
    EXPECT_FALSE(d.voice(0).is_playing());
    EXPECT_TRUE(d.voice(1).is_playing());
    // Table entries 2 to 11 go to voices 2 to 11. The last request, entry 12, comes with the
    // cursor back at 0, where the finished jump leaves its voice free.
    for (int i = 0; i < 11; ++i) d.play(AudioDirector::SFX[size_t(2 + i)].id);
    EXPECT_EQ(d.voice_cue(1), "land");  // never cut: voices 2..11 and then 0 were free
    EXPECT_EQ(d.voice_cue(0), AudioDirector::SFX[12].id);
}

// A request that fails must warn exactly once and leave the pool as it was, both the voices and
// the cursor. The failure must not stick to the cue either.
TEST(AudioDirector, RequestsThatCannotSoundWarnAndTouchNoVoice) {
    struct Row {
        const char* name;
        const char* cue;
        const char* file_bytes;  // null: the file is missing
        const char* warning;
    };
    const Row rows[] = {
        {"id outside the table", "boom", nullptr, "AudioDirector: unknown sfx 'boom'"},
        {"missing file", "jump", nullptr, "AudioDirector: failed to load sfx 'jump'"},
        {"a file that is no sound", "jump", "not a sound at all",
         "AudioDirector: sfx 'jump' is not a playable sound (neither a WAV nor an Ogg Vorbis file)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig;
        rig.data.remove("assets/audio/sfx/jump.wav");
        // The bytes are written without the terminating zero. With a null pointer the file stays
        // removed, which is the missing-file case.
        if (r.file_bytes)
            rig.data.write("assets/audio/sfx/jump.wav",
                           std::vector<uint8_t>(r.file_bytes, r.file_bytes + std::strlen(r.file_bytes)));
        AudioDirector& d = *rig.director;
        // Occupies voice 0 and puts the cursor at 1 first, so a failed request that took a voice
        // or moved the cursor would show as a change from a known state.
        d.play("land");
        LogCapture log;
        d.play(r.cue);
        EXPECT_EQ(log.texts(LogLevel::WARN), std::vector<std::string>{r.warning});
        EXPECT_EQ(d.voice_cursor(), 1);
        for (int i = 1; i < AudioDirector::POOL_SIZE; ++i) EXPECT_EQ(d.voice_cue(i), "");
        // Not remembered as a failure: once the file is there the next request sounds.
        rig.data.write("assets/audio/sfx/jump.wav", audio_rig::tone_wav(0.2));
        // Steps past the 0.045 s retrigger gap, so the second request is not collapsed and its
        // result depends only on whether the file can now be loaded.
        rig.run(0.1);
        d.play("jump");
        EXPECT_EQ(voices_on(d, "jump"), 1);
    }
}

// A cent is 1/1200 of an octave, and an octave doubles the pitch. 160 cents either way therefore
// gives factors from about 0.912 to about 1.097.
TEST(AudioDirector, PlayVariedStaysWithinItsSpread) {
    Rig rig;
    AudioDirector& d = *rig.director;
    // The default spread is 160 cents either way; the bounds carry a hair of slack for the
    // float rounding of exp2 at the very edge of the draw.
    const float lowest = std::exp2(-160.0f / 1200.0f) * (1.0f - 1e-5f);
    const float highest = std::exp2(160.0f / 1200.0f) * (1.0f + 1e-5f);
    // No frame runs between these requests. That works only with a cue that is exempt from the
    // retrigger gap, since another cue would sound once and have the rest collapsed.
    for (int i = 0; i < 40; ++i) {
        d.play_varied("bow_fire");
        const float pitch = d.voice(i % 2).pitch();
        EXPECT_GE(pitch, lowest);
        EXPECT_LE(pitch, highest);
    }
    // play_at also records where the event happened. The two bow_fire voices still hold 0 and 1,
    // so the pickup lands on voice 2, at its table level of -6.4 plus the offset of -1, that is
    // -7.4 dB.
    d.play_at("pickup", {12.0f, -4.0f}, -1.0f);
    EXPECT_EQ(d.get_last_event_position(), engine::Vector2(12.0f, -4.0f));
    EXPECT_FLOAT_EQ(d.voice(2).volume_db(), -6.4f - 1.0f);
}

// A step is a linear gain out of 8, added in decibels to the bus's base: base + 20 * log10(step /
// 8). Step 4 on SFX gives -3 - 6.02 = -9.02, and step 1 on Music gives -1.5 - 18.06 = -19.56. Step
// 0 has no finite logarithm, so it mutes the bus and leaves the level alone.
TEST(AudioDirector, VolumeStepsMapToDecibels) {
    struct Row {
        const char* name;
        const char* bus;
        float base;
        int step;
        float want_db;
        bool muted;
    };
    const Row rows[] = {
        {"step 8 is the base level", "SFX", AudioDirector::SFX_BUS_DB, 8, -3.0f, false},
        {"step 4 is 6.02 dB below", "SFX", AudioDirector::SFX_BUS_DB, 4, -9.0206f, false},
        {"step 1", "Music", AudioDirector::MUSIC_BUS_DB, 1, -1.5f - 18.0618f, false},
        {"step 0 mutes and keeps the level", "Music", AudioDirector::MUSIC_BUS_DB, 0, -1.5f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig;
        // The bus starts out muted, so the rows with a step above 0 also show that applying such a
        // step unmutes it.
        rig.director->set_bus_muted(r.bus, true);
        rig.director->apply_volume_step(r.bus, r.base, r.step);
        EXPECT_NEAR(rig.director->bus_db(r.bus), r.want_db, 1e-3f);
        EXPECT_EQ(rig.director->is_bus_muted(r.bus), r.muted);
    }
    Rig rig;
    rig.director->set_bus_db("Nope", 4.0f);  // no such bus: nothing happens
    rig.director->set_bus_muted("Nope", true);
    // A bus name that is not known is ignored, and setting its level or mute must not create the
    // bus as a side effect.
    EXPECT_EQ(rig.mixer().bus_index("Nope"), -1);
}

// A loop's player is named "Loop_" plus the cue id and does not exist before the first start. It
// is kept after a stop: the reference taken here stays in use through the fade, the stop and the
// second start.
TEST(AudioDirector, LoopsStartOnceAndFadeOut) {
    Rig rig;
    AudioDirector& d = *rig.director;
    d.set_loop_db("naphtha_loop", 3.0f);  // before the first start: nothing
    EXPECT_EQ(d.find_player("Loop_naphtha_loop"), nullptr);
    d.start_loop("naphtha_loop", 1.0f);
    const engine::AudioPlayer& loop = rig.player("Loop_naphtha_loop");
    ASSERT_TRUE(loop.is_playing());
    // The cue's table level is -11.3 dB, and the argument to start_loop is an offset on it.
    EXPECT_FLOAT_EQ(loop.volume_db(), -11.3f + 1.0f);
    ASSERT_TRUE(loop.stream());
    EXPECT_EQ(loop.stream()->loop_mode(), engine::LoopMode::FORWARD);
    EXPECT_EQ(loop.stream()->loop_begin(), 0u);
    EXPECT_EQ(loop.stream()->loop_end(), loop.stream()->frame_count());
    // The new offset replaces the one given at the start and is not added to it: -11.3 + 5 = -6.3,
    // not -5.3.
    d.set_loop_db("naphtha_loop", 5.0f);
    EXPECT_FLOAT_EQ(loop.volume_db(), -6.3f);

    d.stop_loop("naphtha_loop", 0.4);
    rig.run(0.2);
    EXPECT_TRUE(loop.is_playing());
    // Half of the 0.4 s fade from -6.3 to -60 dB gives about -33 dB. One frame of this fade is
    // about 2.2 dB, so the tolerance allows for being a single frame off.
    EXPECT_NEAR(loop.volume_db(), -6.3f + (-60.0f + 6.3f) * 0.5f, 2.5f);  // linear in dB
    d.start_loop("naphtha_loop");                                         // fading out still counts as sounding
    // A start during the fade leaves the fade running: the level stays low, and the player still
    // stops when the 0.4 s are over. Only a start after that sounds again.
    EXPECT_LT(loop.volume_db(), -20.0f);
    rig.run(0.3);
    EXPECT_FALSE(loop.is_playing());
    d.start_loop("naphtha_loop");
    EXPECT_TRUE(loop.is_playing());
    // A fade time of 0 stops the player within the call, with no frame needed.
    d.stop_loop("naphtha_loop", 0.0);
    EXPECT_FALSE(loop.is_playing());
}

// The report is written when the rig ends, so each case needs its own Rig, and the inner block
// closes the first one before the second is built. Rows are sorted by cue id, with unknown ids
// sorted in among the known ones.
TEST(AudioDirector, CueReportByteForByte) {
    {
        UserArgs args({"--cue-log"});
        Rig rig;
        LogCapture log;
        rig.end();
        std::string all;
        std::vector<std::string> ids;
        for (const auto& c : AudioDirector::SFX) ids.emplace_back(c.id);
        std::sort(ids.begin(), ids.end());
        for (const auto& id : ids) all += (all.empty() ? "" : ", ") + id;
        // With nothing played there are no cue rows, and the lines about unknown cues and
        // collapsed requests are left out instead of showing zero.
        EXPECT_EQ(log.texts(LogLevel::INFO),
                  (std::vector<std::string>{"[cue-log] cue                    plays",
                                            "[cue-log] 0 plays across 0 of 35 cues", "[cue-log] never fired: " + all}));
    }
    UserArgs args({"--cue-log"});
    Rig rig;
    AudioDirector& d = *rig.director;
    // 33 of the 35 cues play here. The second bow_fire, the first jump, the first kaboom and
    // zzz_missing_cue bring that to 37 plays, and 36 different ids. Collapsed requests do not
    // count as plays.
    for (const auto& c : AudioDirector::SFX)
        if (c.id != "jump" && c.id != "land") d.play(c.id);
    d.play("bow_fire");
    d.play("jump");
    d.play("jump");  // collapsed
    d.play("jump");  // collapsed
    d.play("kaboom");
    d.play("kaboom");  // collapsed: unknown ids keep the gap too
    d.play("zzz_missing_cue");
    LogCapture log;
    rig.end();
    const std::vector<std::string> lines = log.texts(LogLevel::INFO);
    // One header, 36 cue rows and 4 summary lines, so the rows are at indices 1 to 36 and the
    // summary at 37 to 40. The size is asserted because the checks below index into the list.
    ASSERT_EQ(lines.size(), 1u + 36u + 4u);
    EXPECT_EQ(lines[1], "[cue-log]   amphora_break            1");
    EXPECT_EQ(lines[4], "[cue-log]   bow_fire                 2");
    EXPECT_EQ(lines[15], "[cue-log]   kaboom                   1   <- UNKNOWN CUE");
    EXPECT_EQ(lines[36], "[cue-log]   zzz_missing_cue          1   <- UNKNOWN CUE");
    // Unknown ids count among the cues that fired, so the first number may be larger than the size
    // of the table.
    EXPECT_EQ(lines[37], "[cue-log] 37 plays across 36 of 35 cues");
    EXPECT_EQ(lines[38], "[cue-log] never fired: land");
    EXPECT_EQ(lines[39], "[cue-log] 2 call site(s) asked for a cue that does not exist");
    EXPECT_EQ(lines[40], "[cue-log] collapsed as retriggers: jump x2, kaboom x1");
}

// A state line is written only when the state really changes, so a call that repeats the current
// value adds nothing to the expected list.
TEST(AudioDirector, CueLogStateLines) {
    UserArgs args({"--cue-log"});
    Rig rig;
    AudioDirector& d = *rig.director;
    // Lets the title track start before the capture begins. Its line stays out of the log, and the
    // muster lines then name 'title' as the key that is held.
    rig.frame();
    LogCapture log;
    d.set_intensity(0.0f, 1.0f);  // no change: no line
    d.set_intensity(0.6f, 0.8);
    // Intensity is clamped to 1, which is why the line reads 1.00 and not 4.00.
    d.set_intensity(4.0f, 2.5);
    d.set_zone_cold(false);
    d.set_zone_cold(true, 2.2);
    d.set_zone_cold(true);
    d.set_zone_cold(false);
    d.set_ambient("gold");
    d.set_ambient("");
    d.muster_start();
    d.muster_end();
    d.muster_end();  // none active: nothing
    d.play_music("boss");
    d.play_music("boss");  // playing already: no change
    d.stop_music();
    d.stop_music();  // nothing left to stop
    // The ambience is already none by now, so only the change of music is logged.
    d.play_screen_music();
    EXPECT_EQ(log.texts(LogLevel::INFO),
              (std::vector<std::string>{
                  "[cue-log] intensity 0.00 -> 0.60 over 0.8s",
                  "[cue-log] intensity 0.60 -> 1.00 over 2.5s",
                  "[cue-log] zone -> COLD",
                  "[cue-log] zone -> warm",
                  "[cue-log] ambience -> gold",
                  "[cue-log] ambience -> none",
                  "[cue-log] muster start (music key 'title' held)",
                  "[cue-log] muster end (music key 'title' resumes)",
                  "[cue-log] music -> boss",
                  "[cue-log] music -> none",
                  "[cue-log] music -> title",
              }));
}

// Starting the title waits for the first frame, so the key is empty right after construction. Its
// fade rises from -60 to 0 dB over 2 s, which puts it near -30 after 1 s and exactly at 0 after
// 2.1 s.
TEST(AudioDirector, TitleFadesInAfterTheFirstFrame) {
    Rig rig;
    EXPECT_EQ(rig.director->get_music_key(), "");
    rig.frame();
    EXPECT_EQ(rig.director->get_music_key(), "title");
    const engine::AudioPlayer& a = rig.director->current_track();
    EXPECT_TRUE(a.is_playing());
    EXPECT_EQ(a.name(), "MusicB");  // a new track goes to the other player
    rig.run(1.0);
    EXPECT_NEAR(a.volume_db(), -30.0f, 1.5f);
    rig.run(1.1);
    EXPECT_FLOAT_EQ(a.volume_db(), 0.0f);
    EXPECT_TRUE(a.stream()->loop_mode() == engine::LoopMode::FORWARD);
}

// Two players take turns: a new track starts at -60 dB on the one not in use while the old track
// fades out on the other. A key that is already playing is left alone.
TEST(AudioDirector, TracksCrossFade) {
    Rig rig;
    AudioDirector& d = *rig.director;
    rig.run(2.5);
    const engine::AudioPlayer& title = d.current_track();
    d.play_music("title");  // playing: not restarted
    EXPECT_EQ(&d.current_track(), &title);

    d.play_music("boss", 1.0);
    const engine::AudioPlayer& boss = d.current_track();
    EXPECT_NE(&boss, &title);
    EXPECT_FLOAT_EQ(boss.volume_db(), -60.0f);
    rig.run(0.5);
    EXPECT_NEAR(boss.volume_db(), -30.0f, 1.5f);
    // The old track leaves in 0.8 s while the new one takes the requested 1.0 s. After 0.5 s the
    // title is therefore at about -37.5 dB and boss at about -30.
    EXPECT_NEAR(title.volume_db(), -60.0f * 0.5f / 0.8f, 1.5f);
    rig.run(0.55);
    EXPECT_FLOAT_EQ(boss.volume_db(), 0.0f);
    EXPECT_FALSE(title.is_playing());

    // A new cross-fade stops the running one: its last step (stopping a player) never runs.
    d.play_music("level_n04", 1.0);
    // boss is now 0.2 s into its own fade-out when it is asked for again, and with two players it
    // gets the same one back. Had the old fade lived on, it would have stopped that player at 0.8
    // s, which the 1.1 s run below would reveal.
    rig.run(0.2);
    d.play_music("boss", 1.0);
    EXPECT_EQ(&d.current_track(), &boss);
    rig.run(1.1);
    EXPECT_TRUE(boss.is_playing());
    EXPECT_FLOAT_EQ(boss.volume_db(), 0.0f);

    LogCapture log;
    d.play_music("level_n99");
    d.play_music("level_n99_none");
    EXPECT_TRUE(log.contains("AudioDirector: unknown music 'level_n99'"));
    // An unknown key is refused before anything changes, so the current track keeps its key.
    EXPECT_EQ(d.get_music_key(), "boss");
}

// The bed is three stems on their own players, started together and mixed only by level. The theme
// key means this bed, so the two track players are not used for it.
TEST(AudioDirector, BedStemsRunInStepAndFollowIntensityAndCold) {
    Rig rig;
    rig.mixer().open_device(engine::AudioDeviceKind::DUMMY);
    AudioDirector& d = *rig.director;
    rig.frame();
    d.play_level_music("mission1", 1.5);
    EXPECT_EQ(d.get_music_key(), "theme");
    EXPECT_TRUE(d.is_bed_started());
    rig.run(1.6);
    const engine::AudioPlayer& base = rig.player("Bed_base");
    const engine::AudioPlayer& intense = rig.player("Bed_intense");
    const engine::AudioPlayer& cold = rig.player("Bed_cold");
    ASSERT_TRUE(base.is_playing() && intense.is_playing() && cold.is_playing());
    // Exact equality is intended: the stems have to run in step, as a later change of mix only
    // moves levels and could not hide an offset.
    EXPECT_DOUBLE_EQ(base.position_seconds(), intense.position_seconds());
    EXPECT_DOUBLE_EQ(base.position_seconds(), cold.position_seconds());
    EXPECT_FALSE(d.current_track().is_playing());  // the title faded out and stopped

    struct Row {
        const char* name;
        float intensity;
        bool cold;
        float base_db, intense_db, cold_db;
    };
    const Row rows[] = {
        {"warm and calm: the base stem alone", 0.0f, false, 0.0f, -60.0f, -60.0f},
        {"a full fight", 1.0f, false, -2.4988f, 0.0f, -60.0f},
        {"cold: the cold stem alone", 1.0f, true, -60.0f, -60.0f, 0.0f},
        {"half a fight", 0.5f, false, 20.0f * std::log10(0.875f), 20.0f * std::log10(0.5f), -60.0f},
    };
    // All rows share one director, so each starts from the mix of the row before. The last one
    // also shows the warm stems coming back after the cold one.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        d.set_intensity(r.intensity, 0.1);
        d.set_zone_cold(r.cold, 0.1);
        rig.run(12.0);  // the bed level's own ramp (1.5 s) settles too
        // When warm, the base stem's gain falls by a quarter at full intensity: 0.75 is -2.5 dB
        // and 0.875 at half is about -1.2 dB. The intense stem's gain is the intensity itself, so
        // 0.5 gives about -6 dB and 0 rests on the -60 dB floor. Cold silences both, whatever the
        // intensity.
        EXPECT_NEAR(base.volume_db(), r.base_db, 0.02f);
        EXPECT_NEAR(intense.volume_db(), r.intense_db, 0.02f);
        EXPECT_NEAR(cold.volume_db(), r.cold_db, 0.02f);
    }
}

// A track silences the bed without stopping it, so the bed returns at the place it has reached by
// then and not at its beginning.
TEST(AudioDirector, BedFadesUnderATrackAndResumesWithoutRestarting) {
    Rig rig;
    rig.mixer().open_device(engine::AudioDeviceKind::DUMMY);
    AudioDirector& d = *rig.director;
    rig.frame();
    d.play_music("theme", 0.5);
    rig.run(5.0);
    const engine::AudioPlayer& base = rig.player("Bed_base");
    EXPECT_FLOAT_EQ(base.volume_db(), 0.0f);
    d.play_music("boss", 1.0);
    rig.run(5.0);
    EXPECT_TRUE(base.is_playing());  // silent, still running
    EXPECT_FLOAT_EQ(base.volume_db(), -60.0f);
    const double before = base.position_seconds();
    d.play_music("theme", 0.5);
    rig.frame();
    // Not restarted: one frame further on (the stems loop every TRACK_SECONDS).
    EXPECT_NEAR(base.position_seconds(), std::fmod(before + 1.0 / 60.0, audio_rig::SoundData::TRACK_SECONDS), 0.005);
    rig.run(5.0);
    EXPECT_FLOAT_EQ(base.volume_db(), 0.0f);
    EXPECT_FALSE(rig.player("MusicA").is_playing());
    EXPECT_FALSE(rig.player("MusicB").is_playing());
}

// The first real ambience starts both wind players at once, and from then on switching only moves
// their levels. The duck under boss is 12 dB on the audible one.
TEST(AudioDirector, AmbienceSwitchesAndDucksUnderTheBoss) {
    Rig rig;
    AudioDirector& d = *rig.director;
    rig.frame();
    EXPECT_FALSE(d.is_ambience_started());
    d.set_ambient("", 1.0);  // empty: nothing starts
    EXPECT_FALSE(d.is_ambience_started());
    d.set_ambient("gold", 0.2);
    const engine::AudioPlayer& gold = rig.player("Amb_gold");
    const engine::AudioPlayer& cold = rig.player("Amb_cold");
    EXPECT_TRUE(gold.is_playing() && cold.is_playing());
    rig.run(2.0);
    EXPECT_FLOAT_EQ(gold.volume_db(), 0.0f);
    EXPECT_FLOAT_EQ(cold.volume_db(), -60.0f);

    d.play_music("boss");
    // Nothing has changed yet because the duck is applied in the director's frame update, not in
    // play_music.
    EXPECT_FLOAT_EQ(gold.volume_db(), 0.0f);
    rig.frame();  // from the frame after boss starts
    EXPECT_FLOAT_EQ(gold.volume_db(), -12.0f);
    EXPECT_FLOAT_EQ(cold.volume_db(), -60.0f);  // silent stays silent
    d.play_music("title");
    rig.frame();
    EXPECT_FLOAT_EQ(gold.volume_db(), 0.0f);

    d.set_ambient("cold", 0.2);
    rig.run(2.0);
    EXPECT_FLOAT_EQ(gold.volume_db(), -60.0f);
    EXPECT_FLOAT_EQ(cold.volume_db(), 0.0f);
    d.set_ambient("lava", 0.2);  // neither: both fade out
    rig.run(2.0);
    EXPECT_FLOAT_EQ(cold.volume_db(), -60.0f);
    // A name without a matching player is still stored as the current ambience, even though both
    // players go silent.
    EXPECT_EQ(d.get_ambient(), "lava");
}

// A sting lowers the Music bus by its duck until it ends, then the bus rises back. The base level
// is kept apart and does not move meanwhile. The sting lasts 0.5 s, so the second one, started at
// 0.15 s, ends at 0.65 s.
TEST(AudioDirector, StingsDuckTheMusicUntilTheyEnd) {
    Rig rig;
    rig.mixer().open_device(engine::AudioDeviceKind::DUMMY);
    AudioDirector& d = *rig.director;
    engine::Mixer& m = rig.mixer();
    const engine::BusId music = m.bus_index("Music");
    rig.frame();
    d.play_sting("sting_danger", -7.0f);
    rig.run(0.15);
    d.play_sting("sting_danger", -7.0f);  // replaces the first; no second duck
    rig.run(0.2);
    // -1.5 - 7 = -8.5. A second duck stacked on the first would have given -15.5.
    EXPECT_NEAR(m.bus_gain_db(music), -8.5f, 1e-4f);
    EXPECT_FLOAT_EQ(d.get_music_base_db(), -1.5f);
    rig.run(0.2);  // the first sting's end would have come here; the second still sounds
    EXPECT_NEAR(m.bus_gain_db(music), -8.5f, 1e-4f);
    EXPECT_TRUE(d.is_sting_ducking());
    rig.run(0.2);  // the second has ended
    EXPECT_FALSE(d.is_sting_ducking());
    // About 0.1 s into the rise the bus is already above the ducked level, and the next second is
    // long enough for the 0.9 s rise to finish.
    EXPECT_GT(m.bus_gain_db(music), -8.5f);
    rig.run(1.0);
    EXPECT_FLOAT_EQ(m.bus_gain_db(music), -1.5f);

    d.play_sting("sting_muster", 0.0f);  // no duck
    rig.run(0.1);
    EXPECT_FLOAT_EQ(m.bus_gain_db(music), -1.5f);
}

TEST(AudioDirector, AVolumeChangeDuringADuckIsWhatComesBack) {
    Rig rig;
    rig.mixer().open_device(engine::AudioDeviceKind::DUMMY);
    AudioDirector& d = *rig.director;
    engine::Mixer& m = rig.mixer();
    rig.frame();
    d.play_sting("sting_danger", -6.0f);
    rig.run(0.1);
    d.set_bus_db("Music", -10.0f);
    // Setting the level changes the base while the duck stays on top: -10 - 6 = -16. When the
    // sting is over only the duck goes away, leaving -10.
    EXPECT_FLOAT_EQ(m.bus_gain_db(m.bus_index("Music")), -16.0f);
    rig.run(2.0);
    EXPECT_FLOAT_EQ(m.bus_gain_db(m.bus_index("Music")), -10.0f);

    d.muster_start();
    d.set_bus_db("SFX", -9.0f);
    // A muster lowers SFX by 2.5 dB in the same way, -9 - 2.5 = -11.5. Unlike a sting's release,
    // it comes off at once in muster_end, with no frame between.
    EXPECT_FLOAT_EQ(m.bus_gain_db(m.bus_index("SFX")), -11.5f);
    d.muster_end();
    EXPECT_FLOAT_EQ(m.bus_gain_db(m.bus_index("SFX")), -9.0f);
}

// A muster has two ends: the chant running out, which is announced through muster_cue_finished,
// and muster_ended, which releases the music. The music stays silent between the two, and its key
// is kept throughout so that it can resume.
TEST(AudioDirector, MusterHoldsTheMusicAndAnnouncesTheChantsEnd) {
    Rig rig;
    rig.mixer().open_device(engine::AudioDeviceKind::DUMMY);
    AudioDirector& d = *rig.director;
    engine::Mixer& m = rig.mixer();
    int cue_finished = 0;
    rig.events->muster_cue_finished.connect([&] { ++cue_finished; });
    rig.frame();
    d.play_music("theme", 0.1);
    rig.run(1.0);
    EXPECT_DOUBLE_EQ(d.muster_duration(), audio_rig::SoundData::CHANT_SECONDS);

    rig.events->muster_started.emit({0.0f, 0.0f});
    EXPECT_TRUE(d.is_muster_active());
    EXPECT_EQ(d.get_music_key(), "theme");
    EXPECT_FLOAT_EQ(m.bus_gain_db(m.bus_index("SFX")), -5.5f);
    const engine::AudioPlayer& chant = rig.player("Muster");
    EXPECT_TRUE(chant.is_playing());
    EXPECT_TRUE(rig.player("Sting").is_playing());
    rig.run(0.7);
    EXPECT_FLOAT_EQ(chant.volume_db(), 0.0f);
    rig.run(0.5);
    // The chant lasts 1 s and 1.2 s have passed, so its end has been announced, exactly once.
    EXPECT_EQ(cue_finished, 1);
    EXPECT_TRUE(d.is_muster_active());  // until the muster ends
    rig.run(10.0);
    EXPECT_FLOAT_EQ(rig.player("Bed_base").volume_db(), -60.0f);

    rig.events->muster_ended.emit();
    EXPECT_FALSE(d.is_muster_active());
    EXPECT_FLOAT_EQ(m.bus_gain_db(m.bus_index("SFX")), -3.0f);
    rig.run(14.0);
    EXPECT_FLOAT_EQ(rig.player("Bed_base").volume_db(), 0.0f);

    // play_music during a muster releases it and starts the key again even when it plays.
    d.play_music("boss", 0.5);
    rig.run(1.0);
    d.muster_start();
    // Outside a muster, asking for boss while it plays would change nothing. Here the start is
    // real, and the change to the other player proves it.
    const engine::AudioPlayer* before = &d.current_track();
    d.play_music("boss", 0.5);
    EXPECT_FALSE(d.is_muster_active());
    EXPECT_NE(&d.current_track(), before);
    EXPECT_FLOAT_EQ(m.bus_gain_db(m.bus_index("SFX")), -3.0f);
}

// The file is removed after the director exists and loading still fails, so the chant is loaded on
// demand. Without it the muster is not entered, and SFX and music are not held down for a sound
// that never comes.
TEST(AudioDirector, MusterStartWithoutItsChantDoesNothing) {
    Rig rig;
    rig.data.remove("assets/audio/music/muster_call.ogg");
    LogCapture log;
    rig.director->muster_start();
    EXPECT_FALSE(rig.director->is_muster_active());
    EXPECT_DOUBLE_EQ(rig.director->muster_duration(), 0.0);
    EXPECT_TRUE(log.contains("AudioDirector: failed to load music 'muster_call'"));
}

TEST(AudioDirector, MusicPitchReachesTracksBedAndChantButNotCues) {
    Rig rig;
    AudioDirector& d = *rig.director;
    rig.frame();
    d.play_music("theme", 0.1);
    d.muster_start();
    d.play("jump");
    d.set_music_pitch(0.72f, 0.12);
    rig.tree.set_time_scale(0.35);
    // Even at 0.35 speed, 2 s of real time is 0.7 s, well beyond the 0.12 s ramp. The pitch has
    // therefore settled whichever clock the ramp follows.
    rig.run(2.0);
    EXPECT_FLOAT_EQ(rig.player("Bed_cold").pitch(), 0.72f);
    // Both track players get the pitch although neither carries the current music, so a track
    // started later is not out of tune with the rest. Stings and cues stay at 1.
    EXPECT_FLOAT_EQ(rig.player("MusicA").pitch(), 0.72f);
    EXPECT_FLOAT_EQ(rig.player("MusicB").pitch(), 0.72f);
    EXPECT_FLOAT_EQ(rig.player("Muster").pitch(), 0.72f);
    EXPECT_FLOAT_EQ(rig.player("Sting").pitch(), 1.0f);
    EXPECT_FLOAT_EQ(d.voice(0).pitch(), 1.0f);
    d.set_music_pitch(9.0f);
    // The pitch is capped at 2, and without a ramp time the new value can be read back at once.
    EXPECT_FLOAT_EQ(d.get_music_pitch(), 2.0f);
}

TEST(AudioDirector, StopMusic) {
    Rig rig;
    AudioDirector& d = *rig.director;
    rig.run(0.5);
    d.play_music("theme", 0.1);
    d.set_ambient("gold");
    d.muster_start();
    rig.run(0.5);

    // The two calls below take different paths. With a fade of 0 only the music goes silent, and
    // the bed keeps running unheard. With a fade above 0 the final step stops every music, chant,
    // sting and ambience player and clears the state that goes with them.
    d.stop_music(0.0);  // the tracks stop, the bed goes silent at once, the rest sounds on
    EXPECT_EQ(d.get_music_key(), "");
    EXPECT_FLOAT_EQ(rig.player("Bed_base").volume_db(), -60.0f);
    EXPECT_TRUE(rig.player("Bed_base").is_playing());
    EXPECT_TRUE(rig.player("Muster").is_playing());
    EXPECT_TRUE(d.is_bed_started());

    d.stop_music(0.3);  // no track sounds: next frame everything stops
    rig.frame();
    rig.frame();
    for (const char* name : {"Bed_base", "Bed_intense", "Bed_cold", "Muster", "Sting", "Amb_gold", "Amb_cold"})
        EXPECT_FALSE(rig.player(name).is_playing()) << name;
    EXPECT_FALSE(d.is_muster_active());
    EXPECT_FALSE(d.is_bed_started());
    EXPECT_FALSE(d.is_ambience_started());
    EXPECT_FALSE(d.is_music_playing());
}

// The game's screens off the field: whatever the mission left sounding fades out and stops,
// and the screen's track plays on from one screen to the next.
TEST(AudioDirector, AScreenOffTheFieldLeavesNothingOfTheMissionSounding) {
    struct Row {
        const char* name;
        const char* music;  // what the mission played last
        bool muster;
    };
    const Row rows[] = {
        {"the bed and its wind", "theme", false},
        {"the warden's track", "boss", false},
        {"the muster's chant over the bed", "theme", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig;
        rig.mixer().open_device(engine::AudioDeviceKind::DUMMY);  // the tracks move on
        AudioDirector& d = *rig.director;
        rig.frame();
        d.begin_run(320.0f);
        d.play_level_music("mission1", 0.1);
        // Bed, wind, a loop, a lowered pitch and in one row a chant are all active together, so
        // play_screen_music has each of them to put right.
        d.set_ambient("gold", 0.1);
        d.start_loop("naphtha_loop");
        d.play_music(r.music, 0.1);
        if (r.muster) d.muster_start();
        d.set_music_pitch(0.72f, 0.01);
        rig.run(0.5);

        d.play_screen_music();
        EXPECT_EQ(d.get_music_key(), "title");
        EXPECT_EQ(d.get_ambient(), "");
        EXPECT_FALSE(d.is_muster_active());
        // The key, ambience and muster state change within the call, but the sound follows over
        // time: the title needs this run to reach full level and the pitch to return to 1.
        rig.run(2.0);
        EXPECT_TRUE(d.current_track().is_playing());
        EXPECT_FLOAT_EQ(d.current_track().volume_db(), 0.0f);
        EXPECT_FLOAT_EQ(d.get_music_pitch(), 1.0f);
        rig.run(6.0);  // the bed's and the wind's ramps have reached silence
        // The conditional picks whichever track player is not carrying the title, since which one
        // that is depends on how many tracks the row has played.
        for (const char* name : {"Bed_base", "Bed_intense", "Bed_cold", "Amb_gold", "Amb_cold", "Muster",
                                 "Loop_naphtha_loop", d.current_track().name() == "MusicA" ? "MusicB" : "MusicA"})
            EXPECT_FALSE(rig.player(name).is_playing()) << name;
        EXPECT_FALSE(d.is_bed_started());
        EXPECT_FALSE(d.is_ambience_started());

        const engine::AudioPlayer* title = &d.current_track();
        d.play_screen_music();  // the next screen: the theme plays on, not started again
        rig.frame();
        // A restart would have moved to the other player and begun at -60 dB, so the same player
        // at 0 dB means the title was left alone.
        EXPECT_EQ(&d.current_track(), title);
        EXPECT_FLOAT_EQ(title->volume_db(), 0.0f);

        d.begin_run();  // back on the field, the bed comes back and stays, silent or not
        d.play_level_music("mission1", 0.1);
        d.play_music("boss", 0.1);
        rig.run(8.0);
        // boss has kept the bed silent for 8 s, longer than it took to be stopped on the screen.
        // begin_run must therefore have ended the rule that stops a silent bed.
        EXPECT_TRUE(d.is_bed_started());
    }
}

// A level's track by its own id, else by the campaign node that plays it, else the bed.
TEST(AudioDirector, LevelMusicByTheLevelThenItsNode) {
    Rig rig;
    AudioDirector& d = *rig.director;
    rig.frame();
    struct Row {
        const char* level;
        const char* node;
        const char* music;
    };
    const Row rows[] = {
        {"mission1", "n01", "level_n01"}, {"n04", "", "level_n04"},  {"n04", "n09", "level_n04"},
        {"custom", "n12", "level_n12"},   {"mission1", "", "theme"}, {"custom", "side_quest", "theme"},
    };
    // Neighbouring rows can expect the same key, such as level_n04 twice. begin_run clears the key
    // first, so each row has to choose its music anew instead of finding it already playing.
    for (const Row& r : rows) {
        d.begin_run();
        d.play_level_music(r.level, 0.1, r.node);
        // In the row with level n04 and node n09 both have a track, and the level's own wins. A
        // node without a track, such as side_quest, falls through to the bed.
        EXPECT_EQ(d.get_music_key(), r.music) << r.level << " / " << r.node;
        d.play_music("boss");
        // boss comes in between so that resuming has something to change. The director has to
        // remember both the level and its node, because neither is passed again.
        d.resume_level_music();
        EXPECT_EQ(d.get_music_key(), r.music) << "resumed";
    }
}

TEST(AudioDirector, BeginRunForgetsTheKeyAndTheRetriggerRecord) {
    Rig rig;
    AudioDirector& d = *rig.director;
    rig.frame();
    d.play_level_music("n04");
    EXPECT_EQ(d.get_music_key(), "level_n04");
    d.play("jump");
    d.muster_start();
    d.set_music_pitch(0.5f);
    d.begin_run();
    EXPECT_EQ(d.get_music_key(), "");
    EXPECT_FALSE(d.is_muster_active());
    EXPECT_FALSE(rig.player("Muster").is_playing());
    EXPECT_FLOAT_EQ(d.get_music_pitch(), 1.0f);
    // No frame has run since the first jump, so the gap would normally collapse this one. Two
    // voices on the cue also show that begin_run did not cut the first.
    d.play("jump");  // the gap was forgotten
    EXPECT_EQ(voices_on(d, "jump"), 2);
    const engine::AudioPlayer* before = &d.current_track();
    d.play_level_music("n04");  // starts again from its beginning on the other player
    // With the key still remembered, the same track would count as already playing and stay on its
    // player.
    EXPECT_NE(&d.current_track(), before);
    d.resume_level_music();
    EXPECT_EQ(d.get_music_key(), "level_n04");
}

// The director processes in every mode, so its clock, fades and cues go on behind a pause menu.
// The 2.1 s run covers the title's 2 s fade.
TEST(AudioDirector, KeepsRunningWhilePaused) {
    Rig rig;
    AudioDirector& d = *rig.director;
    rig.frame();
    rig.tree.set_paused(true);
    const double clock = d.clock();
    rig.run(2.1);
    EXPECT_GT(d.clock(), clock + 2.0);
    EXPECT_FLOAT_EQ(d.current_track().volume_db(), 0.0f);  // the title's fade went on
    d.play("ui_start");
    EXPECT_TRUE(d.voice(0).is_playing());
}

// The duck is an offset on the player's Music level, in the order a mission meets it: a sting
// ends, the player moves the Music volume in the pause menu during the 0.9 s rise, another
// sting comes during a rise, the intro's music stops under a ducking sting.
TEST(AudioDirector, TheDuckIsAnOffsetOnThePlayersLevel) {
    struct Row {
        const char* name;
        std::function<void(AudioDirector&, Rig&)> during_release;
        float after;  // the Music bus once everything has settled
    };
    const Row rows[] = {
        {"a volume set during the rise is the volume afterwards",
         [](AudioDirector& d, Rig&) { d.set_bus_db("Music", -12.0f); }, -12.0f},
        {"a second duck during the rise comes back to the player's level",
         [](AudioDirector& d, Rig& rig) {
             // The bus is still close to -8.5 when this sting starts. Taking that reading as the
             // level to return to would leave the music too quiet for good.
             d.play_sting("sting_danger", -7.0f);
             rig.run(0.8);  // the second sting ends: its own rise
         },
         -1.5f},
        {"the settings applied again during the rise",
         [](AudioDirector& d, Rig&) { d.apply_volume_step("Music", AudioDirector::MUSIC_BUS_DB, 4); },
         AudioDirector::volume_step_db(AudioDirector::MUSIC_BUS_DB, 4)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig;
        rig.mixer().open_device(engine::AudioDeviceKind::DUMMY);
        AudioDirector& d = *rig.director;
        engine::Mixer& m = rig.mixer();
        const engine::BusId music = m.bus_index("Music");
        rig.frame();
        d.play_sting("sting_danger", -7.0f);
        rig.run(0.55);  // the sting (0.5 s) has ended: the rise has begun
        // The row proves something only while the rise is under way. At 0.55 s it is about 0.05 s
        // into its 0.9 s, so the duck has ended but the bus is still below -1.5.
        ASSERT_FALSE(d.is_sting_ducking());
        ASSERT_LT(m.bus_gain_db(music), -1.5f);
        r.during_release(d, rig);
        rig.run(2.0);
        EXPECT_NEAR(m.bus_gain_db(music), r.after, 1e-4f);
        EXPECT_NEAR(d.get_music_base_db(), r.after, 1e-4f);
    }
}

TEST(AudioDirector, StoppingTheMusicUnderADuckingStingEndsTheDuck) {
    Rig rig;
    rig.mixer().open_device(engine::AudioDeviceKind::DUMMY);
    AudioDirector& d = *rig.director;
    engine::Mixer& m = rig.mixer();
    rig.run(0.5);
    d.play_sting("sting_danger", -7.0f);
    rig.run(0.1);
    // The stop ends the sting early, so the sting never reaches its own end. The duck has to be
    // released by the stop itself, or the bus would stay 7 dB down.
    d.stop_music(0.3);
    rig.run(0.4);
    EXPECT_FALSE(rig.player("Sting").is_playing());
    EXPECT_FALSE(d.is_sting_ducking());
    rig.run(2.0);
    EXPECT_NEAR(m.bus_gain_db(m.bus_index("Music")), -1.5f, 1e-4f);
    d.set_bus_db("Music", -4.0f);
    // A forgotten duck would give -11 here. The check runs after the rise is over, so the bus must
    // equal the base exactly.
    EXPECT_FLOAT_EQ(m.bus_gain_db(m.bus_index("Music")), -4.0f) << "no duck left to add";
}

TEST(AudioDirector, AnAmbienceStartedAgainAfterTheMusicStoppedComesBack) {
    Rig rig;
    AudioDirector& d = *rig.director;
    rig.frame();
    d.set_ambient("gold", 0.1);
    rig.run(1.0);
    ASSERT_FLOAT_EQ(rig.player("Amb_gold").volume_db(), 0.0f);
    d.stop_music(0.3);  // everything stops, the ambience too
    rig.run(0.5);
    ASSERT_FALSE(d.is_ambience_started());
    // The name is the same one as before the stop. It must not be treated as unchanged, because
    // the players have been stopped and need a fresh start and a new ramp up.
    d.set_ambient("gold", 0.1);  // the next mission's first frame
    EXPECT_TRUE(rig.player("Amb_gold").is_playing());
    rig.run(1.0);
    EXPECT_FLOAT_EQ(rig.player("Amb_gold").volume_db(), 0.0f);
    EXPECT_FLOAT_EQ(rig.player("Amb_cold").volume_db(), -60.0f);
}

// The muster is paced by its chant and stops with the game: the chant waits behind the pause
// menu and goes on from where it was, so its end comes only after the muster's own time.
TEST(AudioDirector, TheChantWaitsWhileTheGameIsPaused) {
    Rig rig;
    rig.mixer().open_device(engine::AudioDeviceKind::DUMMY);
    AudioDirector& d = *rig.director;
    int cue_finished = 0;
    rig.events->muster_cue_finished.connect([&] { ++cue_finished; });
    rig.frame();
    rig.events->muster_started.emit({0.0f, 0.0f});
    rig.run(0.4);
    const double before = rig.player("Muster").position_seconds();
    rig.tree.set_paused(true);
    // Five times the length of the chant, so a chant that ran on under the pause would have
    // finished and been announced. The director itself keeps running here, which makes the chant
    // the exception.
    rig.run(5.0);
    EXPECT_EQ(cue_finished, 0);
    EXPECT_TRUE(d.is_muster_active());
    rig.tree.set_paused(false);
    rig.frame();
    EXPECT_TRUE(rig.player("Muster").is_playing());
    // One frame has passed since the pause ended, about 0.017 s, so the tolerance of 0.05 tells a
    // resumed chant from one that restarted at 0.
    EXPECT_NEAR(rig.player("Muster").position_seconds(), before, 0.05);
    // Adds up to about 0.92 s of unpaused time, just short of the chant's 1 s. The next 0.3 s
    // takes it past the end.
    rig.run(0.5);
    EXPECT_EQ(cue_finished, 0);
    rig.run(0.3);
    EXPECT_EQ(cue_finished, 1) << "the chant (1 s) ends after 1 s of unpaused time";

    // A muster that ends behind the pause menu does not start its chant again.
    rig.events->muster_ended.emit();
    rig.events->muster_started.emit({0.0f, 0.0f});
    rig.frame();
    rig.tree.set_paused(true);
    rig.frame();
    // The chant is on hold at this moment, and ending the muster must also cancel the pending
    // resume. Otherwise lifting the pause would bring back a chant whose muster is over.
    rig.events->muster_ended.emit();
    rig.tree.set_paused(false);
    rig.run(0.2);
    EXPECT_FALSE(rig.player("Muster").is_playing());
}
