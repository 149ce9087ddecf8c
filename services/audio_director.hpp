#pragma once
// AudioDirector: the global service that makes every sound of the game, for the whole process.
//
// Cues: one-shot sounds asked for by id (play("bow_fire"), play_varied("jump", 150.0)) share a
// pool of 12 voices on the "SFX" bus, with at most two voices per cue and a 45 ms retrigger
// gap on the director's clock; looping cues have one player each. Sounds are not placed in
// space: a position given with a request is only remembered.
//
// Music, all on the "Music" bus: whole tracks on two track players with cross-fades; the
// adaptive bed of a level (three stems in step, mixed by the fight's intensity and the cold
// half of the level); two ambience beds; stings that duck the music; the muster chant that
// holds the music while the muster runs.
//
// The director is a node under the tree's root that runs while the game is paused: its clock,
// fades and ramps follow the frame time (scaled by the global time scale) also then. Its child
// SoundConductor turns events of the bus into cues and music changes. Levels are in dB,
// pitches are factors (1.0 = as recorded), times in seconds. Game thread only.
#include <array>
#include <limits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_player.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "services/service_slot.hpp"

namespace engine {
class AudioStream;
class Tween;
}  // namespace engine
class SoundConductor;

class AudioDirector : public engine::Node {
public:
    // Buses.
    static constexpr const char* SFX_BUS = "SFX";
    static constexpr const char* MUSIC_BUS = "Music";
    static constexpr const char* MASTER_BUS = "Master";
    static constexpr float SFX_BUS_DB = -3.0f;
    static constexpr float MUSIC_BUS_DB = -1.5f;
    static constexpr int VOLUME_STEPS = 8;  // the settings' steps 0 (muted) to 8 (base level)

    // Voices and limits.
    static constexpr int POOL_SIZE = 12;
    static constexpr int MAX_PER_CUE = 2;
    static constexpr double RETRIGGER_GAP = 0.045;    // s on the director's clock
    static constexpr double NEVER_REQUESTED = -99.0;  // s: a cue's first request always passes
    static constexpr std::array<std::string_view, 2> RETRIGGER_FREE = {"bow_fire", "arrow_hit"};
    static constexpr float LOOP_SILENT_DB = -60.0f;  // where a stopping loop fades to

    // The cue table: file "assets/audio/sfx/<id>.wav", trim added to every request's level.
    struct Cue {
        std::string_view id;
        float trim_db;
    };
    static constexpr std::array<Cue, 35> SFX = {{
        {"bow_fire", -8.1f},
        {"arrow_hit", -13.6f},
        {"melee_swing", -17.0f},
        {"melee_hit", -5.3f},
        {"explosion", 2.2f},
        {"enemy_cast", 9.2f},
        {"enemy_die_acolyte", -0.1f},
        {"enemy_die_caster", -10.9f},
        {"player_death", -3.0f},
        {"pickup", -6.4f},
        {"powerup_naphtha", 0.0f},
        {"naphtha_loop", -11.3f},
        {"shield_absorb", -0.8f},
        {"amphora_break", -11.4f},
        {"column_fall", 4.9f},
        {"water_splash", -7.7f},
        {"arena_gate", 5.1f},
        {"ledger_break", 8.5f},
        {"jump", -6.0f},
        {"land", -6.9f},
        {"ui_start", 0.1f},
        {"checkpoint_chime", -1.3f},
        {"warden_roar", 3.3f},
        {"warden_death", 3.8f},
        {"moving_platform_loop", -18.3f},
        {"pot_throw", -11.2f},
        {"pot_bounce", -3.9f},
        {"objective_bell", -1.4f},
        {"warden_fan", 0.3f},
        {"warden_summon", 2.0f},
        {"warden_sweep", 4.0f},
        {"warden_blink", 0.0f},
        {"captive_freed", 3.9f},
        {"combo_tick", -6.7f},
        {"combo_break", -9.9f},
    }};
    static constexpr std::array<std::string_view, 2> LOOPING = {"naphtha_loop", "moving_platform_loop"};
    static constexpr const char* SFX_DIR = "assets/audio/sfx/";
    static constexpr const char* MUSIC_DIR = "assets/audio/music/";

