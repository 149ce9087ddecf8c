/*
 * Checks the player's options from file to effect: reading with defaults and limits, rewriting the
 * file on a change, and turning volume steps into bus levels. Each case works in a Kit, whose
 * temporary user folder and forgotten settings make the next question read from disk as a new
 * process would. Cases about loudness add a Sound, which has to be installed before a setter or a
 * load runs, since those are what push levels to the director. A failed or withheld write must
 * leave the new value in force in memory.
 */
#include "src/ui/lib/ui_settings.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "engine/core/log.hpp"
#include "engine/io/files.hpp"
#include "ui_kit_fixture.hpp"

using ui_kit_test::Kit;
using ui_kit_test::Sound;

TEST(UiSettings, ReadsTheFileClampingWhatItHolds) {
    struct Row {
        const char* name;
        std::string file;
        int music, sfx;
        bool shake, haptics, intro;
        std::string locale;
    };
    // Values out of range are pulled to the nearest end of 0 to 8, so 12 reads as 8 and -3 as 0,
    // while a missing key or one of the wrong type falls back to its own default without harming
    // the others. The garbage row passes its length, because a plain literal would end at its
    // leading zero byte and leave an empty string.
    const Row rows[] = {
        {"no file: defaults", "", 8, 8, true, true, false, "en"},
        {"every key", "[options]\nmusic=3\nsfx=5\nshake=false\nhaptics=false\nlocale=\"fa\"\nintro_seen=true\n", 3, 5,
         false, false, true, "fa"},
        {"steps above and below the range", "[options]\nmusic=12\nsfx=-3\n", 8, 0, true, true, false, "en"},
        {"a huge number", "[options]\nmusic=99999999999\n", 8, 8, true, true, false, "en"},
        {"missing keys keep their defaults", "[options]\nmusic=2\n", 2, 8, true, true, false, "en"},
        {"a key of the wrong type", "[options]\nmusic=\"loud\"\nshake=7\n", 8, 8, true, true, false, "en"},
        {"another section only", "[video]\nmusic=1\n", 8, 8, true, true, false, "en"},
        {"not the options format", "music: 3\n{\"sfx\": 1}\n", 8, 8, true, true, false, "en"},
        {"binary garbage", std::string("\x00\xff\xfe[options\n", 12), 8, 8, true, true, false, "en"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Kit kit;
        // An empty text writes no file at all, so the first row tests a missing file and not an
        // empty one.
        if (!r.file.empty()) kit.write_settings(r.file);
        EXPECT_EQ(UiSettings::music_step(), r.music);
        EXPECT_EQ(UiSettings::sfx_step(), r.sfx);
        EXPECT_EQ(UiSettings::shake_enabled(), r.shake);
        EXPECT_EQ(UiSettings::haptics_enabled(), r.haptics);
        EXPECT_EQ(UiSettings::intro_seen(), r.intro);
        EXPECT_EQ(UiSettings::locale(), r.locale);
    }
}

TEST(UiSettings, AMalformedFileCostsOneErrorLineAndIsWrittenWholeAtTheNextChange) {
    Kit kit;
    kit.write_settings("[options\nmusic=3\n");
    engine::LogCapture log;
    UiSettings::ensure_loaded();
    // The second call must not read again: a failed load counts as loaded, or the error line would
    // appear twice.
    UiSettings::ensure_loaded();
    EXPECT_EQ(log.texts(engine::LogLevel::ERROR).size(), 1u);
    EXPECT_EQ(log.count_containing("UiSettings: cannot read"), 1u);
    UiSettings::set_shake_enabled(false);
    // The music=3 of the broken file is lost. The rewrite is built from the values in memory, here
    // the defaults with the one change.
    EXPECT_EQ(kit.read_settings(),
              "[options]\nmusic=8\nsfx=8\nshake=false\nhaptics=true\nlocale=\"en\"\nintro_seen=false\n");
}

TEST(UiSettings, EveryChangeRewritesAllSixKeysAndReadsBack) {
    {
        Kit kit;
        EXPECT_TRUE(UiSettings::is_first_boot());
        // The clamped value equals the default 8, yet the call still ends the first boot: a setter
        // counts even when the value stays the same.
        UiSettings::set_music_step(9);  // stored as 8
        EXPECT_FALSE(UiSettings::is_first_boot());
        UiSettings::set_sfx_step(2);
        UiSettings::set_haptics_enabled(false);
        UiSettings::set_locale("fa");
        UiSettings::set_intro_seen(true);
        const std::string written = kit.read_settings();
        EXPECT_EQ(written, "[options]\nmusic=8\nsfx=2\nshake=true\nhaptics=false\nlocale=\"fa\"\nintro_seen=true\n");

        UiSettings::reset_for_tests();  // a new process on the same folder
        EXPECT_EQ(UiSettings::music_step(), 8);
        EXPECT_EQ(UiSettings::sfx_step(), 2);
        EXPECT_TRUE(UiSettings::shake_enabled());
        EXPECT_FALSE(UiSettings::haptics_enabled());
        EXPECT_EQ(UiSettings::locale(), "fa");
        EXPECT_TRUE(UiSettings::intro_seen());
        EXPECT_EQ(UiSettings::shake_scale(), 1.0f);
    }
}

TEST(UiSettings, AQaScreenWritesNothingButTheValuesHold) {
    // The QA request is honoured only in a debug build, so this scope has to be in place before
    // the settings first ask for it.
    engine::DebugBuildScope debug(true);
    Kit kit({"--qa-screen=settings"});
    UiSettings::set_music_step(3);
    UiSettings::set_shake_enabled(false);
    EXPECT_EQ(UiSettings::music_step(), 3);
    EXPECT_EQ(UiSettings::shake_scale(), 0.0f);
    // Two changes were made but nothing reached the disk, so the folder still counts as a first
    // boot.
    EXPECT_TRUE(UiSettings::is_first_boot());
}

// The warning carries the system's own error number, whatever step of the write failed.
TEST(UiSettings, AFailedWriteWarnsWithTheSystemsErrorAndKeepsTheValue) {
    {
        Kit kit;
        std::filesystem::create_directory(kit.settings_path());  // a folder where the file would go
        UiSettings::reset_for_tests();
        engine::LogCapture log;
        UiSettings::set_sfx_step(4);
        EXPECT_EQ(UiSettings::sfx_step(), 4);
        EXPECT_EQ(
            log.count_containing(engine::strfmt("UiSettings: could not write %s (%d)", kit.settings_path(), EISDIR)),
            1u);
    }
    {
        Kit kit;
        UiSettings::reset_for_tests();
        // The hook is process-wide and fails only the write step of an atomic save; the warning is
        // then expected to carry ENOSPC. It is taken out again before the checks, so no later save
        // can meet it.
        engine::Files::set_atomic_fault_hook_for_tests([](engine::Files::AtomicStep s) {
            return s == engine::Files::AtomicStep::WRITE ? engine::Files::Fault::FAIL : engine::Files::Fault::NONE;
        });
        engine::LogCapture log;
        UiSettings::set_music_step(3);  // the disk is full
        engine::Files::set_atomic_fault_hook_for_tests(nullptr);
        EXPECT_EQ(UiSettings::music_step(), 3);
        EXPECT_EQ(
            log.count_containing(engine::strfmt("UiSettings: could not write %s (%d)", kit.settings_path(), ENOSPC)),
            1u);
    }
}

TEST(UiSettings, StepsBecomeBusLevels) {
    struct Row {
        int step;
        float offset, music_db, sfx_db;
    };
    // The offset is 20 * log10(step / 8), and each bus adds its own base: -1.5 dB for music and -3
    // dB for effects. Step 4 gives 20 * log10(0.5) = -6.02, so music is at -7.52 and effects at
    // -9.02.
    const Row rows[] = {
        {1, -18.06f, -19.56f, -21.06f}, {2, -12.04f, -13.54f, -15.04f}, {3, -8.52f, -10.02f, -11.52f},
        {4, -6.02f, -7.52f, -9.02f},    {5, -4.08f, -5.58f, -7.08f},    {6, -2.50f, -4.00f, -5.50f},
        {7, -1.16f, -2.66f, -4.16f},    {8, 0.0f, -1.50f, -3.00f},
    };
    Kit kit;
    Sound sound;
    // The logarithm has no value at zero or below, so those steps give a fixed floor of -80 dB.
    EXPECT_EQ(UiSettings::step_to_db(0), -80.0f);
    EXPECT_EQ(UiSettings::step_to_db(-2), -80.0f);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        EXPECT_NEAR(UiSettings::step_to_db(r.step), r.offset, 0.01f);
        UiSettings::set_music_step(r.step);
        UiSettings::set_sfx_step(r.step);
        EXPECT_NEAR(sound.director().bus_db(AudioDirector::MUSIC_BUS), r.music_db, 0.01f);
        EXPECT_NEAR(sound.director().bus_db(AudioDirector::SFX_BUS), r.sfx_db, 0.01f);
        EXPECT_FALSE(sound.director().is_bus_muted(AudioDirector::MUSIC_BUS));
        EXPECT_FALSE(sound.director().is_bus_muted(AudioDirector::SFX_BUS));
    }
}

