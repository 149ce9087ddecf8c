/*
 * Generates, filters, mixes and levels blocks of float samples, and measures their loudness. The
 * generators return a fresh buffer sized by to_samples, the shaping steps rewrite a buffer in
 * place, and mix_into adds one buffer onto another without ever lengthening the target. Randomness
 * comes solely from the caller's Rng, so the order of the draws is part of the result. The
 * buffer-level filters and the reverb start from silence on each call, so a sound has to go
 * through them whole, not in chunks. Folding or cross-fading to the loop length belongs after the
 * reverb, whose tail needs the overhang.
 */
#include "dsp.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

namespace synth {

int to_samples(double seconds) { return static_cast<int>(std::lround(seconds * SAMPLE_RATE)); }
double db_to_gain(double db) { return std::pow(10.0, db / 20.0); }
// The floor joins up with the formula: a gain of 1e-12 is exactly -240 dB, and zero or less gives
// the same instead of minus infinity.
double gain_to_db(double gain) { return gain > 1e-12 ? 20.0 * std::log10(gain) : -240.0; }
double cents_to_ratio(double cents) { return std::pow(2.0, cents / 1200.0); }

// The state only steps by a fixed odd constant and the scrambling works on a copy, so the state
// passes through every 64-bit value before it repeats.
uint64_t Rng::next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::bipolar() { return uniform() * 2.0 - 1.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
// With n at 0 or below nothing is drawn, so the generator does not advance and later draws stay
// where they were.
int Rng::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
// The strict comparison makes p = 0 never true and p = 1 always true; a draw is used up in either
// case.
bool Rng::chance(double p) { return uniform() < p; }

namespace {
// PolyBLEP residual: takes the step out of a naive saw or square near its edges.
double poly_blep(double t, double dt) {
    // Just after the edge the residual runs from -1 up to 0. With dt = 0 neither branch can be
    // taken for a phase in 0..1, so a stopped oscillator never divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the edge it rises from 0 towards 1. For t = 0.995 and dt = 0.01, t becomes -0.5
    // and the result 0.25, so the saw gives 0.74 there instead of 0.99.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

// The phase is counted in cycles and advanced by each sample's own frequency, so a gliding pitch
// bends the wave without a jump. Computing it as freq(t) * t would go wrong as soon as the curve
// moves.
Mono tone(double seconds, const Curve& freq, Wave wave, const Curve& amp, double phase) {
    const int n = to_samples(seconds);
    Mono out(n);
    double ph = phase - std::floor(phase);
    double tri = -1.0;  // a triangle starting at its trough, in step with the square's rising half
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // The step stays below half a cycle per sample, and a negative frequency stands still.
        // Because dt is below 1, the single subtraction at the end of the loop is enough to wrap
        // the phase.
        const double dt = std::clamp(freq(t) / SAMPLE_RATE, 0.0, 0.49);
        double v = 0.0;
        switch (wave) {
            case Wave::SINE:
                v = std::sin(TAU * ph);
                break;
            case Wave::SAW:
                v = 2.0 * ph - 1.0 - poly_blep(ph, dt);
                break;
            case Wave::SQUARE:
            case Wave::TRIANGLE: {
                double sq = ph < 0.5 ? 1.0 : -1.0;
                // The square rises at phase 0 and falls at 0.5, so the falling edge gets the same
                // residual, shifted by half a cycle and with its sign turned.
                sq += poly_blep(ph, dt);
                sq -= poly_blep(std::fmod(ph + 0.5, 1.0), dt);
                if (wave == Wave::SQUARE) {
                    v = sq;
                    break;
                }
                // A leaky integral of the band-limited square is a band-limited triangle.
                tri = dt * sq * 4.0 + (1.0 - dt * 0.05) * tri;
                // Half a cycle is 0.5 / dt samples, each adding about 4 * dt, so the integral
                // travels 2, from -1 to 1, at any pitch. The small leak drains an offset such as a
                // start phase other than 0 leaves behind.
                v = tri;
                break;
            }
        }
        out[i] = static_cast<float>(v * amp(t));
        ph += dt;
        if (ph >= 1.0) ph -= 1.0;
    }
    return out;
}

Mono noise(double seconds, Rng& rng, const Curve& amp) {
    const int n = to_samples(seconds);
    Mono out(n);
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(rng.bipolar() * amp(static_cast<double>(i) / SAMPLE_RATE));
    return out;
}

Mono rumble(double seconds, Rng& rng, const Curve& amp) {
    const int n = to_samples(seconds);
    Mono out(n);
    double y = 0.0;
    for (int i = 0; i < n; ++i) {
        // The 0.995 leak keeps the sum from drifting away. It settles at an RMS of about 0.58, or
        // 0.35 after the 0.6 below, so samples beyond 1 are possible but rare.
        y = 0.995 * y + 0.1 * rng.bipolar();
        out[i] = static_cast<float>(y * 0.6 * amp(static_cast<double>(i) / SAMPLE_RATE));
    }
    return out;
}

// 6.9078 is ln(1000), so the level is 0.001 (-60 dB) at attack + decay. An attack of 0 goes
// straight to the fall without dividing by it.
double env_perc(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-6.9078 * (t - attack) / decay);
}

double env_ad(double t, double attack, double hold, double release, double length) {
    if (t < 0.0 || t >= length) return 0.0;
    double v = t < attack ? t / attack : 1.0;
    // The fall never begins inside the attack or hold; a short note gets a shorter release
    // instead. With attack 0.08, hold 0, release 0.22 and length 0.2 it falls from 0.08 to 0.2. If
    // attack + hold reach past the length, the fall is never entered and the note simply stops.
    const double fall_start = std::max(attack + hold, length - release);
    if (t > fall_start) v *= std::max(0.0, (length - t) / (length - fall_start));
    return v;
}

// Equal times t0 and t1 never reach the division, because one of the two tests returns first.
double ramp(double t, double t0, double v0, double t1, double v1) {
    if (t <= t0) return v0;
    if (t >= t1) return v1;
    return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
}

// Changes the coefficients but not the delay state, so a running filter can be retuned in the
// middle of a sound. q must be above 0.
void Biquad::set(Kind kind, double freq, double q, double gain_db) {
    // Staying below half the sample rate keeps sin(w), and so alpha, positive, which the filter
    // needs to be stable.
    freq = std::clamp(freq, 10.0, SAMPLE_RATE * 0.49);
    const double w = TAU * freq / SAMPLE_RATE;
    const double cw = std::cos(w), sw = std::sin(w);
    const double alpha = sw / (2.0 * q);
    // This is the square root of the linear gain. PEAK multiplies by it above and divides by it
    // below, which gives the full gain_db at the centre; the pass filters ignore it.
    const double a = std::pow(10.0, gain_db / 40.0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind) {
        case Kind::LOWPASS:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = b0;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case Kind::HIGHPASS:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = b0;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        // The gain at the centre is 1 whatever q is, so a higher q narrows the band and lets less
        // noise through overall.
        case Kind::BANDPASS:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case Kind::PEAK:
            b0 = 1 + alpha * a;
            b1 = -2 * cw;
            b2 = 1 - alpha * a;
            a0 = 1 + alpha / a;
            a1 = -2 * cw;
            a2 = 1 - alpha / a;
            break;
        case Kind::LOWSHELF: {
            const double s = 2 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) - (a - 1) * cw + s);
            b1 = 2 * a * ((a - 1) - (a + 1) * cw);
            b2 = a * ((a + 1) - (a - 1) * cw - s);
            a0 = (a + 1) + (a - 1) * cw + s;
            a1 = -2 * ((a - 1) + (a + 1) * cw);
            a2 = (a + 1) + (a - 1) * cw - s;
            break;
        }
        case Kind::HIGHSHELF: {
            const double s = 2 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) + (a - 1) * cw + s);
            b1 = -2 * a * ((a - 1) + (a + 1) * cw);
            b2 = a * ((a + 1) + (a - 1) * cw - s);
            a0 = (a + 1) - (a - 1) * cw + s;
            a1 = 2 * ((a - 1) - (a + 1) * cw);
            a2 = (a + 1) - (a - 1) * cw - s;
            break;
        }
    }
    // process() assumes a leading a0 of 1, hence the division.
    set_raw(b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0);
}

