/*
 * Hands out the installed clock, or the system's while none is installed. The installed one is
 * borrowed, so it must outlive its use here.
 */
#include "engine/core/clock.hpp"

#include <chrono>
#include <ctime>

namespace engine {

namespace {
class SystemClock : public Clock {
public:
    SystemClock() : _start(std::chrono::steady_clock::now()) {}
    uint64_t ticks_msec() const override { return ticks_usec() / 1000; }
    uint64_t ticks_usec() const override {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - _start).count());
    }
    int64_t unix_time() const override { return static_cast<int64_t>(std::time(nullptr)); }

private:
    std::chrono::steady_clock::time_point _start;
};

SystemClock& system_clock() {
    // Built on first use, which is when its ticks start from zero.
    static SystemClock c;
    return c;
}
Clock* g_clock = nullptr;
}  // namespace

// Chosen at each call: a reference taken before an install keeps reading the earlier clock.
Clock& Clock::get() { return g_clock ? *g_clock : system_clock(); }
void Clock::install(Clock* clock) { g_clock = clock; }
Clock* Clock::installed() { return g_clock; }
Clock& Clock::system() { return system_clock(); }

}  // namespace engine
