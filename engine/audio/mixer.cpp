/*
 * Mixes voices into a tree of buses, split between a game side and a rendering side. The game side
 * keeps its own record of voices and buses and sends each change as a command through a queue. The
 * rendering side applies the waiting commands at the start of a block, mixes the voices into their
 * buses and runs the buses from the deepest up to the master. Positions, levels and a count of
 * finished commands come back through atomics, natural ends through a second queue. poll() has to
 * be called regularly for those ends to be reported and their slots to come free.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_math.hpp"
#include "engine/audio/spsc_queue.hpp"
#include "engine/audio/stream_cursor.hpp"
#include "engine/audio/voice.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {
// Positions cross to the game thread as one word: the voice's generation (low 24 bits) above
// 40 bits of frames (over 260 days at 48 kHz).
constexpr int POSITION_BITS = 40;
constexpr uint64_t POSITION_MASK = (uint64_t(1) << POSITION_BITS) - 1;
constexpr uint32_t GENERATION_MASK = (1u << 24) - 1;

uint64_t pack_position(uint32_t generation, uint64_t frames) {
    // Masking the frames keeps an overlong position from spilling into the generation. Generation
    // 3 at frame 48000 packs to 3 * 2^40 + 48000, and shifting right by 40 bits gives 3 again.
    return (uint64_t(generation & GENERATION_MASK) << POSITION_BITS) | (frames & POSITION_MASK);
}
}  // namespace

float BusLevel::peak_db() const { return audio_math::linear_to_db(peak); }
float BusLevel::rms_db() const { return audio_math::linear_to_db(rms); }

enum class CommandType : uint8_t {
    PLAY,
    STOP,
    SET_VOICE_GAIN,
    SET_VOICE_PITCH,
    ADD_BUS,
    SET_BUS_PARENT,
    SET_BUS_GAIN,
    SET_BUS_MUTED,
    ADD_EFFECT,
    SET_EFFECT,
    CLEAR_EFFECTS,
};

// One change on its way to the renderer, copied by value through the queue. The type decides which
// fields count; the others keep their defaults. Gains are already linear, so the renderer does no
// dB conversion when it applies them.
struct Mixer::Command {
    CommandType type;
    int target = 0;                  // voice slot or bus
    uint32_t generation = 0;         // of the voice
    int bus = 0;                     // PLAY: the bus; SET_BUS_PARENT: the parent; SET_EFFECT: the index
    float value = 0.0f;              // gain (linear), pitch, mute (non-zero)
    float pitch = 1.0f;              // PLAY
    StreamCursor* cursor = nullptr;  // PLAY: lent by the game thread until the voice ends
    BusEffect effect{};
};

// The game side's view of a slot. The generation outlives the voice and changes only when the slot
// is used again, so an old VoiceId stops matching from then on.
struct Mixer::GameVoice {
    uint32_t generation = 0;
    bool playing = false;
    int sample_rate = SAMPLE_RATE;
    uint64_t start_frame = 0;
    std::unique_ptr<StreamCursor> cursor;
};

// The game side's copy of a bus, updated as a command is sent. Getters read it and so show a
// change at once, even before the renderer has applied it.
struct Mixer::GameBus {
    std::string name;
    BusId parent = -1;
    float gain_db = 0.0f;
    bool muted = false;
    std::vector<BusEffect> effects;
};

// A cursor no voice may read any more once the renderer has taken `after_command` commands.
struct Mixer::Retired {
    // Compared with commands_done; both count commands from the mixer's creation.
    uint64_t after_command;
    std::unique_ptr<StreamCursor> cursor;
};

static_assert(Mixer::BLOCK_FRAMES <= Voice::MAX_FRAMES);

// What the rendering side works on. While a device thread runs, the game thread touches only the
// queues and the atomics, among them the level inside each Bus; voices, buses and their order
// change through commands.
struct Mixer::AudioState {
    struct Ended {
        uint32_t slot;
        uint32_t generation;
    };

    SpscQueue<Command> commands{COMMAND_QUEUE_SIZE};
    SpscQueue<Ended> ended{size_t(MAX_VOICES) * 2};  // a slot has one unheard end at most
    std::atomic<uint64_t> commands_done{0};
    std::atomic<uint64_t> positions[MAX_VOICES] = {};
    Voice voices[MAX_VOICES];
    Bus buses[MAX_BUSES];
    int order[MAX_BUSES] = {};  // active buses, children before their parents
    int order_count = 0;
    bool timing_only = false;  // the dummy device: voices keep time, nothing is mixed
};

Mixer::Mixer() : _audio(std::make_unique<AudioState>()) {
    _voices.resize(MAX_VOICES);
    // The master has to be the first entry, because a BusId is an index into this list and into
    // the renderer's array alike. It is activated directly, not by a command, as no device is open
    // yet.
    _buses.push_back(GameBus{MASTER_BUS_NAME, -1, 0.0f, false, {}});
    _audio->buses[MASTER].activate(-1, SAMPLE_RATE);
    sort_buses();
}

// Closing the device first means no callback can still run into members that are being destroyed.
Mixer::~Mixer() { open_device(AudioDeviceKind::NONE); }

AudioDeviceKind Mixer::open_device(AudioDeviceKind kind) {
    _device.reset();  // SDL's thread has left render() once this returns
    _device_kind = kind;
    _dummy_carry = 0.0;
    if (kind == AudioDeviceKind::SDL) {
        std::string error;
        _device = AudioDevice::open(&Mixer::render_callback, this, SAMPLE_RATE, &error);
        if (_device) {
            Log::info(strfmt("Mixer: sound on %s.", _device->description()));
        } else {
            Log::warn(strfmt("Mixer: cannot open an audio device (%s); mixing without sound.", error));
            _device_kind = AudioDeviceKind::DUMMY;
        }
    }
    // No thread renders now but the game's (or SDL's, which is not started on the dummy).
    _audio->timing_only = _device_kind == AudioDeviceKind::DUMMY;
    // May differ from the kind asked for: a failed SDL open falls back to the dummy.
    return _device_kind;
}

void Mixer::render_callback(void* mixer, float* out, int frames) {
    static_cast<Mixer*>(mixer)->render_blocks(out, frames);
}

void Mixer::poll(double real_seconds) {
    // Commands that found the queue full get another try before the dummy device renders, so they
    // can count in this step.
    flush_spill();
    if (_device_kind == AudioDeviceKind::DUMMY && real_seconds > 0.0) {
        // The cap bounds the catching up after a long pause. The fraction of a frame is carried
        // over: with 800.6 frames due, 800 are rendered and 0.6 waits for the next call, so the
        // clock does not drift.
        _dummy_carry += std::min(real_seconds, MAX_DUMMY_STEP_SECONDS) * SAMPLE_RATE;
        int frames = int(_dummy_carry);
        _dummy_carry -= frames;
        _dummy_out.resize(size_t(BLOCK_FRAMES) * CHANNELS);
        while (frames > 0) {
            const int n = std::min(frames, BLOCK_FRAMES);
            render_blocks(_dummy_out.data(), n);
            frames -= n;
        }
    }

    std::vector<VoiceId> finished;
    AudioState::Ended ended;
    while (_audio->ended.pop(ended)) {
        GameVoice& v = _voices[ended.slot];
        // The slot may have been stopped, or stopped and started again, after the renderer queued
        // this end. Either way the report is about a voice the game has already given up and must
        // not end the new one.
        if (!v.playing || (v.generation & GENERATION_MASK) != ended.generation) continue;  // stopped meanwhile
        v.playing = false;
        // Zero is never above the count of commands done, so free_retired() below frees the cursor
        // in this same call.
        retire(std::move(v.cursor), 0);  // the renderer let go of it before telling
        finished.push_back(VoiceId{ended.slot, v.generation});
    }
    free_retired();
    // Emitted last, from a separate list, so that a handler may start or stop voices: the slots
    // are already free and the queue is no longer being read.
    for (VoiceId id : finished) voice_finished.emit(id);
}

// Everything from here down to render() runs on the game thread.

BusId Mixer::add_bus(std::string name) {
    // Asking for an existing name is not an error: it gives the same bus back with its settings
    // untouched.
    if (BusId existing = bus_index(name); existing >= 0) return existing;
    if (int(_buses.size()) >= MAX_BUSES) {
        Log::warn(strfmt("Mixer: no room for the bus '%s' (%d buses at most); its sounds go to '%s'.", name, MAX_BUSES,
                         MASTER_BUS_NAME));
        return -1;
    }
    // The new index is also the renderer's index for this bus. Both sides agree because buses are
    // only appended here.
    const BusId id = BusId(_buses.size());
    _buses.push_back(GameBus{std::move(name), MASTER, 0.0f, false, {}});
    Command c{CommandType::ADD_BUS};
    c.target = id;
    send({&c, 1});
    return id;
}

int Mixer::bus_count() const { return int(_buses.size()); }
bool Mixer::is_bus(BusId bus) const { return bus >= 0 && bus < int(_buses.size()); }

BusId Mixer::bus_index(std::string_view name) const {
    for (size_t i = 0; i < _buses.size(); ++i)
        if (_buses[i].name == name) return BusId(i);
    return -1;
}

const std::string& Mixer::bus_name(BusId bus) const {
    static const std::string none;
    return is_bus(bus) ? _buses[size_t(bus)].name : none;
}

bool Mixer::set_bus_parent(BusId bus, BusId parent) {
    if (bus == MASTER || !is_bus(bus) || !is_bus(parent)) return false;
    // Walks from the new parent up to the root and refuses if it meets the bus itself, which also
    // covers a bus made its own parent. If B sits under A, putting A under B walks B, then A, and
    // fails. A loop would keep the depth count in sort_buses() from ever ending.
    for (BusId up = parent; up >= 0; up = _buses[size_t(up)].parent)
        if (up == bus) return false;
    _buses[size_t(bus)].parent = parent;
    Command c{CommandType::SET_BUS_PARENT};
    c.target = bus;
    c.bus = parent;
    send({&c, 1});
    return true;
}

BusId Mixer::bus_parent(BusId bus) const { return is_bus(bus) ? _buses[size_t(bus)].parent : -1; }

void Mixer::set_bus_gain_db(BusId bus, float db) {
    if (!is_bus(bus)) return;
    _buses[size_t(bus)].gain_db = db;
    Command c{CommandType::SET_BUS_GAIN};
    c.target = bus;
    c.value = audio_math::db_to_linear(db);
    send({&c, 1});
}

float Mixer::bus_gain_db(BusId bus) const { return is_bus(bus) ? _buses[size_t(bus)].gain_db : 0.0f; }

void Mixer::set_bus_muted(BusId bus, bool muted) {
    if (!is_bus(bus)) return;
    _buses[size_t(bus)].muted = muted;
    Command c{CommandType::SET_BUS_MUTED};
    c.target = bus;
    c.value = muted ? 1.0f : 0.0f;
    send({&c, 1});
}

bool Mixer::is_bus_muted(BusId bus) const { return is_bus(bus) && _buses[size_t(bus)].muted; }

BusLevel Mixer::bus_level(BusId bus) const {
    if (!is_bus(bus)) return {};
    // Read straight from the renderer's bus, which is allowed because the levels are atomics. A
    // bus whose ADD_BUS is still waiting reads as silent.
    const Bus& b = _audio->buses[bus];
    return BusLevel{b.peak(), b.rms()};
}

bool Mixer::add_bus_effect(BusId bus, const BusEffect& effect) {
    // Checked against the same limit as the renderer's chain, so that both lists stay equally long
    // and an index means the same effect on both sides.
    if (!is_bus(bus) || int(_buses[size_t(bus)].effects.size()) >= Bus::MAX_EFFECTS) return false;
    _buses[size_t(bus)].effects.push_back(effect);
    Command c{CommandType::ADD_EFFECT};
    c.target = bus;
    c.effect = effect;
    send({&c, 1});
    return true;
}

void Mixer::set_bus_effect(BusId bus, int index, const BusEffect& effect) {
    if (!is_bus(bus) || index < 0 || index >= bus_effect_count(bus)) return;
    _buses[size_t(bus)].effects[size_t(index)] = effect;
    Command c{CommandType::SET_EFFECT};
    c.target = bus;
    c.bus = index;
    c.effect = effect;
    send({&c, 1});
}

void Mixer::clear_bus_effects(BusId bus) {
    if (!is_bus(bus)) return;
    _buses[size_t(bus)].effects.clear();
    Command c{CommandType::CLEAR_EFFECTS};
    c.target = bus;
    send({&c, 1});
}

int Mixer::bus_effect_count(BusId bus) const { return is_bus(bus) ? int(_buses[size_t(bus)].effects.size()) : 0; }

const BusEffect* Mixer::bus_effect(BusId bus, int index) const {
    if (!is_bus(bus) || index < 0 || index >= bus_effect_count(bus)) return nullptr;
    return &_buses[size_t(bus)].effects[size_t(index)];
}

VoiceId Mixer::play(const PlayRequest& request) {
    const std::vector<VoiceId> ids = play_together({&request, 1});
    // play_together() answers one id per request, an empty one for a failure, so there is always a
    // front.
    return ids.front();
}

std::vector<VoiceId> Mixer::play_together(std::span<const PlayRequest> requests) {
    std::vector<VoiceId> ids;
    std::vector<Command> commands;
    for (const PlayRequest& r : requests) ids.push_back(start_voice(r, commands));
    // One batch: the renderer sees all of the starts before the same block or none of them.
    send(commands);
    return ids;
}

VoiceId Mixer::start_voice(const PlayRequest& request, std::vector<Command>& commands) {
    if (!request.stream) return {};
    const BusId bus = is_bus(request.bus) ? request.bus : MASTER;  // add_bus() answers -1 when full
    // Converted with the stream's own rate, not the mixer's: 1.5 s into a 44100 Hz file is frame
    // 66150. Negative times start at 0.
    const auto start_frame = uint64_t(std::max(0.0, request.from_seconds) * request.stream->sample_rate());
    std::unique_ptr<StreamCursor> cursor = StreamCursor::open(request.stream, start_frame);
    if (!cursor) return {};  // a Vorbis file that opened once and now refuses: stays silent

    int slot = -1;
    // The search begins after the slot used last, so a freed slot is reused as late as possible.
    // Until then the position of its old voice can still be read.
    for (int i = 0; i < MAX_VOICES; ++i) {
        const int s = (_next_slot + i) % MAX_VOICES;
        if (!_voices[size_t(s)].playing) {
            slot = s;
            break;
        }
    }
    if (slot < 0) {
        // Logged only the first time, as a busy scene could otherwise fill the log with it.
        if (!_warned_busy)
            Log::warn(strfmt("Mixer: all %d voices are busy; new sounds are dropped until one ends.", MAX_VOICES));
        _warned_busy = true;
        return {};
    }
    _next_slot = (slot + 1) % MAX_VOICES;
    GameVoice& v = _voices[size_t(slot)];
    // After 2^24-1 the remainder is 0 and the count restarts at 1. Staying within 24 bits lets the
    // packed position hold the generation whole.
    v.generation = (v.generation % GENERATION_MASK) + 1;  // 1 .. 2^24-1: 0 means no voice
    v.playing = true;
    v.sample_rate = request.stream->sample_rate();
    // The cursor's own start, the same value apply() publishes, so the position does not jump when
    // the renderer takes the command.
    v.start_frame = cursor->start_frame();
    v.cursor = std::move(cursor);

    Command c{CommandType::PLAY};
    c.target = slot;
    c.generation = v.generation;
    c.bus = bus;
    c.value = audio_math::db_to_linear(request.gain_db);
    c.pitch = request.pitch;
    // Only a borrowed pointer crosses the queue. Ownership stays in the slot and moves to the
    // retired list on a stop or an end.
    c.cursor = v.cursor.get();
    commands.push_back(c);
    return VoiceId{uint32_t(slot), v.generation};
}

void Mixer::stop(VoiceId voice) {
    if (!is_playing(voice)) return;
    GameVoice& v = _voices[voice.slot];
    // The slot is free at once. A new sound may take it before the renderer has seen the stop,
    // because its PLAY queues up behind this STOP.
    v.playing = false;
    Command c{CommandType::STOP};
    c.target = int(voice.slot);
    c.generation = voice.generation;
    send({&c, 1});
    // Must follow send(), so that the count includes the STOP. If that was command 12, the cursor
    // lives until the renderer reports 12 commands done.
    retire(std::move(v.cursor), _commands_sent);
}

void Mixer::stop_all() {
    for (uint32_t s = 0; s < MAX_VOICES; ++s)
        if (_voices[s].playing) stop(VoiceId{s, _voices[s].generation});
}

bool Mixer::is_playing(VoiceId voice) const {
    if (!voice || voice.slot >= MAX_VOICES) return false;
    const GameVoice& v = _voices[voice.slot];
    return v.playing && v.generation == voice.generation;
}

int Mixer::playing_count() const {
    return int(std::count_if(_voices.begin(), _voices.end(), [](const GameVoice& v) { return v.playing; }));
}

double Mixer::position_seconds(VoiceId voice) const {
    if (!voice || voice.slot >= MAX_VOICES) return 0.0;
    const GameVoice& v = _voices[voice.slot];
    // Playing is not required: a finished voice keeps its last position until the slot is reused.
    if (v.generation != voice.generation) return 0.0;
    const uint64_t packed = _audio->positions[voice.slot].load(std::memory_order_relaxed);
    // Until the renderer has applied the PLAY, the word still belongs to the slot's previous
    // voice, so the start frame answers instead. Generation and frames share one atomic word and
    // cannot be read half updated, which is why relaxed order is enough.
    const bool rendered = (packed >> POSITION_BITS) == (voice.generation & GENERATION_MASK);
    const uint64_t frames = rendered ? packed & POSITION_MASK : v.start_frame;
    return double(frames) / v.sample_rate;
}

// The voice may end between this check and the block that applies the command, so the renderer
// compares the generation once more.
void Mixer::set_voice_gain_db(VoiceId voice, float db) {
    if (!is_playing(voice)) return;
    Command c{CommandType::SET_VOICE_GAIN};
    c.target = int(voice.slot);
    c.generation = voice.generation;
    c.value = audio_math::db_to_linear(db);
    send({&c, 1});
}

void Mixer::set_voice_pitch(VoiceId voice, float pitch) {
    if (!is_playing(voice)) return;
    Command c{CommandType::SET_VOICE_PITCH};
    c.target = int(voice.slot);
    c.generation = voice.generation;
    c.value = pitch;
    send({&c, 1});
}

void Mixer::send(std::span<const Command> commands) {
    if (commands.empty()) return;
    // Counted even if the batch has to wait in the spill. Commands are taken in sending order, so
    // the number stays a valid mark for retire().
    _commands_sent += commands.size();
    flush_spill();
    // Nothing overtakes what is waiting: order is what makes a stop land after its start.
    if (_spill.empty() && _audio->commands.push_all(commands.data(), commands.size())) return;
    // A batch larger than the whole queue could never be pushed and would block everything waiting
    // behind it.
    assert(commands.size() <= _audio->commands.capacity());
    _spill.emplace_back(commands.begin(), commands.end());
}

void Mixer::flush_spill() {
    // Stops at the first batch that does not fit; pushing a later, smaller one would break the
    // order. Batches stay whole, so sounds started together remain together.
    while (!_spill.empty() && _audio->commands.push_all(_spill.front().data(), _spill.front().size()))
        _spill.erase(_spill.begin());
}

void Mixer::retire(std::unique_ptr<StreamCursor> cursor, uint64_t after_command) {
    if (cursor) _retired.push_back(Retired{after_command, std::move(cursor)});
}

void Mixer::free_retired() {
    // Acquire pairs with the release in render_block(): once the count is seen, the renderer's
    // last reads through those cursors have happened, and they can be destroyed.
    const uint64_t done = _audio->commands_done.load(std::memory_order_acquire);
    std::erase_if(_retired, [done](const Retired& r) { return r.after_command <= done; });
}

// The rendering side: the audio device's thread renders blocks, or render() does on the caller's
// when there is no device. Each block first applies the commands queued since the one before.

std::vector<float> Mixer::render(int frames) {
    // A negative count gives an empty result, and the block loop then does nothing.
    std::vector<float> out(size_t(std::max(frames, 0)) * CHANNELS);
    render(out.data(), frames);
    return out;
}

void Mixer::render(float* out, int frames) {
    // Two renderers at once would both take from the command queue and mix the same voices.
    assert(_device_kind == AudioDeviceKind::NONE && "render() by hand while a device renders");
    render_blocks(out, frames);
    free_retired();  // offline, this is the game thread too
}

void Mixer::render_blocks(float* out, int frames) {
    while (frames > 0) {
        // Voices and buses work in buffers of fixed size, so longer requests are cut up. The last
        // block may be shorter.
        const int n = std::min(frames, BLOCK_FRAMES);
        render_block(out, n);
        out += n * CHANNELS;
        frames -= n;
    }
}

void Mixer::render_block(float* out, int frames) {
    AudioState& a = *_audio;
    uint64_t taken = 0;
    Command c;
    // Empties the queue before anything is mixed, so a command takes effect at a block's start,
    // never within it.
    while (a.commands.pop(c)) {
        apply(c);
        ++taken;
    }

    // Keeping time only, the voices move on exactly as they would mixing; the buses rest.
    const bool timing = a.timing_only;
    // Sources add to the buffers, so last block's sound must go before the first voice mixes.
    if (!timing)
        for (int i = 0; i < a.order_count; ++i) a.buses[a.order[i]].clear(frames);
    for (uint32_t s = 0; s < MAX_VOICES; ++s) {
        Voice& v = a.voices[s];
        if (!v.is_active()) continue;
        const bool stopping = v.is_stopping();
        const bool more = v.mix(timing ? nullptr : a.buses[v.bus()].buffer(), frames);
        a.positions[s].store(pack_position(v.generation(), v.position_frames()), std::memory_order_relaxed);
        // Only a natural end is reported. For a stopped voice the game side has already freed the
        // slot and retired the cursor, and expects no voice_finished.
        if (!more && !stopping) a.ended.push(AudioState::Ended{s, v.generation() & GENERATION_MASK});
    }
    if (timing) {
        std::fill(out, out + frames * CHANNELS, 0.0f);
        // The count has to advance here too, or cursors of stopped voices would never be freed on
        // the dummy device.
        if (taken) a.commands_done.fetch_add(taken, std::memory_order_release);
        return;
    }
    for (int i = 0; i < a.order_count; ++i) {
        Bus& bus = a.buses[a.order[i]];
        // Effects, gain and mute work in place, so what the parent receives below is the finished
        // signal. A muted bus is still processed, which lets it ramp down and its level fall to
        // zero.
        bus.process(frames);
        if (bus.parent() < 0) continue;
        float* to = a.buses[bus.parent()].buffer();
        const float* from = bus.buffer();
        for (int k = 0; k < frames * CHANNELS; ++k) to[k] += from[k];
    }
    // The master has no parent and depth 0, so it came last and now holds the whole mix.
    std::copy(a.buses[MASTER].buffer(), a.buses[MASTER].buffer() + frames * CHANNELS, out);
    // Only now is every cursor dropped by these commands out of use.
    if (taken) a.commands_done.fetch_add(taken, std::memory_order_release);
}

void Mixer::apply(const Command& c) {
    AudioState& a = *_audio;
    switch (c.type) {
        case CommandType::PLAY:
            a.voices[c.target].start(c.cursor, c.generation, c.bus, c.value, c.pitch, SAMPLE_RATE, !a.timing_only);
            // Publishing the new generation right away replaces the previous voice's position
            // before the first frames are mixed.
            a.positions[c.target].store(pack_position(c.generation, c.cursor->start_frame()),
                                        std::memory_order_relaxed);
            break;
        case CommandType::STOP:
            // The voice may have ended by itself while the STOP was on its way; then there is
            // nothing left to stop.
            if (a.voices[c.target].is_active() && a.voices[c.target].generation() == c.generation)
                a.voices[c.target].stop();
            break;
        case CommandType::SET_VOICE_GAIN:
            if (a.voices[c.target].generation() == c.generation) a.voices[c.target].set_gain(c.value);
            break;
        case CommandType::SET_VOICE_PITCH:
            if (a.voices[c.target].generation() == c.generation) a.voices[c.target].set_pitch(c.value);
            break;
        case CommandType::ADD_BUS:
            a.buses[c.target].activate(MASTER, SAMPLE_RATE);
            // A new bus enters the processing order only through this call; without it, it would
            // be neither cleared nor processed.
            sort_buses();
            break;
        case CommandType::SET_BUS_PARENT:
            a.buses[c.target].set_parent(c.bus);
            sort_buses();
            break;
        case CommandType::SET_BUS_GAIN:
            a.buses[c.target].set_gain(c.value);
            break;
        case CommandType::SET_BUS_MUTED:
            a.buses[c.target].set_muted(c.value != 0.0f);
            break;
        case CommandType::ADD_EFFECT:
            a.buses[c.target].add_effect(c.effect);
            break;
        case CommandType::SET_EFFECT:
            // For this type the bus field carries the effect's index, not a bus.
            a.buses[c.target].set_effect(c.bus, c.effect);
            break;
        case CommandType::CLEAR_EFFECTS:
            a.buses[c.target].clear_effects();
            break;
    }
}

// Deeper buses first, so a bus has heard all of its children before it sends on.
void Mixer::sort_buses() {
    AudioState& a = *_audio;
    int depth[MAX_BUSES] = {};
    a.order_count = 0;
    for (int b = 0; b < MAX_BUSES; ++b) {
        if (!a.buses[b].is_active()) continue;
        // Depth is the number of steps up to the root. The walk ends because set_bus_parent()
        // refuses loops and commands are applied in the order they were sent.
        for (int up = a.buses[b].parent(); up >= 0; up = a.buses[up].parent()) ++depth[b];
        int at = a.order_count++;
        // Insertion into a list sorted by falling depth; equal depths keep index order. With the
        // master at depth 0, bus 1 under it and bus 2 under bus 1, the order grows from 0 to 1, 0
        // and then 2, 1, 0.
        while (at > 0 && depth[a.order[at - 1]] < depth[b]) {
            a.order[at] = a.order[at - 1];
            --at;
        }
        a.order[at] = b;
    }
}

}  // namespace engine
