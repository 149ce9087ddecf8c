#pragma once
// Random numbers: a small PCG32 generator. A seeded generator repeats exactly from run to run
// (drops and looks are seeded from spawn positions or fixed seeds). A generator made without a
// seed takes the next seed of a fixed sequence, so a run with the same input looks the same
// every time (particles, ambient motes); `Random::global()` is the one generator seeded from the
// clock, for what must differ between runs (a device id, the pitch spread of sounds).
#include <cstdint>

namespace engine {

class Random {
public:
    Random();  // the next seed of a fixed sequence: repeats from run to run
    explicit Random(uint64_t seed);

    void set_seed(uint64_t seed);
    uint64_t seed() const { return _seed; }
    // The whole generator position, to save and restore a stream.
    uint64_t state() const { return _state; }
    void set_state(uint64_t state) { _state = state; }

    uint32_t randi();                                         // 0 .. 2^32-1
    float randf();                                            // [0, 1)
    float randf_range(float from, float to);                  // [from, to)
    int randi_range(int from, int to);                        // from .. to, both included (order does not matter)
    float randfn(float mean = 0.0f, float deviation = 1.0f);  // normal distribution

    static Random& global();
    // The next generator made without a seed takes the fixed sequence's first seed again, as at
    // the start of the process: a second run in one process (a test, a benchmark) repeats the first.
    static void restart_sequence();

private:
    uint64_t _seed = 0;
    uint64_t _state = 0;
    uint64_t _inc = 1442695040888963407ULL;
};

}  // namespace engine
