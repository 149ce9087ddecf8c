#include "engine/audio/voice.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/float4.hpp"
#include "engine/audio/stream_cursor.hpp"

namespace engine {

namespace {
constexpr int TAIL_PADDING = 3;  // silent frames after the end: the interpolation reads two ahead

// The 4-point, 3rd-order Hermite curve through x0 and x1 (slopes from xm1 and x2) written as
// one weight per tap: y = w0 xm1 + w1 x0 + w2 x1 + w3 x2, each weight a cubic in t. Expanding
//   y = x0 + t (c1 + t (c2 + t c3)),  c1 = (x1 - xm1) / 2,
//   c2 = xm1 - 5/2 x0 + 2 x1 - x2 / 2,  c3 = (x2 - xm1) / 2 + 3/2 (x0 - x1)
// by tap gives the cubics below. They are tabled at PHASES steps of t (with t = 1 as the
// last row) and the read head takes the nearest row: t is then off by at most 1/2048 of a
// frame, an error below -60 dB even for full-scale content at 10 kHz, and well under the
// curve's own. A table row is one load where the cubics are a dozen operations a frame.
constexpr int PHASE_BITS = 10;
constexpr int PHASES = 1 << PHASE_BITS;

struct HermiteTable {
    alignas(16) float w[(PHASES + 1) * 4];
};

constexpr HermiteTable make_hermite_table() {
    HermiteTable table{};
    for (int p = 0; p <= PHASES; ++p) {
        const double t = double(p) / PHASES;
        table.w[p * 4 + 0] = float(((-0.5 * t + 1.0) * t - 0.5) * t);
        table.w[p * 4 + 1] = float((1.5 * t - 2.5) * t * t + 1.0);
        table.w[p * 4 + 2] = float(((-1.5 * t + 2.0) * t + 0.5) * t);
        table.w[p * 4 + 3] = float((0.5 * t - 0.5) * t * t);
    }
    return table;
}

constexpr HermiteTable HERMITE = make_hermite_table();
static_assert(HERMITE.w[1] == 1.0f && HERMITE.w[0] == 0.0f, "t = 0 reads x0 exactly");

// The read head in 32.32 fixed point: the weights of its fraction (rounded to the nearest
// row), and where its four taps start in a buffer of CHANNELS samples a frame.
inline Float4 weights(uint64_t head) {
    const uint64_t row = (uint64_t(uint32_t(head)) + (uint64_t(1) << (31 - PHASE_BITS))) >> (32 - PHASE_BITS);
    return load4(HERMITE.w + row * 4);
}
template <int CHANNELS>
inline const float* taps(const float* buf, uint64_t head) {
    return buf + (int(head >> 32) - 1) * CHANNELS;
}

// The weighted taps of one stereo frame: `x` holds the frame before, this one and the two
// after, interleaved. Lanes 0 + 2 make the left sample, 1 + 3 the right.
inline Float4 hermite_terms(const float* x, Float4 w) {
    const Float4 before = load4(x) * __builtin_shufflevector(w, w, 0, 0, 1, 1);     // xm1, x0
    const Float4 after = load4(x + 4) * __builtin_shufflevector(w, w, 2, 2, 3, 3);  // x1, x2
    return before + after;
}

// Two output frames, left and right in lanes 0, 1 and 2, 3, from the weighted taps of each.
template <int CHANNELS>
inline Float4 hermite_pair(const float* buf, uint64_t head, uint64_t step) {
    if constexpr (CHANNELS == 2) {
        const Float4 a = hermite_terms(taps<2>(buf, head), weights(head));
        const Float4 b = hermite_terms(taps<2>(buf, head + step), weights(head + step));
        return __builtin_shufflevector(a, b, 0, 1, 4, 5) + __builtin_shufflevector(a, b, 2, 3, 6, 7);
    } else {
        // One sample a frame: the four taps are adjacent, and one weighted register sums to
        // the frame's sample, played on both sides.
        const Float4 a = load4(taps<1>(buf, head)) * weights(head);
        const Float4 b = load4(taps<1>(buf, head + step)) * weights(head + step);
        const Float4 h = __builtin_shufflevector(a, b, 0, 1, 4, 5) + __builtin_shufflevector(a, b, 2, 3, 6, 7);
        return __builtin_shufflevector(h, h, 0, 0, 2, 2) + __builtin_shufflevector(h, h, 1, 1, 3, 3);
    }
}

// Adds `n` frames at the read head into the stereo `out`, the gain ramping by `g_step` a
// frame from `g0` (the gain of frame k is g0 + g_step (k + 1)); two frames at a time, so
// their four samples are summed, scaled and added as one register. Returns the head after them.
template <int CHANNELS, bool RAMP>
uint64_t resample(const float* __restrict buf, uint64_t head, uint64_t step, float* __restrict out, int n, float g0,
                  float g_step) {
    int k = 0;
    for (; k + 1 < n; k += 2) {
        const Float4 y = hermite_pair<CHANNELS>(buf, head, step);
        Float4 g = Float4{} + g0;
        if constexpr (RAMP) {
            const float ga = g0 + g_step * float(k + 1);
            g = Float4{ga, ga, ga + g_step, ga + g_step};
        }
        store4(out + 2 * k, load4(out + 2 * k) + y * g);
        head += 2 * step;
    }
    if (k < n) {
        // The odd frame out: its pair's second frame reads no further than the first.
        const Float4 y = hermite_pair<CHANNELS>(buf, head, 0);
        const float g = RAMP ? g0 + g_step * float(k + 1) : g0;
        out[2 * k] += y[0] * g;
        out[2 * k + 1] += y[1] * g;
        head += step;
    }
    return head;
}

// The same for a voice that reads one stream frame per output frame, exactly on its frames.
template <int CHANNELS, bool RAMP>
void copy_scaled(const float* __restrict src, float* __restrict out, int n, float g0, float g_step) {
    for (int k = 0; k < n; ++k) {
        const float g = RAMP ? g0 + g_step * float(k + 1) : g0;
        out[2 * k] += src[CHANNELS * k] * g;
        out[2 * k + 1] += src[CHANNELS * k + CHANNELS - 1] * g;
    }
}
}  // namespace

void Voice::start(StreamCursor* cursor, uint32_t generation, int bus, float gain, float pitch, int output_rate,
                  bool decode) {
    _cursor = cursor;
    _generation = generation;
    _bus = bus;
    _output_rate = output_rate;
    _gain_current = _gain_target = gain;
    _stopping = false;
    _source_done = false;
    _frac = 0;
    _play_pos = double(cursor->start_frame());
    _read = 1;
    _count = 1;
    _end = -1;
    _channels = cursor->channels();
    set_pitch(pitch);
    refill(decode);
    // The history frame before the first one repeats it, so the start has no step from zero.
    for (int c = 0; c < _channels; ++c) _buf[c] = _buf[_channels + c];
}

void Voice::set_pitch(float pitch) {
    _pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, MIN_PITCH, MAX_PITCH);
    if (!_cursor) return;
    _step = double(_cursor->sample_rate()) / _output_rate * _pitch;
    _step_fixed = uint64_t(std::llround(_step * 4294967296.0));
}

