/*
 * Plays cues and loops on one mixer bus, and music, stings, the muster chant and ambience on
 * another. Requests set targets or start tweens; _process() then moves the bed, ambience and pitch
 * towards their targets, while tweens carry the track, loop, chant and duck fades. Streams are
 * loaded on first use into a shared cache. The muster and the sting duck lower levels for a time
 * and give them back afterwards, so bus levels should be changed through the setters here.
 * shutdown() ends it all, once.
 */
#include "services/audio_director.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/io/paths.hpp"
#include "services/events.hpp"
#include "services/sound_conductor.hpp"
#include "src/lib/debug_args.hpp"

using engine::AudioPlayer;
using engine::Log;
using engine::strfmt;

namespace {

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

template <size_t N>
const AudioDirector::Track* find_track(const std::array<AudioDirector::Track, N>& table, std::string_view key) {
    for (const AudioDirector::Track& t : table)
        if (t.key == key) return &t;
    return nullptr;
}

}  // namespace

AudioDirector::AudioDirector(engine::Mixer& mixer) : engine::Node("AudioDirector"), _mixer(mixer) {
    // Its voices, fades, ramps and its child conductor go on while the game is paused.
    set_process_mode(engine::ProcessMode::ALWAYS);
    _cue_log = DebugArgs::cue_log();
    _cue_trace = DebugArgs::cue_trace();

    setup_buses();

    for (int i = 0; i < POOL_SIZE; ++i)
        _voices.push_back(Voice{std::make_unique<AudioPlayer>(_mixer, strfmt("Voice%d", i), _sfx_bus), "", 0.0});

    auto music_player = [this](std::string name) {
        auto p = std::make_unique<AudioPlayer>(_mixer, std::move(name), _music_bus);
        p->set_volume_db(START_DB);
        return p;
    };
    _track[0] = music_player("MusicA");
    _track[1] = music_player("MusicB");
    _sting = music_player("Sting");
    _sting->set_volume_db(0.0f);
    _chant = music_player("Muster");
    if (Events* events = Events::instance()) {
        events->connect_by_name<engine::Vector2>("muster_started", this, [this](engine::Vector2) { muster_start(); });
        events->connect_by_name<>("muster_ended", this, [this]() { muster_end(); });
    }
    for (size_t i = 0; i < BED.size(); ++i) _bed[i] = music_player("Bed_" + std::string(BED[i].key));
    for (size_t i = 0; i < AMBIENCE.size(); ++i) _ambience[i] = music_player("Amb_" + std::string(AMBIENCE[i].key));
    _mixer.voice_finished.connect(this, [this](engine::VoiceId voice) { on_voice_finished(voice); });

    auto conductor = std::make_unique<SoundConductor>(*this);
    // conductor() finds the child by this name, so the two strings must stay the same.
    conductor->set_name("SoundConductor");
    add_child(std::move(conductor));
}

AudioDirector::~AudioDirector() { shutdown(); }

void AudioDirector::_ready() {
    call_deferred([this]() { play_music("title", TITLE_FADE_IN); });
}

void AudioDirector::_exit_tree() { shutdown(); }

void AudioDirector::setup_buses() {
    struct Setup {
        const char* name;
        float base_db;
        engine::BusId* id;
    };
    const Setup buses[] = {{SFX_BUS, SFX_BUS_DB, &_sfx_bus}, {MUSIC_BUS, MUSIC_BUS_DB, &_music_bus}};
    for (const Setup& s : buses) {
        engine::BusId id = _mixer.bus_index(s.name);
        if (id < 0) id = _mixer.add_bus(s.name);
        _mixer.set_bus_parent(id, engine::Mixer::MASTER);
        _mixer.set_bus_gain_db(id, s.base_db);
        *s.id = id;
    }
    // A bus that was prepared with effects of its own keeps them.
    if (_mixer.bus_effect_count(_sfx_bus) == 0)
        _mixer.add_bus_effect(_sfx_bus, engine::CompressorSettings{-16.0f, 4.0f, 0.00004f, 0.13f, 4.0f});
    if (_mixer.bus_effect_count(engine::Mixer::MASTER) == 0)
        _mixer.add_bus_effect(engine::Mixer::MASTER, engine::LimiterSettings{-0.5f, 0.08f});
}

// Moves current towards target along an exponential curve and returns the distance moved, so
// callers can skip work when nothing changed. ramp is a time constant, not a duration: from 0 to 1
// with ramp 0.5 and delta 0.5, k = 1 - e^-1, so current becomes about 0.632.
float AudioDirector::Ramp::step(double delta) {
    const float before = current;
    if (current != target) {
        const double k = 1.0 - std::exp(-delta / std::max(ramp, 0.001));
        current += float((target - current) * k);
        // The curve alone would only creep closer. The snap makes it arrive exactly, which
        // stop_silent_field() needs when it tests for a level of 0.
        if (std::fabs(target - current) < 0.001f) current = target;
    }
    return std::fabs(current - before);
}

