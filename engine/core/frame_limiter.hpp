#pragma once
// FrameLimiter: how long the loop sleeps after a frame so that frames come at the display's
// rate. A swap that waits for the display (vsync honoured) paces the frames by itself and
// nothing is slept; a swap that returns at once (a software driver, a virtual display, a
// frame that was not drawn at all) would let the loop spin, so the rest of the frame's period
// is slept. Times are monotonic microseconds.
#include <cstdint>

namespace engine {

class FrameLimiter {
public:
    // A frame that took less than this share of the period did not wait for the display.
    static constexpr double EARLY_SHARE = 0.75;

    explicit FrameLimiter(double rate_hz = 60.0) { set_rate(rate_hz); }
    // The display's refresh rate; 0 or less (unknown) means 60.
    void set_rate(double rate_hz);
    uint64_t period_usec() const { return _period; }

    // The loop has finished a frame at `now`; returns the microseconds to sleep before the
    // next one begins. `paced`: the swap is asked to wait for the display.
    uint64_t wait_after_frame(uint64_t now, bool paced);

private:
    uint64_t _period = 16667;
    uint64_t _last = 0;  // when the previous frame ended, after its sleep
    bool _started = false;
};

}  // namespace engine
