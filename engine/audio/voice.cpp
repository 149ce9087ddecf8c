#include "engine/audio/voice.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/stream_cursor.hpp"

namespace engine {

namespace {
constexpr int TAIL_PADDING = 3;  // silent frames after the end: the interpolation reads two ahead

// 4-point, 3rd-order Hermite through x0 and x1 with slopes from xm1 and x2; t in [0, 1).
inline float hermite(float xm1, float x0, float x1, float x2, float t) {
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * t + c2) * t + c1) * t + x0;
}
}  // namespace

void Voice::start(StreamCursor* cursor, uint32_t generation, int bus, float gain, float pitch, int output_rate) {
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
    set_pitch(pitch);
    refill();
    // The history frame before the first one repeats it, so the start has no step from zero.
    _buf[0] = _buf[2];
    _buf[1] = _buf[3];
}

void Voice::set_pitch(float pitch) {
    _pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, MIN_PITCH, MAX_PITCH);
    if (!_cursor) return;
    _step = double(_cursor->sample_rate()) / _output_rate * _pitch;
    _step_fixed = uint64_t(std::llround(_step * 4294967296.0));
}

void Voice::refill() {
    // Keep the history frame and everything not yet passed.
    const int keep_from = _read - 1;
    const int keep = _count - keep_from;
    if (keep < 0) {
        // A fast voice jumped past everything buffered: pass over the frames it skipped, so
        // the next frame read is the new history frame.
        int skip = -keep;
        while (skip > 0 && !_source_done) {
            const int n = std::min(skip, SCRATCH_FRAMES);
            const int got = _cursor->read(_buf, n);
            skip -= got;
            _source_done = got < n;
        }
        _read = 1;
        _count = 0;
        if (_source_done) {
            _end = 0;
            std::fill(_buf, _buf + TAIL_PADDING * 2, 0.0f);
            _count = TAIL_PADDING;
            return;
        }
    } else if (keep_from > 0) {
        std::memmove(_buf, _buf + keep_from * 2, size_t(keep) * 2 * sizeof(float));
        _read -= keep_from;
        _count = keep;
        if (_end >= 0) _end -= keep_from;
    }
    if (_source_done) return;
    const int want = SCRATCH_FRAMES - _count;
    const int got = want > 0 ? _cursor->read(_buf + _count * 2, want) : 0;
    _count += got;
    if (got < want) {
        _source_done = true;
        _end = _count;
        std::fill(_buf + _count * 2, _buf + (_count + TAIL_PADDING) * 2, 0.0f);
        _count += TAIL_PADDING;
    }
}

bool Voice::mix(float* out, int frames) {
    if (!_cursor) return false;
    // First the block at the mixer's rate into `block`, then the gain ramp into `out`: two
    // loops that never store where the other reads, so both stay tight.
    float block[MAX_FRAMES * 2];
    frames = std::min(frames, MAX_FRAMES);
    const bool direct = _step_fixed == (uint64_t(1) << 32) && _frac == 0;
    int i = 0;
    bool ended = false;
    while (i < frames) {
        if (_end >= 0 && _read >= _end) {
            ended = true;
            break;
        }
        if (_read + 2 >= _count) {
            refill();
            continue;
        }
        // The read head may go up to the last frame that still has two frames after it,
        // and never past the stream's end.
        int limit = _count - 3;
        if (_end >= 0) limit = std::min(limit, _end - 1);
        if (direct) {
            const int n = std::min(frames - i, limit - _read + 1);
            std::memcpy(block + i * 2, _buf + _read * 2, size_t(n) * 2 * sizeof(float));
            _read += n;
            i += n;
            continue;
        }
        const uint64_t step = _step_fixed;
        const uint64_t last = uint64_t(limit) << 32 | 0xFFFFFFFFu;
        uint64_t head = uint64_t(_read) << 32 | _frac;
        const float* __restrict buf = _buf;
        float* __restrict dst = block;
        for (; i < frames && head <= last; ++i) {
            const float* x = buf + (int(head >> 32) - 1) * 2;
            const float t = float(uint32_t(head)) * (1.0f / 4294967296.0f);
            dst[i * 2] = hermite(x[0], x[2], x[4], x[6], t);
            dst[i * 2 + 1] = hermite(x[1], x[3], x[5], x[7], t);
            head += step;
        }
        _frac = uint32_t(head);
        _read = int(head >> 32);
    }

    const float g_step = (_gain_target - _gain_current) / float(frames);
    const float g0 = _gain_current;
    if (g_step == 0.0f) {
        for (int k = 0; k < i * 2; ++k) out[k] += block[k] * g0;
    } else {
        for (int k = 0; k < i; ++k) {
            const float g = g0 + g_step * float(k + 1);
            out[2 * k] += block[2 * k] * g;
            out[2 * k + 1] += block[2 * k + 1] * g;
        }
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