void AudioDirector::_process(double delta) {
    // The clock advances only here, so requests made within one frame carry the same time; play()
    // and choose_voice() compare these times.
    _clock += delta;
    hold_chant_while_paused();

    if (_ambience_started) {
        float moved = 0.0f;
        for (Ramp& r : _ambience_level) moved = std::max(moved, r.step(delta));
        if (moved > 0.00001f || _ambience_refresh) {
            _ambience_refresh = false;
            apply_ambience();
        }
    }

    // The bed, the tracks and the chant share one pitch whether they are audible or not, so those
    // held silent keep pace with the rest. The sting is left out.
    if (std::fabs(_pitch.current - _pitch.target) > 0.0001f) {
        _pitch.step(delta);
        for (auto& p : _bed) p->set_pitch(_pitch.current);
        for (auto& p : _track) p->set_pitch(_pitch.current);
        _chant->set_pitch(_pitch.current);
    }

    if (_bed_started) {
        const float di = _intensity.step(delta);
        const float dc = _cold.step(delta);
        const float db = _bed_level.step(delta);
        if (std::sqrt(di * di + dc * dc + db * db) > 0.00001f) apply_bed();
    }
    if (_off_field) stop_silent_field();
}

// log10(0) is minus infinity, so very small gains get a fixed floor instead. For the others,
// halving the gain takes off about 6 dB.
float AudioDirector::gain_to_db(float gain) { return gain < SILENT_GAIN ? SILENT_DB : 20.0f * std::log10(gain); }

void AudioDirector::apply_bed() {
    const float b = _bed_level.current, i = _intensity.current, c = _cold.current;
    // Cold crossfades from the first two stems to the third; intensity brings in the second and
    // lowers the first by up to a quarter. Level 1, cold 0 and intensity 1 give gains of 0.75, 1
    // and 0, so the first stem plays at about -2.5 dB and the second at 0 dB.
    const float gains[3] = {b * (1.0f - c) * (1.0f - 0.25f * i), b * (1.0f - c) * i, b * c};  // as BED
    for (size_t k = 0; k < _bed.size(); ++k) _bed[k]->set_volume_db(gain_to_db(gains[k]));
}

// The result also depends on _music_key. A new key moves no ramp, so play_music() sets
// _ambience_refresh to have _process() call this anyway.
void AudioDirector::apply_ambience() {
    const bool boss = _music_key == "boss";
    for (size_t k = 0; k < _ambience.size(); ++k) {
        float db = gain_to_db(_ambience_level[k].current);
        if (boss && db > SILENT_DB) db += AMBIENCE_BOSS_DUCK;
        _ambience[k]->set_volume_db(db);
    }
}

// Runs all lanes side by side, each from its player's present volume, so a fade that replaces
// another goes on without a jump; done follows the longest lane. The lambdas hold raw player
// pointers, so a tween must be killed before its players are destroyed.
engine::Ref<engine::Tween> AudioDirector::fade(const std::vector<Lane>& lanes, std::function<void()> done) {
    if (!is_inside_tree()) {  // nothing advances time outside a tree: land at once
        for (const Lane& l : lanes) l.player->set_volume_db(l.to_db);
        if (done) done();
        return {};
    }
    engine::Tween* t = create_tween();
    t->set_parallel(true);
    for (const Lane& l : lanes) {
        AudioPlayer* p = l.player;
        t->tween_method<float>([p](float db) { p->set_volume_db(db); }, p->volume_db(), l.to_db, l.seconds);
    }
    if (done) {
        // Without this the callback would run alongside the lanes and could stop a player before
        // its fade was heard.
        t->chain();
        t->tween_callback(std::move(done));
    }
    return t;
}

void AudioDirector::kill(engine::Ref<engine::Tween>& tween) {
    if (engine::Tween* t = tween.get()) t->kill();
    tween.reset();
}

void AudioDirector::start_track_fade(const std::vector<Lane>& lanes, std::function<void()> done) {
    kill(_track_fade);  // its last step (stopping a player) does not run
    _track_fade = fade(lanes, std::move(done));
}

std::vector<AudioDirector::Lane> AudioDirector::sounding_tracks_to(float db, double seconds) const {
    std::vector<Lane> lanes;
    for (const auto& p : _track)
        if (p->is_playing()) lanes.push_back({p.get(), db, seconds});
    return lanes;
}

// Loads a file once and then hands out the same shared stream. The loop flag is set on that
// stream, so a cache key must stand for one way of looping; the prefixes "music:", "bed:" and
// "amb:" keep keys apart. On failure *error is empty if the file could not be opened, else it
// gives the reason.
std::shared_ptr<engine::AudioStream> AudioDirector::fetch_file(const std::string& cache_key, const std::string& path,
                                                               bool loop, std::string* error) {
    if (auto it = _streams.find(cache_key); it != _streams.end()) return it->second;
    if (!std::ifstream(path, std::ios::binary)) {
        *error = "";
        return nullptr;  // not cached: the next request tries again
    }
    engine::StreamLoad load = engine::AudioStream::load_file(path);
    if (!load) {
        *error = load.error.empty() ? "not a sound" : load.error;
        return nullptr;
    }
    if (loop) load.stream->set_loop_whole();
    _streams.emplace(cache_key, load.stream);
    return load.stream;
}

