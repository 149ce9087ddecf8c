#include "engine/core/frame_limiter.hpp"

#include <cmath>

namespace engine {

void FrameLimiter::set_rate(double rate_hz) {
    if (!(rate_hz > 0.0)) rate_hz = 60.0;
    _period = uint64_t(std::llround(1e6 / rate_hz));
}

uint64_t FrameLimiter::wait_after_frame(uint64_t now, bool paced) {
    if (!_started) {
        _started = true;
        _last = now;
        return 0;
    }
    const uint64_t took = now > _last ? now - _last : 0;
    uint64_t wait = 0;
    if (took < _period) {
        // A waiting swap that came back early did not wait: the display does not pace us.
        if (!paced || double(took) < EARLY_SHARE * double(_period)) wait = _period - took;
    }
    _last = now + wait;
    return wait;
}

}  // namespace engine
