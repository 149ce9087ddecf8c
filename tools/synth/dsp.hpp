#pragma once
// The synthesiser's building blocks: a seeded generator, sample buffers, oscillators,
// envelopes, filters, a plucked string, a reverb and the level tools every sound ends with.
// Everything runs at one rate, SAMPLE_RATE, on float samples in -1..1.
#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

constexpr int SAMPLE_RATE = 44100;
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

int to_samples(double seconds);
double db_to_gain(double db);
double gain_to_db(double gain);
double cents_to_ratio(double cents);

// Seeded generator (SplitMix64): every sound takes its own seed, so a re-run writes the same bytes.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed) {}
    uint64_t next();
    double uniform();  // 0 <= x < 1
    double bipolar();  // -1 <= x < 1
    double range(double lo, double hi);
    int below(int n);  // 0 .. n-1
    bool chance(double p);
private:
    uint64_t _state;
};

using Mono = std::vector<float>;

struct Stereo {
    Mono left, right;
    Stereo() = default;
    explicit Stereo(size_t n) : left(n, 0.0f), right(n, 0.0f) {}
    size_t size() const { return left.size(); }
    void resize(size_t n) {
        left.resize(n, 0.0f);
        right.resize(n, 0.0f);
    }
};

using Curve = std::function<double(double)>;  // a value over time in seconds

enum class Wave { SINE, TRIANGLE, SAW, SQUARE };

// An oscillator whose frequency (Hz) and amplitude follow curves over `seconds`.
Mono tone(double seconds, const Curve& freq, Wave wave, const Curve& amp, double phase = 0.0);
// White noise times an amplitude curve.
Mono noise(double seconds, Rng& rng, const Curve& amp);
// Brown-ish rumble: integrated noise, levelled.
Mono rumble(double seconds, Rng& rng, const Curve& amp);

// Envelopes (all take the time t in seconds).
double env_perc(double t, double attack, double decay);  // linear rise, exponential fall (decay = time to -60 dB)
double env_ad(double t, double attack, double hold, double release,
              double length);                                       // rise, hold, linear fall ending at `length`
double ramp(double t, double t0, double v0, double t1, double v1);  // linear between two points, held outside

// A biquad section (RBJ cookbook forms).
class Biquad {
public:
    enum class Kind { LOWPASS, HIGHPASS, BANDPASS, PEAK, LOWSHELF, HIGHSHELF };
    void set(Kind kind, double freq, double q, double gain_db = 0.0);
    void set_raw(double b0, double b1, double b2, double a1, double a2);
    float process(float x);
    void reset() { _z1 = _z2 = 0.0; }
private:
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0, _z1 = 0, _z2 = 0;
};

void filter(Mono& s, Biquad::Kind kind, double freq, double q, double gain_db = 0.0);
// A filter whose frequency follows a curve (coefficients refreshed every 32 samples).
void filter_swept(Mono& s, Biquad::Kind kind, const Curve& freq, double q);

// Karplus-Strong plucked string, fractionally tuned. `brightness` 0..1 sets the pluck's
// colour, `decay` the time to -60 dB in seconds, `pick` 0..1 where along the string it is plucked.
Mono pluck(double freq, double seconds, double brightness, double decay, double pick, Rng& rng);

// Buffer work.
void mix_into(Mono& dst, const Mono& src, long offset, double gain = 1.0);
void mix_into(Stereo& dst, const Mono& src, long offset, double gain, double pan);  // pan -1 left .. 1 right
void scale(Mono& s, double gain);
void scale(Stereo& s, double gain);
void fade_edges(Mono& s, double in_seconds, double out_seconds);
void saturate(Mono& s, double drive);  // tanh, level-compensated
void delay_echo(Mono& s, double seconds, double feedback, double mix);
Mono concat(const std::vector<Mono>& parts);

// A small stereo plate (Schroeder-Moorer: eight damped combs, four allpasses per side).
void reverb(Stereo& s, double room, double damp, double wet);
Stereo reverb_mono(const Mono& s, double room, double damp, double wet, double width = 1.0);

// Look-ahead peak limiter: no sample above `ceiling_db` afterwards, gain moves smoothly.
void limit(Mono& s, double ceiling_db);
void limit(Stereo& s, double ceiling_db);

double peak(const Mono& s);
double peak(const Stereo& s);

// Loudness after BS.1770 K-weighting: integrated (gated, LUFS) and the loudest
// 400 ms window (a sound shorter than the window is measured over its whole length).
struct Loudness {
    double integrated;
    double max_momentary;
};
Loudness loudness(const Mono& s);
Loudness loudness(const Stereo& s);

// A loop that joins without a click: a sound rendered longer than `length` has its
// overhang folded back onto its head (music whose notes ring over the loop point), or
// cross-faded into its head (a texture such as noise, where folding would swell the level).
void fold_loop(Mono& s, size_t length);
void fold_loop(Stereo& s, size_t length);
void crossfade_loop(Mono& s, size_t length);
void crossfade_loop(Stereo& s, size_t length);

}  // namespace synth