std::shared_ptr<engine::AudioStream> AudioDirector::fetch_cue(std::string_view key) {
    const std::string id(key);
    if (!is_cue(key)) {
        Log::warn(strfmt("AudioDirector: unknown sfx '%s'", id));
        return nullptr;
    }
    std::string error;
    auto stream = fetch_file(id, engine::Paths::data_path(SFX_DIR + id + ".wav"), listed(LOOPING, key), &error);
    if (!stream) {
        if (error.empty())
            Log::warn(strfmt("AudioDirector: failed to load sfx '%s'", id));
        else
            Log::warn(strfmt("AudioDirector: sfx '%s' is not a playable sound (%s)", id, error));
    }
    return stream;
}

std::shared_ptr<engine::AudioStream> AudioDirector::fetch_track(std::string_view key) {
    const std::string id(key);
    const Track* track = find_track(MUSIC, key);
    if (!track) {
        Log::warn(strfmt("AudioDirector: unknown music '%s'", id));
        return nullptr;
    }
    std::string error;
    auto stream = fetch_file("music:" + id, engine::Paths::data_path(std::string(MUSIC_DIR) + std::string(track->file)),
                             listed(MUSIC_LOOPS, key), &error);
    if (!stream) {
        if (error.empty())
            Log::warn(strfmt("AudioDirector: failed to load music '%s'", id));
        else
            Log::warn(strfmt("AudioDirector: music '%s' is not a playable sound (%s)", id, error));
    }
    return stream;
}

float AudioDirector::trim_db(std::string_view cue) {
    for (const Cue& c : SFX)
        if (c.id == cue) return c.trim_db;
    return 0.0f;
}

bool AudioDirector::is_cue(std::string_view cue) {
    return std::any_of(SFX.begin(), SFX.end(), [cue](const Cue& c) { return c.id == cue; });
}

// Plays a cue once on a pool voice, unless the same cue was let through less than RETRIGGER_GAP
// ago and is not listed in RETRIGGER_FREE. volume_db is added to the cue's trim: -3 and -2 give -5
// dB.
void AudioDirector::play(std::string_view key, float volume_db, float pitch_scale) {
    const std::string id(key);
    if (!listed(RETRIGGER_FREE, key)) {
        auto it = _last_let_through.find(id);
        const double last = it == _last_let_through.end() ? NEVER_REQUESTED : it->second;
        // A dropped request leaves the stored time alone; otherwise a steady run of requests
        // closer than the gap would keep the cue silent for as long as it lasted.
        if (_clock - last < RETRIGGER_GAP) {
            if (_cue_log) ++_collapsed[id];
            return;
        }
        _last_let_through[id] = _clock;
    }
    const float level = trim_db(key) + volume_db;
    if (_cue_log) ++_cue_counts[id];
    if (_cue_trace) Log::info(strfmt("[trace] %.4f %s %.1f", _clock, id, double(level)));

    // Fetched before a voice is chosen: a cue that cannot be loaded must not move the cursor or
    // cut a sounding voice.
    std::shared_ptr<engine::AudioStream> stream = fetch_cue(key);
    if (!stream) return;
    Voice& v = _voices[size_t(choose_voice(key))];
    v.player->set_stream(std::move(stream));
    v.player->set_volume_db(level);
    v.player->set_pitch(pitch_scale);
    v.player->play();
    v.cue = id;
    v.started = _clock;
}

// Picks the pool voice to use. A cue already on MAX_PER_CUE voices replaces its own earliest one;
// otherwise the search for an idle voice starts at the cursor, which then moves past the choice.
// With the cursor at 10, voices 10 and 11 busy and voice 0 idle, it returns 0 and leaves the
// cursor at 1.
int AudioDirector::choose_voice(std::string_view key) {
    int same = 0;
    int earliest = -1;
    for (int i = 0; i < POOL_SIZE; ++i) {
        const Voice& v = _voices[size_t(i)];
        if (!v.player->is_playing() || v.cue != key) continue;
        ++same;
        if (earliest < 0 || v.started < _voices[size_t(earliest)].started) earliest = i;
    }
    if (same >= MAX_PER_CUE) return earliest;  // the cursor stays

    int chosen = _cursor;  // all twelve busy: the voice at the cursor is cut
    for (int k = 0; k < POOL_SIZE; ++k) {
        const int i = (_cursor + k) % POOL_SIZE;
        if (!_voices[size_t(i)].player->is_playing()) {
            chosen = i;
            break;
        }
    }
    _cursor = (chosen + 1) % POOL_SIZE;
    return chosen;
}

