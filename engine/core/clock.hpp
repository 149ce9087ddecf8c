#pragma once
// The program's clocks behind one interface, so tests set the time.
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t ticks_msec() const = 0;   // monotonic milliseconds since start
    virtual uint64_t ticks_usec() const = 0;   // monotonic microseconds since start
    virtual int64_t unix_time() const = 0;     // seconds since 1970-01-01 UTC

    // The clock in use (the system's unless a test installed another).
    static Clock& get();
    static void install(Clock* clock);  // null restores the system clock
};

// A clock that moves only when told: for tests.
class FakeClock : public Clock {
public:
    uint64_t ticks_msec() const override { return _usec / 1000; }
    uint64_t ticks_usec() const override { return _usec; }
    int64_t unix_time() const override { return _unix; }
    void advance_msec(uint64_t ms) { _usec += ms * 1000; }
    void advance_sec(double s) { _usec += static_cast<uint64_t>(s * 1e6); }
    void set_unix_time(int64_t t) { _unix = t; }

private:
    uint64_t _usec = 0;
    int64_t _unix = 1767225600;  // 2026-01-01
};

// Installs a clock for one scope.
class ClockScope {
public:
    explicit ClockScope(Clock* clock) { Clock::install(clock); }
    ~ClockScope() { Clock::install(nullptr); }
};

}  // namespace engine
