#include "engine/core/random.hpp"

#include <chrono>
#include <cmath>

namespace engine {

namespace {

uint64_t g_sequence = 0;  // how many generators took a seed of the fixed sequence

}  // namespace

Random::Random() { set_seed(0x9E3779B97F4A7C15ULL * ++g_sequence); }

void Random::restart_sequence() { g_sequence = 0; }

Random::Random(uint64_t seed) { set_seed(seed); }

void Random::set_seed(uint64_t seed) {
    _seed = seed;
    _state = 0;
    randi();
    _state += seed;
    randi();
}

uint32_t Random::randi() {
    uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Random::randf() {
    // 24 random bits: every value is exactly representable and below 1.
    return static_cast<float>(randi() >> 8) * (1.0f / 16777216.0f);
}

float Random::randf_range(float from, float to) { return from + (to - from) * randf(); }

int Random::randi_range(int from, int to) {
    if (from > to) {
        int t = from;
        from = to;
        to = t;
    }
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(to) - from) + 1;
    return static_cast<int>(from + static_cast<int64_t>(randi() % span));
}

float Random::randfn(float mean, float deviation) {
    // Box-Muller on two uniforms; the first is kept away from 0 for the log.
    float u1 = std::max(randf(), 1e-7f);
    float u2 = randf();
    return mean + deviation * std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

Random& Random::global() {
    static Random r(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return r;
}

}  // namespace engine