void AudioDirector::play_varied(std::string_view key, float cents_spread, float volume_db) {
    const float cents = engine::Random::global().randf_range(-cents_spread, cents_spread);
    // 1200 cents make an octave, a factor of 2: +100 cents gives 2^(1/12), about 1.06, and 0 cents
    // gives 1.
    play(key, volume_db, std::exp2(cents / 1200.0f));
}

void AudioDirector::play_at(std::string_view key, engine::Vector2 position, float volume_db, float pitch_scale) {
    _last_event_position = position;
    play(key, volume_db, pitch_scale);
}

void AudioDirector::start_loop(std::string_view key, float volume_db) {
    const std::string id(key);
    auto it = _loops.find(key);
    if (it != _loops.end() && it->second->is_playing()) return;  // also while it fades out
    if (_cue_log) ++_cue_counts[id];
    std::shared_ptr<engine::AudioStream> stream = fetch_cue(key);
    if (!stream) return;
    if (it == _loops.end())
        it = _loops.emplace(id, std::make_unique<AudioPlayer>(_mixer, "Loop_" + id, _sfx_bus)).first;
    it->second->set_stream(std::move(stream));
    it->second->set_volume_db(trim_db(key) + volume_db);
    it->second->play();
}

// Cancels a fade-out under way and puts the level back, or starts the loop if it is not running. A
// loop sounding without a fade goes to start_loop(), which returns at once, so volume_db does not
// reach it.
void AudioDirector::keep_loop(std::string_view key, float volume_db) {
    auto fading = _loop_fades.find(key);
    auto it = _loops.find(key);
    if (fading == _loop_fades.end() || !fading->second.get() || it == _loops.end() || !it->second->is_playing()) {
        start_loop(key, volume_db);
        return;
    }
    kill(fading->second);  // its last step (stopping the player) does not run
    it->second->set_volume_db(trim_db(key) + volume_db);
}

void AudioDirector::stop_loop(std::string_view key, double fade_out) {
    auto it = _loops.find(key);
    if (it == _loops.end() || !it->second->is_playing()) return;
    engine::Ref<engine::Tween>& running = _loop_fades[it->first];
    kill(running);
    AudioPlayer* p = it->second.get();
    if (fade_out <= 0.0) {
        p->stop();
        return;
    }
    running = fade({{p, LOOP_SILENT_DB, fade_out}}, [p]() { p->stop(); });
}

void AudioDirector::set_loop_db(std::string_view key, float volume_db) {
    auto it = _loops.find(key);
    if (it != _loops.end()) it->second->set_volume_db(trim_db(key) + volume_db);
}

void AudioDirector::stop_all_sfx() {
    for (Voice& v : _voices) {
        v.player->stop();
        v.cue.clear();
    }
    _last_let_through.clear();
}

void AudioDirector::stop_all_loops() {
    // The fades go first, as a last step left over could stop a player that has been started again
    // since.
    for (auto& [id, fade] : _loop_fades) kill(fade);
    for (auto& [id, player] : _loops) player->stop();
}

engine::BusId AudioDirector::bus(std::string_view name) const { return _mixer.bus_index(name); }

void AudioDirector::set_bus_db(std::string_view bus_name, float db) {
    const engine::BusId b = bus(bus_name);
    if (b < 0) return;
    // The player's new level is what the muster and the duck give back when they end.
    if (b == _sfx_bus && _muster_active) {
        _muster_sfx_db = db;
        _mixer.set_bus_gain_db(b, db + MUSTER_SFX_SHAVE);
        return;
    }
    if (b == _music_bus) {
        set_music_base_db(db);
        return;
    }
    _mixer.set_bus_gain_db(b, db);
}

void AudioDirector::set_bus_muted(std::string_view bus_name, bool muted) {
    const engine::BusId b = bus(bus_name);
    if (b >= 0) _mixer.set_bus_muted(b, muted);
}

float AudioDirector::bus_db(std::string_view bus_name) const { return _mixer.bus_gain_db(bus(bus_name)); }
bool AudioDirector::is_bus_muted(std::string_view bus_name) const { return _mixer.is_bus_muted(bus(bus_name)); }

// The top step gives log10(1) = 0 and so base_db itself; half of VOLUME_STEPS gives about 6 dB
// less. Lower steps are raised to 1, because log10(0) has no finite value.
float AudioDirector::volume_step_db(float base_db, int step) {
    step = std::clamp(step, 1, VOLUME_STEPS);
    return base_db + 20.0f * std::log10(float(step) / float(VOLUME_STEPS));
}

void AudioDirector::apply_volume_step(std::string_view bus_name, float base_db, int step) {
    if (step <= 0) {
        set_bus_muted(bus_name, true);
        return;
    }
    set_bus_muted(bus_name, false);
    set_bus_db(bus_name, volume_step_db(base_db, step));
}