    // Music tracks ("assets/audio/music/<file>"); `theme` stands for the bed.
    struct Track {
        std::string_view key;
        std::string_view file;
    };
    static constexpr std::array<Track, 20> MUSIC = {{
        {"title", "title_theme.ogg"},
        {"theme", "m1_theme.ogg"},
        {"boss", "m1_boss.ogg"},
        {"sting_danger", "sting_danger.ogg"},
        {"fanfare_win", "fanfare_win.ogg"},
        {"lament_lose", "lament_lose.ogg"},
        {"muster_call", "muster_call.ogg"},
        {"sting_muster", "sting_muster.ogg"},
        {"level_n01", "n01_theme.ogg"},
        {"level_n02", "n02_theme.ogg"},
        {"level_n03", "n03_theme.ogg"},
        {"level_n04", "n04_theme.ogg"},
        {"level_n05", "n05_theme.ogg"},
        {"level_n06", "n06_theme.ogg"},
        {"level_n07", "n07_theme.ogg"},
        {"level_n08", "n08_theme.ogg"},
        {"level_n09", "n09_theme.ogg"},
        {"level_n10", "n10_theme.ogg"},
        {"level_n11", "n11_theme.ogg"},
        {"level_n12", "n12_theme.ogg"},
    }};
    static constexpr std::array<std::string_view, 15> MUSIC_LOOPS = {
        "title",     "theme",     "boss",      "level_n01", "level_n02", "level_n03", "level_n04", "level_n05",
        "level_n06", "level_n07", "level_n08", "level_n09", "level_n10", "level_n11", "level_n12",
    };
    // The bed's stems and the ambience beds, all looped.
    static constexpr std::array<Track, 3> BED = {{
        {"base", "m1_theme.ogg"},
        {"intense", "m1_theme_intense.ogg"},
        {"cold", "m1_theme_cold.ogg"},
    }};
    static constexpr std::array<Track, 2> AMBIENCE = {{
        {"gold", "wind_gold.ogg"},
        {"cold", "ash_cold.ogg"},
    }};

    // The muster.
    static constexpr float MUSTER_SFX_SHAVE = -2.5f;      // dB on the SFX bus while it runs
    static constexpr double MUSTER_DUCK_TIME = 1.5;       // s: the track players fall silent
    static constexpr double MUSTER_RESTORE_TIME = 2.0;    // s: the music comes back
    static constexpr double MUSTER_CHANT_FADE_OUT = 0.7;  // s
    static constexpr double MUSTER_CHANT_FADE_IN = 0.6;   // s
    static constexpr double MUSTER_RELEASE_FADE = 0.4;    // s, when other music cuts in
    static constexpr float AMBIENCE_BOSS_DUCK = -12.0f;   // dB on the ambience while `boss` plays

    // Fades and ramps.
    static constexpr float SILENT_DB = -60.0f;     // where fades end and ramps floor
    static constexpr float START_DB = -80.0f;      // the music players before their first sound
    static constexpr float SILENT_GAIN = 0.0016f;  // a ramp's gain below this is SILENT_DB
    static constexpr double STING_DUCK_IN = 0.25;  // s
    static constexpr double STING_DUCK_OUT = 0.9;  // s
    static constexpr double TITLE_FADE_IN = 2.0;   // s, at start-up
    static constexpr float PITCH_MIN = 0.25f;
    static constexpr float PITCH_MAX = 2.0f;

    // Off the field: the screens between missions.
    static constexpr const char* SCREEN_THEME = "title";  // the game's theme
    static constexpr double SCREEN_FADE_IN = 1.5;         // s
    static constexpr double FIELD_FADE_OUT = 1.0;         // s: what a mission left sounding

    // The buses must be creatable on `mixer`, which outlives the director. Reads "--cue-log"
    // and "--cue-trace" once, here.
    explicit AudioDirector(engine::Mixer& mixer);
    ~AudioDirector() override;

    // The installed service; null before start-up and in tests that installed none.
    static AudioDirector* instance() { return ServiceSlot<AudioDirector>::get(); }

    // One-shot cue: level = trim + volume_db, pitch = pitch_scale. Unknown ids and files that
    // do not load cost a warning and nothing else.
    void play(std::string_view key, float volume_db = 0.0f, float pitch_scale = 1.0f);
    // play() at a random pitch within +-cents_spread cents (160 cents: x0.912 to x1.097).
    void play_varied(std::string_view key, float cents_spread = 160.0f, float volume_db = 0.0f);
    // Remembers `position` as the last event position, then play().
    void play_at(std::string_view key, engine::Vector2 position, float volume_db = 0.0f, float pitch_scale = 1.0f);
    engine::Vector2 get_last_event_position() const { return _last_event_position; }
    // Looping cues: starts unless it sounds already (also while fading out).
    void start_loop(std::string_view key, float volume_db = 0.0f);
    // start_loop(), except that a loop fading out after stop_loop() keeps sounding, back at
    // trim + volume_db (a fire lit again while the last one dies away).
    void keep_loop(std::string_view key, float volume_db = 0.0f);
    // Fades a sounding loop linearly in dB to -60 dB over `fade_out`, then stops it; 0 or less stops at once.
    void stop_loop(std::string_view key, double fade_out = 0.15);
    // The loop's level becomes trim + volume_db at once; nothing before its first start.
    void set_loop_db(std::string_view key, float volume_db = 0.0f);
    void stop_all_sfx();  // the 12 voices, their cue ids and the retrigger record
    void stop_all_loops();