TEST(UiSettings, StepZeroOnlyMutesAndTheNextStepUnmutes) {
    Kit kit;
    Sound sound;
    // Step 0 doesn't send the -80 dB floor to the bus; it sets the mute flag and leaves the level
    // alone. Step 4 afterwards has to clear the flag as well as set -6.02 - 1.5 = -7.52.
    UiSettings::set_music_step(0);
    EXPECT_TRUE(sound.director().is_bus_muted(AudioDirector::MUSIC_BUS));
    EXPECT_NEAR(sound.director().bus_db(AudioDirector::MUSIC_BUS), -1.5f, 0.01f);  // keeps its last level
    EXPECT_EQ(UiSettings::music_step(), 0);
    UiSettings::set_music_step(4);
    EXPECT_FALSE(sound.director().is_bus_muted(AudioDirector::MUSIC_BUS));
    EXPECT_NEAR(sound.director().bus_db(AudioDirector::MUSIC_BUS), -7.52f, 0.01f);
}

TEST(UiSettings, LoadingAppliesTheStoredVolumes) {
    Kit kit;
    kit.write_settings("[options]\nmusic=-3\nsfx=6\n");
    Sound sound;
    // Loading alone must reach the buses, with no setter called. The stored -3 becomes step 0 and
    // mutes music, and step 6 gives -2.50 - 3 = -5.50 for effects.
    UiSettings::ensure_loaded();
    EXPECT_TRUE(sound.director().is_bus_muted(AudioDirector::MUSIC_BUS));
    EXPECT_NEAR(sound.director().bus_db(AudioDirector::SFX_BUS), -5.50f, 0.01f);
    // Whatever the sound service did to the buses meanwhile, apply_audio sets them back.
    sound.director().set_bus_db(AudioDirector::SFX_BUS, -30.0f);
    UiSettings::apply_audio();
    EXPECT_NEAR(sound.director().bus_db(AudioDirector::SFX_BUS), -5.50f, 0.01f);
}