// The bed runs on while silent, so its target, not its players, tells whether it counts as music.
bool AudioDirector::is_music_playing() const {
    return _track[0]->is_playing() || _track[1]->is_playing() || (_bed_started && _bed_level.target > 0.0f);
}

// Makes key the current music: "theme" is the layered bed, other keys are single tracks crossfaded
// between two players. Repeating the current key does nothing, except during a muster, when the
// music runs on but is faded down.
void AudioDirector::play_music(std::string_view key, double fade_in) {
    if (key == _music_key && is_music_playing() && !_muster_active) return;
    if (_muster_active) release_muster(MUSTER_RELEASE_FADE);

    if (key == "theme") {
        _music_key = "theme";
        log_music();
        _ambience_refresh = true;
        start_bed(fade_in);
        start_track_fade(sounding_tracks_to(SILENT_DB, std::max(fade_in, 0.05)), [this]() {
            _track[0]->stop();
            _track[1]->stop();
        });
        return;
    }

    // Loaded before the bed and the tracks are touched, so a file that fails to load does not fade
    // them out.
    std::shared_ptr<engine::AudioStream> stream = fetch_track(key);
    if (!stream) return;
    _bed_level.target = 0.0f;  // fades with the bed ramp last set and runs on silently
    // The old fade must end before the swap: its last step could stop the very player that is
    // about to carry the new track.
    kill(_track_fade);
    // From here slot 0 is the incoming player and slot 1 the outgoing one. A further request
    // during a crossfade takes back the player that was fading out and cuts its remainder.
    std::swap(_track[0], _track[1]);
    _music_key = std::string(key);
    log_music();
    _ambience_refresh = true;

    AudioPlayer* in = _track[0].get();
    AudioPlayer* out = _track[1].get();
    in->set_stream(std::move(stream));
    in->set_volume_db(SILENT_DB);
    in->play();
    std::vector<Lane> lanes = {{in, 0.0f, std::max(fade_in, 0.01)}};
    // The outgoing track fades a little faster: with fade_in 2 it is down after 1.6 seconds.
    if (out->is_playing()) lanes.push_back({out, SILENT_DB, std::max(0.8 * fade_in, 0.01)});
    start_track_fade(lanes, [out]() { out->stop(); });
}

void AudioDirector::log_music() const {
    if (_cue_log) Log::info(strfmt("[cue-log] music -> %s", _music_key.empty() ? std::string("none") : _music_key));
}

// Raises the bed and starts its stems if they are not running. _bed_started is set even when a
// stem failed to load, so that stem is tried again only after the bed has been stopped.
void AudioDirector::start_bed(double fade_in) {
    _bed_level.target = 1.0f;
    _bed_level.ramp = std::max(fade_in, 0.05);
    if (_bed_started) return;  // its players go on where they are
    std::vector<AudioPlayer*> starting;
    for (size_t i = 0; i < BED.size(); ++i) {
        const std::string key(BED[i].key);
        std::string error;
        auto stream = fetch_file(
            "bed:" + key, engine::Paths::data_path(std::string(MUSIC_DIR) + std::string(BED[i].file)), true, &error);
        if (!stream) {
            Log::warn(strfmt("AudioDirector: missing bed layer '%s'", key));
            continue;
        }
        _bed[i]->set_stream(std::move(stream));
        _bed[i]->set_volume_db(SILENT_DB);
        starting.push_back(_bed[i].get());
    }
    AudioPlayer::play_together(starting);  // on one sample, so the stems stay in step
    _bed_started = true;
    apply_bed();
}

// Tries a track named after the level, then one named after the node, and falls back to the bed:
// level_id "a" looks for "level_a". The choice is kept for resume_level_music().
void AudioDirector::play_level_music(std::string_view level_id, double fade_in, std::string_view node_id) {
    _off_field = false;
    _level_music_key = "theme";
    for (std::string_view id : {level_id, node_id}) {
        const std::string key = "level_" + std::string(id);
        if (!id.empty() && find_track(MUSIC, key)) {
            _level_music_key = key;
            break;
        }
    }
    play_music(_level_music_key, fade_in);
}

void AudioDirector::play_screen_music(std::string_view key, double fade_in) {
    // This has to come first: it takes the bed's target to 0, which play_music() may raise again
    // for "theme", and sets the ramp with which the bed fades under a single track.
    leave_field();
    play_music(key, fade_in);
}

void AudioDirector::leave_field() {
    _off_field = true;
    if (_muster_active) release_muster(FIELD_FADE_OUT);
    // stop_loop() changes _loop_fades but not _loops, so it can be called while walking _loops.
    for (const auto& [id, player] : _loops) stop_loop(id, FIELD_FADE_OUT);
    if (!_ambient_state.empty()) set_ambient("", FIELD_FADE_OUT);
    _bed_level.target = 0.0f;
    _bed_level.ramp = FIELD_FADE_OUT;
    set_music_pitch(1.0f);  // a quit in the warden's slow motion
}