bool Voice::skip_to_head() {
    const int skip = _read - 1 - _count;
    if (skip > 0 && !_source_done) _source_done = _cursor->skip(skip) < skip;
    _read = 1;
    _count = 0;
    if (!_source_done) return true;
    _end = 0;
    std::fill(_buf, _buf + TAIL_PADDING * _channels, 0.0f);
    _count = TAIL_PADDING;
    return false;
}

void Voice::refill(bool decode) {
    // Keep the history frame and everything not yet passed.
    const int keep_from = _read - 1;
    const int keep = _count - keep_from;
    if (keep < 0) {
        // A fast voice jumped past everything buffered.
        if (!skip_to_head()) return;
    } else if (keep_from > 0) {
        if (decode) std::memmove(_buf, _buf + keep_from * _channels, size_t(keep * _channels) * sizeof(float));
        _read -= keep_from;
        _count = keep;
        if (_end >= 0) _end -= keep_from;
    }
    if (_source_done) return;
    const int want = SCRATCH_FRAMES - _count;
    const int got = want <= 0 ? 0 : decode ? _cursor->read(_buf + _count * _channels, want) : _cursor->skip(want);
    _count += got;
    if (got < want) {
        _source_done = true;
        _end = _count;
        std::fill(_buf + _count * _channels, _buf + (_count + TAIL_PADDING) * _channels, 0.0f);
        _count += TAIL_PADDING;
    }
}