    // Both do nothing for a bus that does not exist. A level set on "SFX" during a muster
    // becomes the level the bus returns to afterwards; until then the bus sits 2.5 dB lower.
    // "Music" is always the level set plus the offset of a sting's duck, falling or rising.
    void set_bus_db(std::string_view bus_name, float db);
    void set_bus_muted(std::string_view bus_name, bool muted);
    float bus_db(std::string_view bus_name) const;  // the set level; 0 for no bus
    bool is_bus_muted(std::string_view bus_name) const;
    // The settings' volume step (0 to 8, clamped) as a level: base + 20 log10(step / 8) dB.
    static float volume_step_db(float base_db, int step);
    // Step 0 mutes the bus and leaves its level; steps 1 to 8 unmute it at volume_step_db().
    void apply_volume_step(std::string_view bus_name, float base_db, int step);

    // Starts a track (cross-fading from the one that plays) or, for `theme`, the bed. The key
    // already playing is not restarted unless a muster is active (it is released first).
    void play_music(std::string_view key, double fade_in = 1.5);
    void crossfade_music(std::string_view key, double duration = 2.5) { play_music(key, duration); }
    // "level_<level id>" when the track table has it, else "level_<node id>" (the campaign node
    // that plays the level, handed in by the mission), else the bed.
    void play_level_music(std::string_view level_id, double fade_in = 1.5, std::string_view node_id = {});
    void resume_level_music(double fade_in = 2.5);
    // 0 or less: the tracks stop and the bed falls silent at once, the rest sounds on. A
    // positive fade: the tracks fade out, then every music player stops.
    void stop_music(double fade_out = 1.0);
    // A screen off the field opens (the title, the map, the interludes and meta screens): what a
    // mission left sounding fades out over FIELD_FADE_OUT (its bed or track, ambience, loops, a
    // muster's chant, a slowed pitch), the bed's and the ambience's players stopping once silent,
    // and `key` plays, kept on from the screen before when it plays already.
    void play_screen_music(std::string_view key = SCREEN_THEME, double fade_in = SCREEN_FADE_IN);
    // At each mission attempt, before play_level_music: the conductor's begin_run, the
    // retrigger record cleared, the music key forgotten, a muster released, pitch back to 1.
    // `seam_x` is the level's seam in world pixels, for the conductor's cold-zone watch.
    void begin_run(float seam_x = std::numeric_limits<float>::infinity());
    void set_intensity(float value, double ramp = 1.2);  // 0..1
    void set_zone_cold(bool cold, double ramp = 2.0);
    void set_ambient(std::string_view state, double ramp = 2.5);  // `gold`, `cold` or ""
    void set_music_pitch(float scale, double ramp = 0.2);
    // A short track on the sting player; a negative duck lowers the Music bus by that much
    // over 0.25 s until the sting ends (then 0.9 s back up).
    void play_sting(std::string_view key, float duck_db = -6.0f);
    double muster_duration();  // the chant's length, 0 when it cannot be loaded
    void muster_start();
    void muster_end();

    bool is_music_playing() const;
    const std::string& get_music_key() const { return _music_key; }
    bool is_muster_active() const { return _muster_active; }
    const std::string& get_ambient() const { return _ambient_state; }
    float get_intensity() const { return _intensity.target; }
    bool is_zone_cold() const { return _cold.target > 0.5f; }
    float get_music_pitch() const { return _pitch.target; }
    void set_music_base_db(float db);
    float get_music_base_db() const { return _music_base_db; }
    const std::string& get_sting_key() const { return _sting_key; }  // the sting last played

    // Read by the sound conductor, tests and tools.
    double clock() const { return _clock; }
    engine::Mixer& mixer() const { return _mixer; }
    SoundConductor* conductor() const;
    const engine::AudioPlayer& voice(int index) const { return *_voices[size_t(index)].player; }
    const std::string& voice_cue(int index) const { return _voices[size_t(index)].cue; }
    int voice_cursor() const { return _cursor; }
    // A music, sting, chant, bed, ambience or loop player by name ("MusicA", "Bed_cold",
    // "Loop_naphtha_loop"); null when there is none (yet).
    const engine::AudioPlayer* find_player(std::string_view name) const;
    const engine::AudioPlayer& current_track() const { return *_track[0]; }
    bool is_bed_started() const { return _bed_started; }
    bool is_ambience_started() const { return _ambience_started; }
    bool is_sting_ducking() const { return _sting_ducking; }