// Both target and current must be 0, as the target alone would cut the sound in mid-fade. Clearing
// the started flags makes the next start_bed() or non-empty set_ambient() start the players
// afresh.
void AudioDirector::stop_silent_field() {
    // Off the field nothing brings the bed or the ambience back: once silent, they stop.
    if (_bed_started && _bed_level.target <= 0.0f && _bed_level.current <= 0.0f) {
        for (auto& p : _bed) p->stop();
        _bed_started = false;
    }
    const bool ambience_silent = std::all_of(_ambience_level.begin(), _ambience_level.end(),
                                             [](const Ramp& r) { return r.target <= 0.0f && r.current <= 0.0f; });
    if (_ambience_started && ambience_silent) {
        for (auto& p : _ambience) p->stop();
        _ambience_started = false;
    }
}

void AudioDirector::resume_level_music(double fade_in) { play_music(_level_music_key, fade_in); }

void AudioDirector::stop_music(double fade_out) {
    kill(_track_fade);
    const bool had_music = !_music_key.empty();
    _music_key.clear();
    if (had_music) log_music();
    _bed_level.target = 0.0f;
    _bed_level.ramp = std::max(fade_out, 0.05);
    if (fade_out <= 0.0) {
        // The chant and the sting sound on; the bed runs on silently and stays started.
        _bed_level.current = 0.0f;
        apply_bed();
        _track[0]->stop();
        _track[1]->stop();
        return;
    }
    // Music started before this fade ends replaces it, and with it the general stop, so the new
    // music is not cut off.
    start_track_fade(sounding_tracks_to(SILENT_DB, fade_out), [this]() {
        if (_muster_active) release_muster(0.0);
        stop_every_music_player();
        end_sting_duck();  // the sting is stopped: no natural end will lift the duck
        _bed_started = false;
        _ambience_started = false;
    });
}

void AudioDirector::stop_every_music_player() {
    for (auto& p : _track) p->stop();
    _sting->stop();
    _chant->stop();
    for (auto& p : _bed) p->stop();
    for (auto& p : _ambience) p->stop();
}

void AudioDirector::begin_run(float seam_x) {
    _off_field = false;
    if (SoundConductor* c = conductor()) c->begin_run(seam_x);
    _last_let_through.clear();
    // With no key set, the next play_music() cannot take its early return, so even the same track
    // starts anew. The old track is left sounding for that call to crossfade.
    _music_key.clear();
    _level_music_key = "theme";
    if (_muster_active) release_muster(0.0);
    _pitch.target = 1.0f;
    _pitch.ramp = 0.01;
}

SoundConductor* AudioDirector::conductor() const {
    return dynamic_cast<SoundConductor*>(find_child("SoundConductor", false));
}

void AudioDirector::set_intensity(float value, double ramp) {
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (_cue_log && std::fabs(v - _intensity.target) > 0.001f)
        Log::info(strfmt("[cue-log] intensity %.2f -> %.2f over %.1fs", double(_intensity.target), double(v), ramp));
    _intensity.target = v;
    _intensity.ramp = std::max(ramp, 0.02);
}

void AudioDirector::set_zone_cold(bool cold, double ramp) {
    if (_cue_log && cold != is_zone_cold()) Log::info(strfmt("[cue-log] zone %s", cold ? "-> COLD" : "-> warm"));
    _cold.target = cold ? 1.0f : 0.0f;
    _cold.ramp = std::max(ramp, 0.02);
}

void AudioDirector::set_ambient(std::string_view state, double ramp) {
    _ambient_state = std::string(state);
    // The layers run together and differ only in level, so a change of state is a crossfade. A
    // state that matches no key fades them all out.
    for (size_t k = 0; k < AMBIENCE.size(); ++k) {
        _ambience_level[k].target = AMBIENCE[k].key == state ? 1.0f : 0.0f;
        _ambience_level[k].ramp = std::max(ramp, 0.05);
    }
    if (!state.empty() && !_ambience_started) {
        for (size_t k = 0; k < AMBIENCE.size(); ++k) {
            const std::string key(AMBIENCE[k].key);
            std::string error;
            auto stream = fetch_file("amb:" + key,
                                     engine::Paths::data_path(std::string(MUSIC_DIR) + std::string(AMBIENCE[k].file)),
                                     true, &error);
            if (!stream) {
                Log::warn(strfmt("AudioDirector: missing ambience '%s'", key));
                continue;
            }
            _ambience[k]->set_stream(std::move(stream));
            _ambience[k]->set_volume_db(SILENT_DB);
            _ambience[k]->play();
        }
        // The players start silent: their levels rise from there (also after stop_music).
        for (Ramp& r : _ambience_level) r.current = 0.0f;
        _ambience_refresh = true;
        _ambience_started = true;
    }
    if (_cue_log) Log::info(strfmt("[cue-log] ambience -> %s", state.empty() ? std::string("none") : _ambient_state));
}

