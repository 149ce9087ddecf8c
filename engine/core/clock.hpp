#pragma once
// The program's clocks behind one interface, so tests set the time.
#include <cmath>
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t ticks_msec() const = 0;  // monotonic milliseconds since start
    virtual uint64_t ticks_usec() const = 0;  // monotonic microseconds since start
    virtual int64_t unix_time() const = 0;    // seconds since 1970-01-01 UTC

    // The clock in use (the system's unless a test installed another).
    static Clock& get();
    static void install(Clock* clock);  // null restores the system clock
    static Clock* installed();          // the clock installed, or null while the system's is in use
    static Clock& system();             // the system's, whatever is installed
};

// The clock of a run at a fixed rate (--fixed-fps, the tests' mission rig): its monotonic time
// moves by a frame's length per frame, whatever the machine's speed, so rules that read the
// program's clock (the fire chain's window, a cooldown) come out the same on every run and as in
// play at that rate. The date is the system's.
class PacedClock : public Clock {
public:
    uint64_t ticks_msec() const override { return ticks_usec() / 1000; }
    uint64_t ticks_usec() const override { return static_cast<uint64_t>(std::llround(_seconds * 1e6)); }
    int64_t unix_time() const override { return system().unix_time(); }
    // (Kept in seconds and rounded when read: thirty frames of 1/30 s are one second exactly.)
    void advance_sec(double s) { _seconds += s; }

private:
    double _seconds = 0.0;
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

// Installs a clock for one scope, and gives back the one installed before it.
class ClockScope {
public:
    explicit ClockScope(Clock* clock) : _previous(Clock::installed()) { Clock::install(clock); }
    ~ClockScope() { Clock::install(_previous); }
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

private:
    Clock* _previous;
};

}  // namespace engine
