#pragma once
// The game's sound mixer: float voices mixed into named buses ("Master" at the root), each
// bus with an effect chain, a gain and a mute, at 48 kHz stereo. The device's own format is
// made at the very end.
//
// Threads. Everything here is called on the game thread, except render(), which runs on
// whichever thread renders: SDL's audio thread when the SDL device is open, else the game
// thread (a dummy device, or a test calling render() by hand). The game thread's calls become
// commands in a lock-free queue that the renderer takes at the start of each block (512
// frames at most); the renderer never calls game code, never locks, never allocates, and
// never logs. What it has to tell (a voice reached its natural end) waits in a second queue
// for poll().
//
// The game loop calls poll(real_frame_seconds) once per frame, paused or not: it delivers
// the natural-end notices as voice_finished emissions, frees what finished voices held, and
// on the dummy device moves the voices on by that much time (so a --headless run with
// --fixed-fps hears its ends at the same frames every run, and at the frames a mixing run
// would): their heads, loops, fades and ends as if mixed, without decoding or mixing a sample,
// and the buses' levels stay at rest. The mixer knows nothing of time scale or pause:
// slowing or silencing sounds is the game's fades.
//
// A voice whose gain stays at or below -60 dB (Voice::SILENT_GAIN: where the game's fades
// end) is not heard: it is neither decoded nor mixed, yet keeps its place in its stream, its
// loops and its natural end, so it comes back in step when its gain rises.
//
// What the game thread reads answers what it asked for: is_playing() is true from play()
// until stop() or until poll() delivers the natural end; levels and positions are those of
// the last rendered block.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/bus.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class AudioDevice;
class StreamCursor;

using BusId = int;  // a bus's place in the bus list; Master is 0

// A voice handle; a handle outlives its voice (it then answers "not playing").
struct VoiceId {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: no voice
    explicit operator bool() const { return generation != 0; }
    bool operator==(const VoiceId&) const = default;
};

struct PlayRequest {
    std::shared_ptr<AudioStream> stream;
    BusId bus = 0;
    float gain_db = 0.0f;
    float pitch = 1.0f;         // 2.0 plays an octave up, in half the time
    double from_seconds = 0.0;  // where in the stream to start
};

// A bus's output over the last block: linear peak and RMS over both channels.
struct BusLevel {
    float peak = 0.0f;
    float rms = 0.0f;
    float peak_db() const;
    float rms_db() const;
};

enum class AudioDeviceKind {
    NONE,   // nothing renders unless render() is called: offline tests
    DUMMY,  // poll() moves the voices on by the frame's time without mixing: --headless
    SDL,    // SDL's audio device renders on its own thread
};

class Mixer {
public:
    static constexpr int SAMPLE_RATE = 48000;  // Hz
    static constexpr int CHANNELS = 2;
    static constexpr int BLOCK_FRAMES = Bus::MAX_FRAMES;
    static constexpr int MAX_VOICES = 64;
    static constexpr int MAX_BUSES = 16;
    static constexpr BusId MASTER = 0;
    static constexpr const char* MASTER_BUS_NAME = "Master";
    static constexpr size_t COMMAND_QUEUE_SIZE = 4096;
    static constexpr double MAX_DUMMY_STEP_SECONDS = 1.0;  // a longer frame is not caught up

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the device to render into. SDL falls back to DUMMY with a warning when no device
    // opens; returns the kind now in use. Closing (NONE) waits until SDL's thread is out.
    AudioDeviceKind open_device(AudioDeviceKind kind);
    AudioDeviceKind device_kind() const { return _device_kind; }

    // Once per game frame, on the game thread (see above). `real_seconds` is unscaled.
    void poll(double real_seconds);

    // Emitted by poll() when a voice played to its end; never for a stopped voice.
    Signal<VoiceId> voice_finished;

    // Buses. A new bus goes at the end of the list and sends to Master. Names are unique;
    // at most MAX_BUSES. Operations on an id that is no bus do nothing.
    BusId add_bus(std::string name);               // the existing bus when the name is taken; -1 when full
    BusId bus_index(std::string_view name) const;  // -1 when none
    int bus_count() const;
    const std::string& bus_name(BusId bus) const;
    // Refuses (false) a parent for Master, a missing bus and a send that would make a cycle.
    bool set_bus_parent(BusId bus, BusId parent);
    BusId bus_parent(BusId bus) const;
    void set_bus_gain_db(BusId bus, float db);
    float bus_gain_db(BusId bus) const;
    // A muted bus sends silence; its gain is kept for when it is unmuted.
    void set_bus_muted(BusId bus, bool muted);
    bool is_bus_muted(BusId bus) const;
    BusLevel bus_level(BusId bus) const;
    // Effects run in the order added, before the bus's gain. False when the chain is full.
    bool add_bus_effect(BusId bus, const BusEffect& effect);
    void set_bus_effect(BusId bus, int index, const BusEffect& effect);
    void clear_bus_effects(BusId bus);
    int bus_effect_count(BusId bus) const;
    const BusEffect* bus_effect(BusId bus, int index) const;

    // Voices. A request without a stream, or with every voice busy, plays nothing (an empty
    // id; all voices busy is logged once). A request for a bus that is not there plays on Master.
    VoiceId play(const PlayRequest& request);
    // Starts the voices on the same sample (stems that must stay in step).
    std::vector<VoiceId> play_together(std::span<const PlayRequest> requests);
    // Fades the voice out over the next block; no natural-end notice follows.
    void stop(VoiceId voice);
    void stop_all();
    bool is_playing(VoiceId voice) const;
    int playing_count() const;
    double position_seconds(VoiceId voice) const;  // in the stream, loops applied
    void set_voice_gain_db(VoiceId voice, float db);
    void set_voice_pitch(VoiceId voice, float pitch);

    // Renders `frames` stereo frames into `out` (interleaved). Only the rendering thread:
    // call it by hand only while the device kind is NONE.
    void render(float* out, int frames);
    std::vector<float> render(int frames);

private:
    struct Command;
    struct AudioState;
    struct GameVoice;
    struct GameBus;
    struct Retired;

    void send(std::span<const Command> commands);
    void flush_spill();
    void render_blocks(float* out, int frames);
    void render_block(float* out, int frames);
    void apply(const Command& command);
    void sort_buses();
    void retire(std::unique_ptr<StreamCursor> cursor, uint64_t after_command);
    void free_retired();
    bool is_bus(BusId bus) const;
    VoiceId start_voice(const PlayRequest& request, std::vector<Command>& commands);
    static void render_callback(void* mixer, float* out, int frames);

    // Game thread.
    std::vector<GameBus> _buses;
    std::vector<GameVoice> _voices;
    std::vector<Retired> _retired;
    std::vector<std::vector<Command>> _spill;  // batches waiting for room in the queue
    uint64_t _commands_sent = 0;
    int _next_slot = 0;
    bool _warned_busy = false;
    AudioDeviceKind _device_kind = AudioDeviceKind::NONE;
    std::unique_ptr<AudioDevice> _device;
    double _dummy_carry = 0.0;  // frames owed to the dummy device
    std::vector<float> _dummy_out;

    // Shared with the rendering thread.
    std::unique_ptr<AudioState> _audio;
};

}  // namespace engine
