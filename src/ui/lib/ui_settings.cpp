/*
 * Keeps the options in one process-wide Options object, filled from the settings file on first
 * use. Getters and setters reach it through loaded(), so a stored value is read before it is
 * returned or replaced. A setter changes memory first, applies the volumes if they are concerned,
 * and then has save() write all six values and report the outcome on the event bus.
 */
#include "src/ui/lib/ui_settings.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/io/config_file.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "src/ui/lib/ui_qa.hpp"

namespace {

// The initial values are the defaults, which stay in force when the file is missing or unreadable.
struct Options {
    bool loaded = false;
    int music = UiSettings::DEFAULT_MUSIC;
    int sfx = UiSettings::DEFAULT_SFX;
    bool shake = UiSettings::DEFAULT_SHAKE;
    bool haptics = UiSettings::DEFAULT_HAPTICS;
    std::string locale = UiSettings::DEFAULT_LOCALE;
    bool intro_seen = UiSettings::DEFAULT_INTRO_SEEN;
};

Options& options() {
    static Options o;
    return o;
}

// Clamps in 64 bits before narrowing: 4294967297 becomes 8, whereas a cast made first could wrap
// it to 1.
int clamp_step(int64_t step) { return static_cast<int>(std::clamp<int64_t>(step, 0, UiSettings::STEPS)); }

Options& loaded() {
    UiSettings::ensure_loaded();
    return options();
}

}  // namespace

std::string UiSettings::path() { return engine::Paths::user_path(FILE_NAME); }

bool UiSettings::is_first_boot() { return !engine::Files::exists(path()); }

void UiSettings::ensure_loaded() {
    Options& o = options();
    if (o.loaded) return;
    // Must be set before apply_audio() below, which calls loaded() and so comes back here; without
    // the flag the two would call each other endlessly.
    o.loaded = true;
    const std::string file = path();
    if (engine::Files::exists(file)) {
        engine::ConfigFile cfg;
        if (engine::Result<void> read = cfg.load(file); !read) {
            // A damaged or hand-broken file must never stop the game: the options start over
            // and the next change writes a whole new file.
            engine::Log::error(
                engine::strfmt("UiSettings: cannot read '%s' (%s); the default options are used.", file, read.error()));
        } else {
            o.music = clamp_step(cfg.get_int(SECTION, "music", DEFAULT_MUSIC));
            o.sfx = clamp_step(cfg.get_int(SECTION, "sfx", DEFAULT_SFX));
            o.shake = cfg.get_bool(SECTION, "shake", DEFAULT_SHAKE);
            o.haptics = cfg.get_bool(SECTION, "haptics", DEFAULT_HAPTICS);
            o.locale = cfg.get_string(SECTION, "locale", DEFAULT_LOCALE);
            o.intro_seen = cfg.get_bool(SECTION, "intro_seen", DEFAULT_INTRO_SEEN);
        }
    }
    // Reached with or without a readable file, so the buses get the default steps too.
    apply_audio();
}

int UiSettings::music_step() { return loaded().music; }
int UiSettings::sfx_step() { return loaded().sfx; }
bool UiSettings::shake_enabled() { return loaded().shake; }
bool UiSettings::haptics_enabled() { return loaded().haptics; }
// The reference points into the shared options, so its text changes with the next set_locale or
// reset.
const std::string& UiSettings::locale() { return loaded().locale; }
bool UiSettings::intro_seen() { return loaded().intro_seen; }

void UiSettings::set_music_step(int step) {
    // Loading first matters because save() writes every key: otherwise changing one option before
    // the file was read would replace the other five with defaults.
    loaded().music = clamp_step(step);
    apply_audio();
    save();
}

void UiSettings::set_sfx_step(int step) {
    loaded().sfx = clamp_step(step);
    apply_audio();
    save();
}

void UiSettings::set_shake_enabled(bool on) {
    loaded().shake = on;
    save();
}

void UiSettings::set_haptics_enabled(bool on) {
    loaded().haptics = on;
    save();
}

void UiSettings::set_locale(std::string_view code) {
    // A separate string is built before the assignment, so code may even be a view of the stored
    // locale.
    loaded().locale = std::string(code);
    save();
}

void UiSettings::set_intro_seen(bool seen) {
    loaded().intro_seen = seen;
    save();
}

float UiSettings::step_to_db(int step) {
    // Zero is caught here because its logarithm is minus infinity. Step 8 gives 0 dB and step 4
    // gives 20 * log10(0.5), about -6 dB.
    if (step <= 0) return SILENT_DB;
    return 20.0f * std::log10(static_cast<float>(step) / static_cast<float>(STEPS));
}

void UiSettings::apply_audio() {
    const Options& o = loaded();
    AudioDirector* audio = AudioDirector::instance();
    if (!audio) return;
    audio->apply_volume_step(AudioDirector::MUSIC_BUS, AudioDirector::MUSIC_BUS_DB, o.music);
    audio->apply_volume_step(AudioDirector::SFX_BUS, AudioDirector::SFX_BUS_DB, o.sfx);
}

float UiSettings::shake_scale() { return shake_enabled() ? 1.0f : 0.0f; }

void UiSettings::save() {
    // The new value still holds in memory for this run, and neither event is emitted.
    if (!UiQa::screen().empty()) return;
    // Uses options() directly, since the setters that call this have already loaded the file.
    const Options& o = options();
    engine::ConfigFile cfg;
    cfg.set_value(SECTION, "music", o.music);
    cfg.set_value(SECTION, "sfx", o.sfx);
    cfg.set_value(SECTION, "shake", o.shake);
    cfg.set_value(SECTION, "haptics", o.haptics);
    cfg.set_value(SECTION, "locale", o.locale);
    cfg.set_value(SECTION, "intro_seen", o.intro_seen);
    // Through the atomic replace: a crash or a full disk mid-write leaves the old file whole
    // rather than a torn one that would reset every option at the next start.
    // Whether it landed goes on the event bus, which is how the player hears of a refusal.
    const std::string file = path();
    Events* bus = Events::instance();
    if (engine::Result<void> written = cfg.save(file); !written) {
        const int err = written.error_info().os_error();
        engine::Log::warn(engine::strfmt("UiSettings: could not write %s (%d)", file, err));
        // A failure without a system error code is reported as EIO, so listeners do not receive 0
        // for a failed write.
        if (bus) bus->save_failed.emit(FILE_NAME, err != 0 ? err : EIO);
    } else if (bus) {
        bus->save_written.emit(FILE_NAME);
    }
}

// Touches neither the file nor the mixer buses; the cleared loaded flag makes the next access read
// and apply again.
void UiSettings::reset_for_tests() { options() = Options{}; }