void Biquad::set_raw(double b0, double b1, double b2, double a1, double a2) {
    _b0 = b0;
    _b1 = b1;
    _b2 = b2;
    _a1 = a1;
    _a2 = a2;
}

float Biquad::process(float x) {
    // Transposed direct form II.
    const double y = _b0 * x + _z1;
    // The order matters: _z1 takes the previous _z2, which the next line overwrites.
    _z1 = _b1 * x - _a1 * y + _z2;
    _z2 = _b2 * x - _a2 * y;
    return static_cast<float>(y);
}

void filter(Mono& s, Biquad::Kind kind, double freq, double q, double gain_db) {
    Biquad f;
    f.set(kind, freq, q, gain_db);
    for (float& x : s) x = f.process(x);
}

void filter_swept(Mono& s, Biquad::Kind kind, const Curve& freq, double q) {
    Biquad f;
    for (size_t i = 0; i < s.size(); ++i) {
        // A refresh every 32 samples is about every 0.7 ms. Index 0 is included, so no sample
        // passes through the default coefficients, and the state carries over from one setting to
        // the next.
        if (i % 32 == 0) f.set(kind, freq(static_cast<double>(i) / SAMPLE_RATE), q);
        s[i] = f.process(s[i]);
    }
}

Mono pluck(double freq, double seconds, double brightness, double decay, double pick, Rng& rng) {
    const int n = to_samples(seconds);
    Mono out(n);
    // Loop delay = line length + 0.5 (the averaging filter) + the allpass's fraction.
    const double period = SAMPLE_RATE / freq;
    const int line = std::max(2, static_cast<int>(std::floor(period - 0.6)));
    const double frac = period - 0.5 - line;
    const double c = (1.0 - frac) / (1.0 + frac);
    // The wave goes round freq times a second, so the 60 dB are shared over decay * freq passes:
    // 440 Hz and 2.2 s make 968 passes at a gain of about 0.9929. The averaging takes more from
    // the highs, which therefore die sooner.
    const double loop_gain = std::pow(10.0, -3.0 / (decay * freq));

    // The pluck: a noise burst, darkened by brightness, combed by the picking point.
    Mono burst(line);
    double lp = 0.0;
    const double coef = 0.15 + 0.85 * std::clamp(brightness, 0.0, 1.0);
    for (int i = 0; i < line; ++i) {
        lp += coef * (rng.bipolar() - lp);
        burst[i] = static_cast<float>(lp);
    }
    // Subtracting a copy delayed by this share of the line weakens the harmonics that have a node
    // at the picking point; a pick of 0.2 thins out the fifth and its multiples.
    const int pick_at = std::clamp(static_cast<int>(pick * line), 1, line - 1);
    Mono excite(line);
    for (int i = 0; i < line; ++i) excite[i] = burst[i] - (i >= pick_at ? burst[i - pick_at] : 0.0f);
    // The averaging filter passes a constant offset untouched, so without this an offset in the
    // burst would linger as long as the note.
    double mean = 0.0;
    for (float v : excite) mean += v;
    mean /= line;
    // Scaling to a peak of 1 keeps the loudness from depending on brightness or on the draw; the
    // tiny floor avoids dividing by zero.
    double top = 1e-9;
    for (float& v : excite) {
        v -= static_cast<float>(mean);
        top = std::max(top, static_cast<double>(std::fabs(v)));
    }
    for (float& v : excite) v = static_cast<float>(v / top);

    std::vector<double> buf(excite.begin(), excite.end());
    int idx = 0;
    double prev = 0.0, ap_x = 0.0, ap_y = 0.0;
    for (int i = 0; i < n; ++i) {
        // The slot is read before it is overwritten further down, so each value returns exactly
        // one trip round the line later.
        const double cur = buf[idx];
        out[i] = static_cast<float>(cur);
        const double avg = loop_gain * 0.5 * (cur + prev);
        prev = cur;
        const double ap = c * avg + ap_x - c * ap_y;
        ap_x = avg;
        ap_y = ap;
        buf[idx] = ap;
        idx = (idx + 1) % line;
    }
    // The string is usually still ringing where the buffer ends, so the last 10 ms (at most a
    // quarter of the note) fade to zero. The start stays untouched to keep the attack sharp.
    fade_edges(out, 0.0, std::min(0.01, seconds * 0.25));
    return out;
}