void AudioDirector::set_music_pitch(float scale, double ramp) {
    _pitch.target = std::clamp(scale, PITCH_MIN, PITCH_MAX);
    _pitch.ramp = std::max(ramp, 0.01);
}

void AudioDirector::set_music_base_db(float db) {
    _music_base_db = db;
    // During a duck's fall the bus goes straight to the ducked level; a rise back goes on.
    if (_sting_ducking && _music_duck.get()) {
        // Reached only during the fall: end_sting_duck() clears the flag before it starts the
        // rise.
        kill(_music_duck);
        _duck_db = _sting_duck_db;
    }
    apply_music_bus();
}

// The player's level and the duck offset are kept apart so that either can change alone: -6 with a
// duck of -8 gives -14 dB, and the end of the duck leads back to -6. A gain written to the bus
// directly would be lost at the next call.
void AudioDirector::apply_music_bus() { _mixer.set_bus_gain_db(_music_bus, _music_base_db + _duck_db); }

void AudioDirector::duck_music_to(float offset_db, double seconds) {
    kill(_music_duck);
    if (!is_inside_tree()) {  // nothing advances time outside a tree: land at once
        _duck_db = offset_db;
        apply_music_bus();
        return;
    }
    engine::Tween* t = create_tween();
    t->tween_method<float>(
        [this](float db) {
            _duck_db = db;
            apply_music_bus();
        },
        _duck_db, offset_db, seconds);
    _music_duck = t;
}

void AudioDirector::end_sting_duck() {
    if (!_sting_ducking) return;
    _sting_ducking = false;
    duck_music_to(0.0f, STING_DUCK_OUT);
}

// A negative duck_db lowers the music bus until the sting ends; 0 leaves the bus alone. If a duck
// is already on, its depth stays and it lifts when the replacing sting ends.
void AudioDirector::play_sting(std::string_view key, float duck_db) {
    std::shared_ptr<engine::AudioStream> stream = fetch_track(key);
    if (!stream) return;
    _sting->set_stream(std::move(stream));  // a sting still sounding is replaced
    _sting_key = std::string(key);
    _sting->play();
    if (duck_db < 0.0f && !_sting_ducking) {
        // The duck is an offset on the player's level: it falls from wherever an earlier
        // duck's rise has got to, and the player's level set meanwhile is what it rises back to.
        _sting_ducking = true;
        _sting_duck_db = duck_db;
        duck_music_to(duck_db, STING_DUCK_IN);
    }
}

void AudioDirector::on_voice_finished(engine::VoiceId voice) {
    if (_sting->owns(voice)) end_sting_duck();
    // The chant's end is announced only while the muster is on, not when it falls in the fade-out
    // after one.
    if (_chant->owns(voice) && _muster_active)
        if (Events* events = Events::instance()) events->muster_cue_finished.emit();
}

double AudioDirector::muster_duration() {
    std::shared_ptr<engine::AudioStream> chant = fetch_track("muster_call");
    return chant ? chant->length_seconds() : 0.0;
}

// Fades the music down without stopping it, lowers the effects bus and brings in the chant. The
// chant is fetched first, so if that fails no muster starts and nothing has to be undone.
void AudioDirector::muster_start() {
    if (_muster_active) return;
    std::shared_ptr<engine::AudioStream> chant = fetch_track("muster_call");
    if (!chant) return;
    _muster_active = true;  // the music key stays: the muster holds the music, it does not replace it
    // Saved before the shave is added. set_bus_db() updates it during the muster, so the end
    // returns to the level last asked for.
    _muster_sfx_db = _mixer.bus_gain_db(_sfx_bus);
    _mixer.set_bus_gain_db(_sfx_bus, _muster_sfx_db + MUSTER_SFX_SHAVE);

    _bed_level.target = 0.0f;
    _bed_level.ramp = MUSTER_DUCK_TIME;
    start_track_fade(sounding_tracks_to(SILENT_DB, MUSTER_DUCK_TIME));  // they run on silently

    kill(_chant_fade);
    _chant->set_stream(std::move(chant));
    _chant->set_volume_db(SILENT_DB);
    _chant->set_pitch(_pitch.current);
    _chant->play();
    _chant_fade = fade({{_chant.get(), 0.0f, MUSTER_CHANT_FADE_IN}});
    if (_cue_log) Log::info(strfmt("[cue-log] muster start (music key '%s' held)", _music_key));
    play_sting("sting_muster", 0.0f);
}

// Brings back what the muster held, chosen by the key: the bed for "theme", otherwise the track in
// slot 0, unless it has run out in the meantime.
void AudioDirector::muster_end() {
    if (!_muster_active) return;
    _muster_active = false;
    fade_chant_out(MUSTER_CHANT_FADE_OUT);
    _mixer.set_bus_gain_db(_sfx_bus, _muster_sfx_db);
    if (_music_key == "theme") {
        _bed_level.target = 1.0f;
        _bed_level.ramp = MUSTER_RESTORE_TIME;
    } else if (_track[0]->is_playing()) {
        start_track_fade({{_track[0].get(), 0.0f, MUSTER_RESTORE_TIME}});  // player B stays down
    }
    if (_cue_log) Log::info(strfmt("[cue-log] muster end (music key '%s' resumes)", _music_key));
}