bool Voice::mix(float* out, int frames) {
    if (!_cursor) return false;
    frames = std::min(frames, MAX_FRAMES);
    // The gain ramps from the last block's value to the target across this block.
    const float g0 = _gain_current;
    const float g_step = (_gain_target - _gain_current) / float(frames);
    const bool ramp = g_step != 0.0f;
    const bool direct = _step_fixed == (uint64_t(1) << 32) && _frac == 0;
    int i = 0;
    bool ended = false;
    if (_gain_current <= SILENT_GAIN && _gain_target <= SILENT_GAIN) {
        // Too quiet to hear: the head moves on as if the voice played, and what it passes
        // beyond the buffer is skipped in the stream, not decoded. A voice that comes back
        // up reads on from there.
        const uint64_t head = (uint64_t(_read) << 32 | _frac) + uint64_t(frames) * _step_fixed;
        _read = int(head >> 32);
        _frac = uint32_t(head);
        if (_end >= 0)
            ended = _read >= _end;
        else if (_read - 1 > _count)
            ended = !skip_to_head();
        i = frames;
    }
    while (i < frames) {
        if (_end >= 0 && _read >= _end) {
            ended = true;
            break;
        }
        if (_read + 2 >= _count) {
            refill(out != nullptr);
            continue;
        }
        // The read head may go up to the last frame that still has two frames after it,
        // and never past the stream's end.
        int limit = _count - 3;
        if (_end >= 0) limit = std::min(limit, _end - 1);
        const float gi = g0 + g_step * float(i);  // the gain before this run's first frame
        if (direct) {
            const int n = std::min(frames - i, limit - _read + 1);
            const float* src = _buf + _read * _channels;
            if (!out) {
                // Keeping time only.
            } else if (_channels == 1) {
                if (ramp)
                    copy_scaled<1, true>(src, out + i * 2, n, gi, g_step);
                else
                    copy_scaled<1, false>(src, out + i * 2, n, g0, 0.0f);
            } else {
                if (ramp)
                    copy_scaled<2, true>(src, out + i * 2, n, gi, g_step);
                else
                    copy_scaled<2, false>(src, out + i * 2, n, g0, 0.0f);
            }
            _read += n;
            i += n;
            continue;
        }
        const uint64_t last = uint64_t(limit) << 32 | 0xFFFFFFFFu;
        uint64_t head = uint64_t(_read) << 32 | _frac;
        const uint64_t room = head <= last ? (last - head) / _step_fixed + 1 : 0;
        const int n = int(std::min<uint64_t>(uint64_t(frames - i), room));
        float* dst = out ? out + i * 2 : nullptr;
        if (!out) {
            head += uint64_t(n) * _step_fixed;  // as the resampler moves it
        } else if (_channels == 1) {
            if (ramp)
                head = resample<1, true>(_buf, head, _step_fixed, dst, n, gi, g_step);
            else
                head = resample<1, false>(_buf, head, _step_fixed, dst, n, g0, 0.0f);
        } else {
            if (ramp)
                head = resample<2, true>(_buf, head, _step_fixed, dst, n, gi, g_step);
            else
                head = resample<2, false>(_buf, head, _step_fixed, dst, n, g0, 0.0f);
        }
        i += n;
        _frac = uint32_t(head);
        _read = int(head >> 32);
    }

    _gain_current = _gain_target;
    if (_end >= 0 && _read >= _end) ended = true;  // the last frame went out in this block

    _play_pos += double(i) * _step;
    if (_cursor->is_looping() && _play_pos >= double(_cursor->loop_end())) {
        const double begin = double(_cursor->loop_begin());
        const double length = double(_cursor->loop_end()) - begin;
        _play_pos = begin + std::fmod(_play_pos - begin, length);
    }
    if (ended || _stopping) {
        _cursor = nullptr;
        return false;
    }
    return true;
}

}  // namespace engine