    static float trim_db(std::string_view cue);  // 0 outside the table
    static bool is_cue(std::string_view cue);
    // A ramp's gain as a player level: SILENT_DB below SILENT_GAIN, else 20 log10(gain).
    static float gain_to_db(float gain);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

private:
    struct Voice {
        std::unique_ptr<engine::AudioPlayer> player;
        std::string cue;
        double started = 0.0;
    };
    // A value that follows its target by an exponential approach (time constant `ramp`).
    struct Ramp {
        float current = 0.0f;
        float target = 0.0f;
        double ramp = 1.0;
        float step(double delta);  // returns how far it moved
    };
    enum class SoundKind { SFX, MUSIC };

    void setup_buses();
    engine::BusId bus(std::string_view name) const;
    std::shared_ptr<engine::AudioStream> fetch_cue(std::string_view key);
    std::shared_ptr<engine::AudioStream> fetch_track(std::string_view key);
    std::shared_ptr<engine::AudioStream> fetch_file(const std::string& cache_key, const std::string& path, bool loop,
                                                    std::string* error);
    int choose_voice(std::string_view key);
    void on_voice_finished(engine::VoiceId voice);

    // Fades run as tweens bound to the director; each lane moves one level linearly in dB.
    struct Lane {
        engine::AudioPlayer* player;
        float to_db;
        double seconds;
    };
    engine::Ref<engine::Tween> fade(const std::vector<Lane>& lanes, std::function<void()> done = nullptr);
    // The Music bus is the player's level plus the duck's offset (0 without a duck).
    void apply_music_bus();
    void duck_music_to(float offset_db, double seconds);
    void end_sting_duck();  // the duck rises back over STING_DUCK_OUT
    void hold_chant_while_paused();
    static void kill(engine::Ref<engine::Tween>& tween);
    void start_track_fade(const std::vector<Lane>& lanes, std::function<void()> done = nullptr);
    std::vector<Lane> sounding_tracks_to(float db, double seconds) const;

    void log_music() const;  // with --cue-log: each change of the music key
    void leave_field();
    void stop_silent_field();
    void start_bed(double fade_in);
    void apply_bed();
    void apply_ambience();
    void release_muster(double fade);
    void fade_chant_out(double seconds);
    void stop_every_music_player();
    void shutdown();
    void print_cue_report() const;

    engine::Mixer& _mixer;
    engine::BusId _sfx_bus = -1;
    engine::BusId _music_bus = -1;
    bool _cue_log = false;
    bool _cue_trace = false;
    bool _ended = false;

    double _clock = 0.0;
    std::vector<Voice> _voices;
    int _cursor = 0;
    std::unordered_map<std::string, double> _last_let_through;
    std::map<std::string, std::unique_ptr<engine::AudioPlayer>, std::less<>> _loops;
    std::map<std::string, engine::Ref<engine::Tween>, std::less<>> _loop_fades;
    std::unordered_map<std::string, std::shared_ptr<engine::AudioStream>> _streams;
    engine::Vector2 _last_event_position;
    std::map<std::string, int, std::less<>> _cue_counts;
    std::map<std::string, int, std::less<>> _collapsed;

    // Music players; _track[0] is player A, the current one.
    std::array<std::unique_ptr<engine::AudioPlayer>, 2> _track;
    std::unique_ptr<engine::AudioPlayer> _sting;
    std::unique_ptr<engine::AudioPlayer> _chant;
    std::array<std::unique_ptr<engine::AudioPlayer>, 3> _bed;       // as BED
    std::array<std::unique_ptr<engine::AudioPlayer>, 2> _ambience;  // as AMBIENCE

    std::string _music_key;
    std::string _level_music_key = "theme";
    bool _off_field = false;  // from a screen's music to the next mission's
    engine::Ref<engine::Tween> _track_fade;
    engine::Ref<engine::Tween> _chant_fade;
    engine::Ref<engine::Tween> _music_duck;
    bool _sting_ducking = false;
    std::string _sting_key;
    float _sting_duck_db = 0.0f;  // the offset of the duck in force
    float _duck_db = 0.0f;        // the duck's offset now, on top of _music_base_db
    float _music_base_db = MUSIC_BUS_DB;
    bool _muster_active = false;
    float _muster_sfx_db = SFX_BUS_DB;
    bool _chant_held = false;  // stopped while the game is paused, to go on from _chant_held_at
    double _chant_held_at = 0.0;

    bool _bed_started = false;
    Ramp _intensity{0.0f, 0.0f, 1.2};
    Ramp _cold{0.0f, 0.0f, 2.0};
    Ramp _bed_level{0.0f, 0.0f, 1.5};
    bool _ambience_started = false;
    std::string _ambient_state;
    std::array<Ramp, 2> _ambience_level{{{0.0f, 0.0f, 2.5}, {0.0f, 0.0f, 2.5}}};
    bool _ambience_refresh = true;
    Ramp _pitch{1.0f, 1.0f, 0.2};
};