// What falls before the start or past the end of dst is dropped, so the caller has to size dst
// first. An offset of -3 skips the first three samples of src.
void mix_into(Mono& dst, const Mono& src, long offset, double gain) {
    for (size_t i = 0; i < src.size(); ++i) {
        const long j = offset + static_cast<long>(i);
        if (j < 0) continue;
        if (static_cast<size_t>(j) >= dst.size()) break;
        dst[j] += static_cast<float>(src[i] * gain);
    }
}

void mix_into(Stereo& dst, const Mono& src, long offset, double gain, double pan) {
    // Constant-power pan.
    const double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * PI / 4.0;
    mix_into(dst.left, src, offset, gain * std::cos(a) * std::sqrt(2.0));
    mix_into(dst.right, src, offset, gain * std::sin(a) * std::sqrt(2.0));
}

void scale(Mono& s, double gain) {
    for (float& x : s) x = static_cast<float>(x * gain);
}
void scale(Stereo& s, double gain) {
    scale(s.left, gain);
    scale(s.right, gain);
}

// Fades longer than the sound are cut to its length, and a fade of zero length skips its loop and
// the division. The outermost sample of a fade becomes exactly 0.
void fade_edges(Mono& s, double in_seconds, double out_seconds) {
    const size_t fin = std::min(s.size(), static_cast<size_t>(to_samples(in_seconds)));
    const size_t fout = std::min(s.size(), static_cast<size_t>(to_samples(out_seconds)));
    for (size_t i = 0; i < fin; ++i) s[i] = static_cast<float>(s[i] * static_cast<double>(i) / fin);
    for (size_t i = 0; i < fout; ++i)
        s[s.size() - 1 - i] = static_cast<float>(s[s.size() - 1 - i] * static_cast<double>(i) / fout);
}

