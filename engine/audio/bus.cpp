/*
 * Turns what voices and child buses have added into the block buffer into the bus's output, in
 * place. The mixer clears the buffer, lets the sources add to it, then calls process(), which runs
 * the effects in slot order, ramps the gain and measures the result. The frame count must be 1 to
 * MAX_FRAMES, since it is a divisor and the buffer is fixed.
 */
#include "engine/audio/bus.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/float4.hpp"

namespace engine {

void Bus::activate(int parent, int sample_rate) {
    _active = true;
    _parent = parent;
    _sample_rate = sample_rate;
    _gain = 1.0f;
    _muted = false;
    _applied = 1.0f;
    _effect_count = 0;
}

Bus::Effect Bus::make_effect(const BusEffect& settings, int sample_rate) {
    if (const auto* c = std::get_if<CompressorSettings>(&settings)) return Compressor(*c, sample_rate);
    return Limiter(std::get<LimiterSettings>(settings), sample_rate);
}

bool Bus::add_effect(const BusEffect& effect) {
    // Refusing here keeps the index inside the fixed array, so the audio thread never allocates a
    // slot.
    if (_effect_count >= MAX_EFFECTS) return false;
    _effects[_effect_count++] = make_effect(effect, _sample_rate);
    return true;
}

void Bus::set_effect(int index, const BusEffect& effect) {
    if (index < 0 || index >= _effect_count) return;
    // Same kind: keep the running envelope, so a tweak does not jump.
    Effect& slot = _effects[index];
    if (auto* c = std::get_if<Compressor>(&slot); c && std::holds_alternative<CompressorSettings>(effect))
        c->set_settings(std::get<CompressorSettings>(effect));
    else if (auto* l = std::get_if<Limiter>(&slot); l && std::holds_alternative<LimiterSettings>(effect))
        l->set_settings(std::get<LimiterSettings>(effect));
    else
        slot = make_effect(effect, _sample_rate);
}

void Bus::clear(int frames) { std::fill(_buffer, _buffer + frames * 2, 0.0f); }

void Bus::process(int frames) {
    for (int e = 0; e < _effect_count; ++e) {
        if (auto* c = std::get_if<Compressor>(&_effects[e]))
            c->process(_buffer, frames);
        else if (auto* l = std::get_if<Limiter>(&_effects[e]))
            l->process(_buffer, frames);
    }
    const float target = _muted ? 0.0f : _gain;
    // The ramp ends exactly on the last frame: going from 1 to 0 over 4 frames gives 0.75, 0.5,
    // 0.25, 0.
    const float step = (target - _applied) / float(frames);
    const float g0 = _applied;
    // Two frames a register; the peak and the sum of squares are kept per lane and joined at
    // the end (a float sum of one block's squares is exact enough for a level meter).
    Float4 peak4 = Float4{};
    Float4 squares4 = Float4{};
    int i = 0;
    for (; i + 1 < frames; i += 2) {
        const float ga = g0 + step * float(i + 1);
        // Lanes are L, R, L, R, so both channels of a frame share one gain.
        const Float4 g = {ga, ga, ga + step, ga + step};
        const Float4 y = load4(_buffer + 2 * i) * g;
        store4(_buffer + 2 * i, y);
        peak4 = max4(peak4, abs4(y));
        squares4 += y * y;
    }
    float peak = std::max(std::max(peak4[0], peak4[1]), std::max(peak4[2], peak4[3]));
    float squares = (squares4[0] + squares4[1]) + (squares4[2] + squares4[3]);
    // An odd frame count leaves one frame over, which continues the same ramp.
    if (i < frames) {
        const float g = g0 + step * float(i + 1);
        const float l = _buffer[2 * i] * g;
        const float r = _buffer[2 * i + 1] * g;
        _buffer[2 * i] = l;
        _buffer[2 * i + 1] = r;
        peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
        squares += l * l + r * r;
    }
    // Storing the target itself, not the last computed gain, keeps rounding from building up over
    // blocks.
    _applied = target;
    _peak.store(peak, std::memory_order_relaxed);
    // Two samples per frame, so the mean is over both channels together.
    _rms.store(std::sqrt(squares / float(2 * frames)), std::memory_order_relaxed);
}

}  // namespace engine