// Ends the muster but leaves the music to the caller. Call it only while _muster_active is set, as
// it writes _muster_sfx_db to the bus and that value is current only during a muster.
void AudioDirector::release_muster(double fade_seconds) {
    _muster_active = false;
    fade_chant_out(fade_seconds);
    _mixer.set_bus_gain_db(_sfx_bus, _muster_sfx_db);
}

void AudioDirector::hold_chant_while_paused() {
    // The muster is paced by the chant and stops with the game; so does the chant, or its end
    // would close the muster behind the pause menu.
    const bool paused = tree() && tree()->is_paused();
    if (paused && !_chant_held && _muster_active && _chant->is_playing()) {
        _chant_held_at = _chant->position_seconds();
        _chant->stop();  // no natural-end notice
        _chant_held = true;
    } else if (!paused && _chant_held) {
        _chant_held = false;
        if (_muster_active) _chant->play(_chant_held_at);
    }
}

void AudioDirector::fade_chant_out(double seconds) {
    // If this stayed set and another muster began before the pause ended,
    // hold_chant_while_paused() would start the new chant at the old position.
    _chant_held = false;
    kill(_chant_fade);
    AudioPlayer* chant = _chant.get();
    if (seconds <= 0.0) {
        chant->stop();
        return;
    }
    if (chant->is_playing()) _chant_fade = fade({{chant, SILENT_DB, seconds}}, [chant]() { chant->stop(); });
}

// Both the tree exit and the destructor come here, and the flag lets only the first through.
// Tweens are killed before the players stop, so that none runs its last step later; the players
// let go of their streams before the cache is cleared.
void AudioDirector::shutdown() {
    if (_ended) return;
    _ended = true;
    kill(_track_fade);
    kill(_chant_fade);
    kill(_music_duck);
    stop_all_sfx();
    stop_all_loops();
    stop_every_music_player();
    for (Voice& v : _voices) v.player->set_stream(nullptr);
    for (auto& [id, p] : _loops) p->set_stream(nullptr);
    for (auto& p : _track) p->set_stream(nullptr);
    for (auto& p : _bed) p->set_stream(nullptr);
    for (auto& p : _ambience) p->set_stream(nullptr);
    _sting->set_stream(nullptr);
    _chant->set_stream(nullptr);
    _streams.clear();
    if (_cue_log) print_cue_report();
}

// A loop counts once per start. Requests dropped by the retrigger gap are listed apart and are not
// in the total. Names outside SFX appear because requests are counted before the lookup.
void AudioDirector::print_cue_report() const {
    Log::info("[cue-log] cue                    plays");
    int total = 0;
    int unknown = 0;
    for (const auto& [id, count] : _cue_counts) {
        const bool known = is_cue(id);
        Log::info(strfmt("[cue-log]   %-20s %5d%s", id, count, known ? "" : "   <- UNKNOWN CUE"));
        total += count;
        unknown += known ? 0 : 1;
    }
    Log::info(strfmt("[cue-log] %d plays across %d of %d cues", total, int(_cue_counts.size()), int(SFX.size())));

    std::vector<std::string> never;
    for (const Cue& c : SFX)
        if (_cue_counts.find(c.id) == _cue_counts.end()) never.emplace_back(c.id);
    std::sort(never.begin(), never.end());
    auto join = [](const std::vector<std::string>& parts) {
        std::string out;
        for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
        return out;
    };
    if (!never.empty()) Log::info(strfmt("[cue-log] never fired: %s", join(never)));
    if (unknown > 0) Log::info(strfmt("[cue-log] %d call site(s) asked for a cue that does not exist", unknown));
    if (!_collapsed.empty()) {
        std::vector<std::string> entries;
        for (const auto& [id, count] : _collapsed) entries.push_back(strfmt("%s x%d", id, count));
        Log::info(strfmt("[cue-log] collapsed as retriggers: %s", join(entries)));
    }
}

// Searches the music, ambience and loop players, but not the pool voices. The tracks swap slots,
// so "MusicA" may sit in either one.
const engine::AudioPlayer* AudioDirector::find_player(std::string_view name) const {
    for (const auto& p : _track)
        if (p->name() == name) return p.get();
    for (const auto* p : {_sting.get(), _chant.get()})
        if (p->name() == name) return p;
    for (const auto& p : _bed)
        if (p->name() == name) return p.get();
    for (const auto& p : _ambience)
        if (p->name() == name) return p.get();
    for (const auto& [id, p] : _loops)
        if (p->name() == name) return p.get();
    return nullptr;
}