void saturate(Mono& s, double drive) {
    // Dividing by tanh(drive) keeps an input of 1 at 1 while quieter samples rise: at drive 1.6,
    // 0.5 becomes about 0.72. A drive of 0 would divide by zero.
    const double norm = 1.0 / std::tanh(drive);
    for (float& x : s) x = static_cast<float>(std::tanh(x * drive) * norm);
}

void delay_echo(Mono& s, double seconds, double feedback, double mix) {
    const size_t d = static_cast<size_t>(to_samples(seconds));
    if (d == 0) return;
    Mono wet(s.size(), 0.0f);
    // The echoes build up in their own buffer, so feedback shapes the repeats and mix sets them
    // all against the dry sound: feedback 0.5 and mix 0.4 give 0.4, 0.2, 0.1. Repeats past the end
    // of the buffer are lost.
    for (size_t i = d; i < s.size(); ++i) wet[i] = static_cast<float>(s[i - d] + wet[i - d] * feedback);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(s[i] + wet[i] * mix);
}

Mono concat(const std::vector<Mono>& parts) {
    Mono out;
    for (const Mono& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

namespace {
struct Comb {
    std::vector<float> buf;
    size_t idx = 0;
    float store = 0.0f;
    float run(float x, float feedback, float damp) {
        const float y = buf[idx];
        // A one-pole lowpass inside the loop, so every repeat is duller than the last. A damp of 0
        // leaves the repeats bright, and a damp of 1 lets none through.
        store = y * (1.0f - damp) + store * damp;
        buf[idx] = x + store * feedback;
        idx = (idx + 1) % buf.size();
        return y;
    }
};
// Thickens the echoes: a single 1 going in comes out as -1 at once, then as 1, 0.5, 0.25 and so
// on, one buffer length apart.
struct Allpass {
    std::vector<float> buf;
    size_t idx = 0;
    float run(float x) {
        const float b = buf[idx];
        buf[idx] = x + b * 0.5f;
        idx = (idx + 1) % buf.size();
        return b - x;
    }
};
// Parallel combs build the tail and the passes in series smear it. The first sound appears after
// the shortest comb, about 25 ms, and the output is as long as the input, so what would ring
// beyond it is lost.
void reverb_side(const Mono& in, Mono& out, int spread, double room, double damp) {
    static const int COMBS[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int PASSES[4] = {556, 441, 341, 225};
    std::vector<Comb> combs(8);
    std::vector<Allpass> passes(4);
    for (int i = 0; i < 8; ++i) combs[i].buf.assign(COMBS[i] + spread, 0.0f);
    for (int i = 0; i < 4; ++i) passes[i].buf.assign(PASSES[i] + spread, 0.0f);
    out.assign(in.size(), 0.0f);
    const float fb = static_cast<float>(room), dp = static_cast<float>(damp);
    for (size_t i = 0; i < in.size(); ++i) {
        // The combs add up: at room 0.8 each can build a steady input up to 5 times, eight make
        // 40, and 0.03 brings that to 1.2. A room of 1 or more would never die away.
        const float x = in[i] * 0.03f;
        float acc = 0.0f;
        for (Comb& c : combs) acc += c.run(x, fb, dp);
        for (Allpass& a : passes) acc = a.run(acc);
        out[i] = acc;
    }
}
}  // namespace

void reverb(Stereo& s, double room, double damp, double wet) {
    // The tail needs room to ring out: callers render with an overhang and fold or trim it.
    Mono sum(s.size());
    for (size_t i = 0; i < s.size(); ++i) sum[i] = 0.5f * (s.left[i] + s.right[i]);
    Mono wl, wr;
    reverb_side(sum, wl, 0, room, damp);
    reverb_side(sum, wr, 23, room, damp);
    for (size_t i = 0; i < s.size(); ++i) {
        s.left[i] = static_cast<float>(s.left[i] + wl[i] * wet);
        s.right[i] = static_cast<float>(s.right[i] + wr[i] * wet);
    }
}

Stereo reverb_mono(const Mono& s, double room, double damp, double wet, double width) {
    Stereo out;
    out.left = s;
    out.right = s;
    Mono wl, wr;
    reverb_side(s, wl, 0, room, damp);
    reverb_side(s, wr, 23, room, damp);
    for (size_t i = 0; i < s.size(); ++i) {
        // A width of 1 gives back wl and wr unchanged, and 0 puts the same tail on both sides.
        const double mid = 0.5 * (wl[i] + wr[i]), side = 0.5 * (wl[i] - wr[i]) * width;
        out.left[i] = static_cast<float>(out.left[i] + (mid + side) * wet);
        out.right[i] = static_cast<float>(out.right[i] + (mid - side) * wet);
    }
    return out;
}

namespace {
// The gain each sample may have, then a sliding minimum over +-w and a box average over
// +-w/2: every averaged value is at most the need of every sample it covers.
std::vector<double> limiter_gain(const std::vector<double>& level, double ceiling) {
    const size_t n = level.size();
    const long w = 64;
    std::vector<double> need(n), m(n), g(n);
    for (size_t i = 0; i < n; ++i) need[i] = level[i] > ceiling ? ceiling / level[i] : 1.0;
    // The queue holds indices whose needs rise from front to back, so the front is the window's
    // minimum. Each index enters and leaves at most once, which keeps the cost linear. The newest
    // index is never behind i, so the queue is not empty when its front is read.
    std::deque<size_t> q;
    size_t next = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t hi = std::min(n - 1, i + w);
        while (next <= hi) {
            while (!q.empty() && need[q.back()] >= need[next]) q.pop_back();
            q.push_back(next++);
        }
        while (q.front() + w < i) q.pop_front();
        m[i] = need[q.front()];
    }
    const long h = w / 2;
    double acc = 0.0;
    long count = 0;
    // Starting h samples early fills the running sum before the first write. Near both ends count
    // shrinks, so the average covers only samples that exist.
    for (long i = -h; i < static_cast<long>(n); ++i) {
        const long add = i + h, drop = i - h - 1;
        if (add < static_cast<long>(n)) {
            acc += m[add];
            ++count;
        }
        if (drop >= 0) {
            acc -= m[drop];
            --count;
        }
        if (i >= 0) g[i] = acc / count;
    }
    // Slow release: the gain may fall at once but climbs back over about 80 ms.
    const double rel = 1.0 - std::exp(-1.0 / (0.08 * SAMPLE_RATE));
    double cur = 1.0;
    for (size_t i = 0; i < n; ++i) {
        // Taking the minimum with g[i] keeps the slow climb from ever passing the gain that holds
        // the ceiling.
        cur = std::min(g[i], cur + (1.0 - cur) * rel);
        g[i] = cur;
    }
    return g;
}
}  // namespace

void limit(Mono& s, double ceiling_db) {
    std::vector<double> level(s.size());
    for (size_t i = 0; i < s.size(); ++i) level[i] = std::fabs(s[i]);
    const auto g = limiter_gain(level, db_to_gain(ceiling_db));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(s[i] * g[i]);
}

void limit(Stereo& s, double ceiling_db) {
    std::vector<double> level(s.size());
    // Both channels share one gain, taken from the louder, so limiting does not shift the stereo
    // image.
    for (size_t i = 0; i < s.size(); ++i) level[i] = std::max(std::fabs(s.left[i]), std::fabs(s.right[i]));
    const auto g = limiter_gain(level, db_to_gain(ceiling_db));
    for (size_t i = 0; i < s.size(); ++i) {
        s.left[i] = static_cast<float>(s.left[i] * g[i]);
        s.right[i] = static_cast<float>(s.right[i] * g[i]);
    }
}

double peak(const Mono& s) {
    double p = 0.0;
    for (float x : s) p = std::max(p, static_cast<double>(std::fabs(x)));
    return p;
}
double peak(const Stereo& s) { return std::max(peak(s.left), peak(s.right)); }

namespace {
Mono k_weighted(const Mono& s) {
    // The two BS.1770 stages, derived for our sample rate.
    Mono out(s);
    const double fs = SAMPLE_RATE;
    {
        // This stage is a high shelf: gain 1 at the bottom, rising to vh, about 1.58 or 4 dB, at
        // the top.
        const double f0 = 1681.974450955533, g = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(PI * f0 / fs), vh = std::pow(10.0, g / 20.0), vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        Biquad f;
        f.set_raw((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                  2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0);
        for (float& x : out) x = f.process(x);
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(PI * f0 / fs), a0 = 1.0 + k / q + k * k;
        Biquad f;
        // The numerator 1, -2, 1 is zero for a constant signal, so an offset adds nothing to the
        // loudness.
        f.set_raw(1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0);
        for (float& x : out) x = f.process(x);
    }
    return out;
}

// Channel powers are summed, not averaged, so the same signal on two channels reads 3 dB above
// one. At least one channel is needed, and all must be equally long.
Loudness measure(const std::vector<Mono>& channels) {
    std::vector<Mono> k;
    for (const Mono& c : channels) k.push_back(k_weighted(c));
    const size_t n = channels[0].size();
    if (n == 0) return {-240.0, -240.0};
    const size_t block = std::min(n, static_cast<size_t>(to_samples(0.4)));
    // Blocks overlap by three quarters: one second of sound gives seven blocks, starting 0.1 s
    // apart. The minimum of 1 keeps the loop moving for sounds under four samples.
    const size_t hop = std::max<size_t>(1, block / 4);
    std::vector<double> powers;
    for (size_t start = 0; start + block <= n; start += hop) {
        double sum = 0.0;
        for (const Mono& c : k)
            for (size_t i = start; i < start + block; ++i) sum += static_cast<double>(c[i]) * c[i];
        powers.push_back(sum / block);
    }
    auto lufs = [](double p) { return p > 0.0 ? -0.691 + 10.0 * std::log10(p) : -240.0; };
    double loudest = 0.0;
    for (double p : powers) loudest = std::max(loudest, p);
    // The mean is taken over powers, not decibels, so loud blocks weigh more.
    auto gated_mean = [&](double gate) {
        double sum = 0.0;
        int count = 0;
        for (double p : powers)
            if (lufs(p) > gate) {
                sum += p;
                ++count;
            }
        return count ? sum / count : 0.0;
    };
    const double first = gated_mean(-70.0);
    // Half the blocks at -20 and half at -40 average about -23, so the gate lies at -33 and the
    // result is -20. If no block passes -70, the gate drops to -250 and every block counts, so a
    // very quiet sound still gets a figure.
    const double integrated = gated_mean(lufs(first) - 10.0);
    return {lufs(integrated), lufs(loudest)};
}
}  // namespace

Loudness loudness(const Mono& s) { return measure({s}); }
Loudness loudness(const Stereo& s) { return measure({s.left, s.right}); }

void fold_loop(Mono& s, size_t length) {
    // An overhang longer than the loop wraps round more than once: with length 4, sample 9 lands
    // on 1. Reads lie at or past length and writes before it, so nothing is added twice.
    for (size_t i = length; i < s.size(); ++i) s[i % length] += s[i];
    s.resize(length);
}
void fold_loop(Stereo& s, size_t length) {
    fold_loop(s.left, length);
    fold_loop(s.right, length);
}

void crossfade_loop(Mono& s, size_t length) {
    // s has to be at least `length` long, as the difference is unsigned.
    const size_t over = s.size() - length;
    for (size_t i = 0; i < over && i < length; ++i) {
        // The head starts almost wholly as s[length], the sample that follows the loop's last one,
        // so the wrap continues the sound. Sine and cosine keep the power even for unrelated
        // material.
        const double a = (static_cast<double>(i) + 0.5) / over * PI / 2.0;
        s[i] = static_cast<float>(s[i] * std::sin(a) + s[length + i] * std::cos(a));
    }
    s.resize(length);
}
void crossfade_loop(Stereo& s, size_t length) {
    crossfade_loop(s.left, length);
    crossfade_loop(s.right, length);
}

}  // namespace synth
