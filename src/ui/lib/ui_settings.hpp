#pragma once
// UiSettings: the player's options (music and sound volume steps, screen shake, vibration,
// language, whether the intro has been seen), kept in "settings.cfg" in the per-user folder,
// apart from the save file. Loaded once per process; every change rewrites the whole file at
// once and the two volumes go straight to the mixer buses. Static; game thread only.
//
// The file: one section "options" with the six keys always written together, in this order:
//     [options]
//     music=8
//     sfx=8
//     shake=true
//     haptics=true
//     locale="en"
//     intro_seen=false
#include <string>
#include <string_view>

class UiSettings {
public:
    static constexpr const char* FILE_NAME = "settings.cfg";
    static constexpr const char* SECTION = "options";
    static constexpr int STEPS = 8;  // volume steps: 0 (silent) to 8 (full)
    static constexpr float SILENT_DB = -80.0f;

    static constexpr int DEFAULT_MUSIC = STEPS;
    static constexpr int DEFAULT_SFX = STEPS;
    static constexpr bool DEFAULT_SHAKE = true;
    static constexpr bool DEFAULT_HAPTICS = true;
    static constexpr const char* DEFAULT_LOCALE = "en";
    static constexpr bool DEFAULT_INTRO_SEEN = false;

    // The settings file's absolute path in the per-user folder.
    static std::string path();
    // No settings file exists yet: the first start. Asked afresh on every call.
    static bool is_first_boot();

    // Loads the file once per process (marked loaded first, so a failed load is not retried)
    // and applies the volumes. A missing file keeps the defaults quietly; a file that does not
    // parse keeps them with one error line. Whole numbers are clamped to 0..STEPS.
    static void ensure_loaded();

    // Each getter loads the file first when needed.
    static int music_step();
    static int sfx_step();
    static bool shake_enabled();
    static bool haptics_enabled();
    static const std::string& locale();  // the stored text as it was read
    static bool intro_seen();

    // Setters store the value in memory and write the file (the volume setters clamp to
    // 0..STEPS and apply the volumes first), announcing save_written or save_failed with
    // FILE_NAME on the event bus. While a QA screen is requested nothing is written.
    static void set_music_step(int step);
    static void set_sfx_step(int step);
    static void set_shake_enabled(bool on);
    static void set_haptics_enabled(bool on);
    static void set_locale(std::string_view code);  // stores any text; the platform locale stays
    static void set_intro_seen(bool seen);

    // -80 dB for a step of 0 or less, else 20 log10(step / 8).
    static float step_to_db(int step);
    // Mutes "Music" and "SFX" at step 0, else unmutes them at their base level plus
    // step_to_db(step). A muted bus keeps its last level. Nothing without a sound service.
    static void apply_audio();
    // 1.0 with screen shake on, 0.0 with it off.
    static float shake_scale();

    // Forgets what was loaded: back to the defaults, and the next getter reads the file again.
    static void reset_for_tests();

private:
    static void save();
};
