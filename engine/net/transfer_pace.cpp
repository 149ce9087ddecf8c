/*
 * Works out a transfer's average rate from a queue of (time, byte total) samples. A check tests
 * the whole-time limit first, adds a sample when one is due, and then compares the current total
 * with the front sample. Byte totals must not fall between calls, as their difference is unsigned.
 */
#include "engine/net/transfer_pace.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

TransferPace::TransferPace(Bounds bounds, uint64_t start_ms) : _bounds(bounds), _start_ms(start_ms) {
    // The zero-byte sample keeps the queue from being empty and gives the first full window its
    // base.
    _samples.emplace_back(start_ms, 0);
}

std::string TransferPace::check(uint64_t now_ms, uint64_t bytes) {
    if (now_ms < _start_ms) return "";
    const uint64_t ran_ms = now_ms - _start_ms;
    if (_bounds.limit_s > 0.0 && static_cast<double>(ran_ms) > _bounds.limit_s * 1000.0)
        return strfmt("still under way after %.0f s, its limit", _bounds.limit_s);
    if (now_ms - _samples.back().first >= SAMPLE_EVERY_MS) _samples.emplace_back(now_ms, bytes);
    if (_bounds.min_bytes_per_s <= 0.0 || _bounds.window_s <= 0.0) return "";
    const auto window_ms = static_cast<uint64_t>(std::llround(_bounds.window_s * 1000.0));
    if (ran_ms < window_ms) return "";
    // The base is the newest sample at least a window old, so the span judged is never shorter
    // than the window.
    while (_samples.size() > 1 && _samples[1].first + window_ms <= now_ms) _samples.pop_front();
    // With a 30 s window and one sample a second, a check at 45 s is based on the 15 s sample.
    const auto [base_ms, base_bytes] = _samples.front();
    const double span_s = static_cast<double>(now_ms - base_ms) / 1000.0;
    const double received = static_cast<double>(bytes - base_bytes);
    if (received < _bounds.min_bytes_per_s * span_s)
        return strfmt("%.0f bytes in the last %.0f s, under its least rate of %.0f bytes a second", received, span_s,
                      _bounds.min_bytes_per_s);
    return "";
}

}  // namespace engine
