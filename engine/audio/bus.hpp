#pragma once
// One mixer bus on the audio thread: a block buffer the voices and child buses add into, an
// effect chain, then the bus's gain and mute (ramped across a block so a change never
// clicks), and the level of what it sent, published for the game thread.
#include <atomic>
#include <variant>

#include "engine/audio/compressor.hpp"
#include "engine/audio/limiter.hpp"

namespace engine {

using BusEffect = std::variant<CompressorSettings, LimiterSettings>;

class Bus {
public:
    static constexpr int MAX_FRAMES = 512;  // per block
    static constexpr int MAX_EFFECTS = 4;

    void activate(int parent, int sample_rate);
    bool is_active() const { return _active; }
    int parent() const { return _parent; }
    void set_parent(int parent) { _parent = parent; }
    void set_gain(float linear) { _gain = linear; }
    void set_muted(bool muted) { _muted = muted; }

    bool add_effect(const BusEffect& effect);
    void set_effect(int index, const BusEffect& effect);
    void clear_effects() { _effect_count = 0; }

    float* buffer() { return _buffer; }
    void clear(int frames);
    // Runs the effects, gain and mute over the block and publishes its level.
    void process(int frames);

    // Readable from any thread: the last block's peak and RMS (linear, both channels).
    float peak() const { return _peak.load(std::memory_order_relaxed); }
    float rms() const { return _rms.load(std::memory_order_relaxed); }

private:
    using Effect = std::variant<std::monostate, Compressor, Limiter>;
    static Effect make_effect(const BusEffect& settings, int sample_rate);

    bool _active = false;
    int _parent = -1;
    int _sample_rate = 48000;
    float _gain = 1.0f;
    bool _muted = false;
    float _applied = 1.0f;  // gain x mute as it stood at the end of the last block
    Effect _effects[MAX_EFFECTS];
    int _effect_count = 0;
    std::atomic<float> _peak{0.0f};
    std::atomic<float> _rms{0.0f};
    float _buffer[MAX_FRAMES * 2];
};

}  // namespace engine
