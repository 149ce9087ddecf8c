/*
 * Renders single notes and drum strokes as mono buffers. A voice stacks a few layers of plucks,
 * oscillators or noise, colours them with fixed or pitch-following filters, and applies vel as a
 * plain gain at the end. The first layer or allocation fixes the length, since mix_into cuts off
 * what reaches beyond it, and a layer added after a filter escapes that filter. Several voices run
 * on past the written length, so the caller has to leave room for the tail. Layers draw from the
 * shared rng in turn, so reordering them changes the sound.
 */
#include "instruments.hpp"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
// A pick or hammer striking: a few milliseconds of filtered noise.
Mono click(double seconds, double centre, double q, Rng& rng) {
    // The decay equals the burst's own length, so the noise has all but vanished by the last
    // sample; a 6 ms click ends about 55 dB down.
    Mono c = noise(seconds, rng, [seconds](double t) { return env_perc(t, 0.0005, seconds); });
    filter(c, Biquad::Kind::BANDPASS, centre, q);
    return c;
}

// A held note on a plucked instrument: long notes are played as tremolo (riz), the way
// tar and santur players sustain, each stroke a fresh pluck.
template <typename Pluck>
Mono sustain_by_tremolo(double length, double rate, Pluck one) {
    const double RING = 0.45;  // a plucked note rings on a little after its written length
    Mono out(to_samples(length + RING), 0.0f);
    // Short notes are one stroke that rings through the whole buffer. The callback receives a
    // duration and a level and must return a fresh stroke.
    if (length <= 0.55) {
        mix_into(out, one(length + RING, 1.0), 0);
        return out;
    }
    std::vector<double> at{0.0};
    // The first stroke stands alone for 0.3 s before the tremolo sets in, and none starts in the
    // last 40 ms. A 1 s note at rate 10 gets strokes at 0 and then at 0.3 to 0.9, eight in all.
    for (double t = 0.3; t < length - 0.04; t += 1.0 / rate) at.push_back(t);
    for (size_t k = 0; k < at.size(); ++k) {
        // Each stroke damps the last: a stroke lasts until the next one (with a hair of overlap).
        const bool last = k + 1 == at.size();
        // The 12 ms overlap covers the fade of up to 10 ms at the end of each pluck, so no gap
        // opens between strokes. The last stroke rings to the end of the buffer.
        const double len = last ? length + RING - at[k] : at[k + 1] - at[k] + 0.012;
        mix_into(out, one(len, k == 0 ? 1.0 : (k % 2 ? 0.5 : 0.65)), to_samples(at[k]));
    }
    return out;
}
}  // namespace

Mono tar(double freq, double length, double vel, Rng& rng) {
    // Two strings 4 cents apart beat slowly, about once in two seconds at 220 Hz. Capturing rng by
    // reference gives each stroke new noise; a copy would repeat the same one.
    auto one = [&](double len, double v) {
        Mono a = pluck(freq, len, 0.85, 2.2, 0.13, rng);
        const Mono b = pluck(freq * cents_to_ratio(4.0), len, 0.8, 2.0, 0.11, rng);
        mix_into(a, b, 0, 0.8);
        mix_into(a, click(0.006, 3500, 1.2, rng), 0, 0.5);
        scale(a, v);
        return a;
    };
    // The body filters below run over the finished note, so their ringing carries across the
    // strokes instead of starting afresh with each.
    Mono out = sustain_by_tremolo(length, 13.0, one);
    // The skin-covered body: a warm hollow and the nasal bite of the bridge.
    filter(out, Biquad::Kind::PEAK, 260, 1.5, 4.0);
    filter(out, Biquad::Kind::PEAK, 2400, 2.0, 5.0);
    filter(out, Biquad::Kind::HIGHPASS, 90, 0.7);
    scale(out, 0.55 * vel);
    return out;
}

Mono setar(double freq, double length, double vel, Rng& rng) {
    // One string, a duller pluck and a quieter pick make this softer than tar; the shorter decay
    // and slower tremolo leave more air between strokes.
    auto one = [&](double len, double v) {
        Mono a = pluck(freq, len, 0.55, 1.5, 0.2, rng);
        mix_into(a, click(0.004, 5000, 1.5, rng), 0, 0.25);
        scale(a, v);
        return a;
    };
    Mono out = sustain_by_tremolo(length, 10.0, one);
    filter(out, Biquad::Kind::PEAK, 420, 1.2, 3.0);
    filter(out, Biquad::Kind::HIGHPASS, 160, 0.7);
    scale(out, 0.6 * vel);
    return out;
}

Mono santur(double freq, double length, double vel, Rng& rng) {
    // Struck, not sustained: a santur note simply rings; the hammer's felt sets the brightness.
    const double len = std::max(length, 0.2) + 2.5;
    Mono out = pluck(freq, len, 0.95, 3.2, 0.07, rng);
    // The detuning is uneven, 5 cents down and 6 up, so the three pairs of strings beat at
    // different speeds and the shimmer does not pulse as one.
    mix_into(out, pluck(freq * cents_to_ratio(-5.0), len, 0.9, 3.0, 0.09, rng), 0, 0.8);
    mix_into(out, pluck(freq * cents_to_ratio(6.0), len, 0.9, 2.8, 0.08, rng), 0, 0.6);
    mix_into(out, click(0.004, 1800, 0.8, rng), 0, 0.6);
    filter(out, Biquad::Kind::HIGHSHELF, 4000, 0.7, 3.0);
    filter(out, Biquad::Kind::HIGHPASS, 120, 0.7);
    scale(out, 0.4 * vel);
    return out;
}

Mono ney(double freq, double length, double vel, Rng& rng) {
    const double len = length + 0.25;
    // The vibrato rate is drawn once, before the curves are built, so every layer that uses f
    // bends together.
    const double vib_rate = rng.range(4.6, 5.6);
    auto f = [=](double t) {
        // A breath "scoop" into the note, then vibrato that grows in after the attack.
        const double scoop = cents_to_ratio(-35.0 * std::exp(-t / 0.05));
        const double vib =
            cents_to_ratio(18.0 * std::min(1.0, std::max(0.0, (t - 0.25) / 0.4)) * std::sin(TAU * vib_rate * t));
        // The note starts 35 cents flat and is about 13 flat after 50 ms. Vibrato waits until 0.25
        // s and reaches its full 18 cents at 0.65 s, so short notes stay straight.
        return freq * scoop * vib;
    };
    // With len 0.25 s past the written length and a release of 0.22 s, the fall starts just after
    // the written end, and the next note overlaps it.
    auto amp = [=](double t) { return env_ad(t, 0.08, 0.0, 0.22, len) * (1.0 + 0.06 * std::sin(TAU * 2.3 * t)); };
    Mono out = tone(len, f, Wave::SINE, amp);
    // The overtones multiply the same f, so they stay exact harmonics through scoop and vibrato.
    mix_into(out,
             tone(
                 len, [&](double t) { return 2.0 * f(t); }, Wave::SINE, amp),
             0, 0.22);
    mix_into(out,
             tone(
                 len, [&](double t) { return 3.0 * f(t); }, Wave::SINE, amp),
             0, 0.12);
    mix_into(out, tone(len, f, Wave::TRIANGLE, amp), 0, 0.15);
    // Breath: noise around the pitch, strongest at the onset (the "chiff").
    Mono breath = noise(len, rng, [=](double t) { return 0.12 * amp(t) + 0.35 * env_perc(t, 0.01, 0.12); });
    // The band sits an octave above the note and follows its pitch, so the breath blends with the
    // tone instead of hissing apart from it.
    filter(breath, Biquad::Kind::BANDPASS, freq * 2.0, 1.2);
    mix_into(out, breath, 0, 0.9);
    Mono air = noise(len, rng, [=](double t) { return 0.03 * amp(t); });
    filter(air, Biquad::Kind::HIGHPASS, 3000, 0.7);
    mix_into(out, air, 0, 1.0);
    scale(out, 0.45 * vel);
    return out;
}

Mono karnay(double freq, double length, double vel, Rng& rng) {
    const double len = length + 0.15;
    auto f = [=](double t) {
        // The pitch slides up from 60 cents below, while a vibrato of 8 cents grows in over 0.6 s.
        return freq *
            cents_to_ratio(-60.0 * std::exp(-t / 0.06) + 8.0 * std::sin(TAU * 4.5 * t) * std::min(1.0, t / 0.6));
    };
    auto amp = [=](double t) { return env_ad(t, 0.06, 0.0, 0.15, len); };
    Mono out = tone(len, f, Wave::SAW, amp);
    // A factor of 1.003 is about 5 cents, so the two saws drift against each other and sound
    // broader than one.
    mix_into(out,
             tone(
                 len, [&](double t) { return f(t) * 1.003; }, Wave::SAW, amp),
             0, 0.7);
    // The bell of the horn opens with the breath: a filter that brightens as the note swells.
    filter_swept(
        out, Biquad::Kind::LOWPASS, [=](double t) { return freq * (2.0 + 5.0 * std::min(1.0, t / 0.12)); }, 1.1);
    filter(out, Biquad::Kind::PEAK, 1200, 1.0, 4.0);
    // The lip noise joins after the sweep, which would otherwise muffle it while the filter is
    // still closed at the onset.
    Mono lip = noise(0.05, rng, [](double t) { return env_perc(t, 0.002, 0.05); });
    filter(lip, Biquad::Kind::BANDPASS, freq * 3, 2.0);
    mix_into(out, lip, 0, 0.3);
    scale(out, 0.3 * vel);
    return out;
}

Mono sorna(double freq, double length, double vel, Rng& rng) {
    const double len = length + 0.1;
    auto f = [=](double t) { return freq * cents_to_ratio(10.0 * std::sin(TAU * 6.0 * t) * std::min(1.0, t / 0.3)); };
    auto amp = [=](double t) { return env_ad(t, 0.03, 0.0, 0.08, len); };
    Mono out = tone(len, f, Wave::SQUARE, amp);
    mix_into(out, tone(len, f, Wave::SAW, amp), 0, 0.6);
    // These bands stay put whatever the note, so the colour belongs to the instrument, and low
    // notes are heard mainly through their overtones.
    filter(out, Biquad::Kind::BANDPASS, 1500, 0.8);
    filter(out, Biquad::Kind::PEAK, 3000, 2.0, 6.0);
    Mono reed = noise(len, rng, [=](double t) { return 0.04 * amp(t); });
    filter(reed, Biquad::Kind::BANDPASS, 2500, 1.0);
    mix_into(out, reed, 0, 1.0);
    scale(out, 0.5 * vel);
    return out;
}

Mono drone(double freq, double length, double vel, Rng& rng) {
    const double len = length;
    // Attack and release take 1.8 s together; in a shorter drone the release shrinks, so at 1.5 s
    // it falls from 0.8 to the end. The slow wobble moves the level between 0.7 and 1 about every
    // 5 s.
    auto amp = [=](double t) { return env_ad(t, 0.8, 0.0, 1.0, len) * (0.85 + 0.15 * std::sin(TAU * 0.21 * t)); };
    Mono out(to_samples(len), 0.0f);
    const double det[3] = {-6.0, 0.0, 7.0};
    for (double d : det) {
        // A start phase of its own keeps the three saws from lining their edges up at the onset.
        const double ph = rng.uniform();
        mix_into(out,
                 tone(
                     len, [=](double t) { return freq * cents_to_ratio(d + 3.0 * std::sin(TAU * 0.3 * t)); }, Wave::SAW,
                     amp, ph),
                 0, 0.33);
    }
    // Both cutoffs follow the pitch, so a drone keeps the same colour in any octave; the second
    // filter steepens the slope above the first.
    filter(out, Biquad::Kind::LOWPASS, freq * 3.5, 0.8);
    filter(out, Biquad::Kind::LOWPASS, freq * 6.0, 0.7);
    scale(out, 0.35 * vel);
    return out;
}

Mono chant(double freq, double length, double vel, int vowel, Rng& rng) {
    // Formants (Hz) of the vowels a, o, u, e for a low male voice.
    static const double FORMANTS[4][3] = {{700, 1150, 2600}, {500, 850, 2500}, {330, 750, 2400}, {450, 1750, 2550}};
    // A vowel outside 0..3 takes the nearest row, so 7 sounds as e.
    const double* fm = FORMANTS[std::clamp(vowel, 0, 3)];
    const double len = length + 0.2;
    auto amp = [=](double t) { return env_ad(t, 0.12, 0.0, 0.25, len); };
    Mono voices(to_samples(len), 0.0f);
    for (int v = 0; v < 5; ++v) {
        // Each singer gets a detuning, a vibrato speed and a phase of its own. The phase sets both
        // the wave's start and the vibrato's, so the voices never move in step.
        const double det = rng.range(-14.0, 14.0), rate = rng.range(4.5, 6.0), ph = rng.uniform();
        const double oct = v == 4 ? 0.5 : 1.0;  // one voice an octave down: the weight of a crowd
        mix_into(
            voices,
            tone(
                len,
                [=](double t) { return oct * freq * cents_to_ratio(det + 12.0 * std::sin(TAU * rate * t + ph * TAU)); },
                Wave::SAW, amp, ph),
            0, 0.3);
    }
    Mono out(voices.size(), 0.0f);
    const double gains[3] = {1.0, 0.6, 0.25};
    for (int k = 0; k < 3; ++k) {
        // Each formant filters its own copy of the raw voices. Run one after another on a single
        // buffer, the bands would cancel nearly everything.
        Mono band = voices;
        filter(band, Biquad::Kind::BANDPASS, fm[k], 6.0);
        // A second pass at the same centre steepens the sides of the band while its middle stays
        // at gain 1.
        filter(band, Biquad::Kind::BANDPASS, fm[k], 4.0);
        mix_into(out, band, 0, gains[k] * 4.0);
    }
    Mono breath = noise(len, rng, [=](double t) { return 0.02 * amp(t); });
    filter(breath, Biquad::Kind::BANDPASS, fm[1], 2.0);
    mix_into(out, breath, 0, 1.0);
    scale(out, 0.8 * vel);
    return out;
}

Mono bell(double freq, double length, double vel, Rng& rng) {
    static const double PARTIALS[6][3] = {
        // ratio, level, decay (s)
        {0.5, 0.35, 1.0}, {1.0, 1.0, 1.0}, {2.0, 0.45, 0.55}, {2.76, 0.55, 0.45}, {5.4, 0.3, 0.22}, {8.93, 0.18, 0.12}};
    Mono out(to_samples(length), 0.0f);
    for (const auto& p : PARTIALS) {
        // Decays scale with the note: in a 2 s bell the lowest partials reach -60 dB at about the
        // end and the highest after 0.24 s, so the strike is bright and the tail mellow.
        const double ratio = p[0], level = p[1], decay = p[2] * length;
        // Each partial wobbles at its own speed, which keeps the tail from sounding static.
        const double beat = rng.range(0.4, 1.6);
        mix_into(
            out,
            tone(
                length, [=](double) { return freq * ratio; }, Wave::SINE,
                [=](double t) { return level * env_perc(t, 0.001, decay) * (1.0 + 0.08 * std::sin(TAU * beat * t)); }),
            0, 1.0);
    }
    mix_into(out, click(0.003, 4000, 1.0, rng), 0, 0.3);
    scale(out, 0.35 * vel);
    return out;
}

namespace {
// A struck membrane: a sine falling from `f0` to `f1`, plus skin noise.
Mono membrane(double f0, double f1, double sweep, double decay, double noise_level, double noise_hz, Rng& rng) {
    // The extra fifth lets the sine sink to about -72 dB before the buffer ends, so no fade is
    // needed.
    const double len = decay * 1.2;
    Mono out = tone(
        len, [=](double t) { return f1 + (f0 - f1) * std::exp(-t / sweep); }, Wave::SINE,
        [=](double t) { return env_perc(t, 0.001, decay); });
    // The noise dies in a quarter of the tone's time, so it marks the hit and leaves the ring
    // clear.
    Mono skin = noise(len, rng, [=](double t) { return noise_level * env_perc(t, 0.0005, decay * 0.25); });
    filter(skin, Biquad::Kind::BANDPASS, noise_hz, 0.9);
    mix_into(out, skin, 0, 1.0);
    return out;
}
// The ringlets inside a daf: a shower of tiny metal clicks.
Mono jingles(double vel, Rng& rng) {
    Mono out(to_samples(0.35), 0.0f);
    for (int i = 0; i < 14; ++i) {
        // Squaring the draw crowds the clicks towards the start: half of them fall within the
        // first 30 ms of the 120. The latest one still ends well inside the 0.35 s buffer.
        const double at = std::pow(rng.uniform(), 2.0) * 0.12;
        Mono c = noise(0.05, rng, [](double t) { return env_perc(t, 0.0003, 0.05); });
        filter(c, Biquad::Kind::BANDPASS, rng.range(6000, 11000), 4.0);
        mix_into(out, c, to_samples(at), rng.range(0.4, 1.0));
    }
    filter(out, Biquad::Kind::HIGHPASS, 4000, 0.7);
    scale(out, vel);
    return out;
}
}  // namespace

Mono daf(Stroke s, double vel, Rng& rng) {
    Mono out;
    switch (s) {
        case Stroke::DUM:
            // The membrane comes first because it replaces `out` and sets the stroke's length.
            out = membrane(95, 62, 0.03, 0.45, 0.35, 300, rng);
            mix_into(out, jingles(0.2, rng), 0, 1.0);
            break;
        case Stroke::TAK:
            out = membrane(320, 260, 0.01, 0.12, 0.9, 1800, rng);
            mix_into(out, jingles(0.5, rng), 0, 1.0);
            break;
        case Stroke::KA:
            out = membrane(400, 330, 0.01, 0.06, 0.6, 2500, rng);
            mix_into(out, jingles(0.3, rng), 0, 1.0);
            scale(out, 0.6);
            break;
        case Stroke::ROLL:
            // A roll has no membrane, so the buffer must be sized before mixing; into an empty one
            // nothing would be added. Six showers 45 ms apart grow louder and end by about 0.4 s.
            out.assign(to_samples(0.5), 0.0f);
            for (int i = 0; i < 6; ++i) mix_into(out, jingles(0.4 + 0.1 * i, rng), to_samples(i * 0.045), 1.0);
            break;
    }
    scale(out, 0.7 * vel);
    return out;
}

Mono tombak(Stroke s, double vel, Rng& rng) {
    Mono out;
    switch (s) {
        case Stroke::DUM:  // "tom": the open centre
            out = membrane(150, 92, 0.02, 0.32, 0.4, 500, rng);
            break;
        case Stroke::TAK:  // "bak": the rim
            out = membrane(720, 640, 0.005, 0.07, 1.0, 2600, rng);
            break;
        case Stroke::KA:  // a light finger on the rim
            out = membrane(900, 800, 0.004, 0.04, 0.8, 3500, rng);
            scale(out, 0.5);
            break;
        case Stroke::ROLL:  // "riz": fast fingers on the rim
            // The last of the ten taps starts at 0.288 s and lasts 0.06 s, so the roll fits. The
            // taps swell from 0.35 to 0.71.
            out.assign(to_samples(0.4), 0.0f);
            for (int i = 0; i < 10; ++i)
                mix_into(out, membrane(760, 680, 0.005, 0.05, 0.9, 2800, rng), to_samples(i * 0.032), 0.35 + 0.04 * i);
            break;
    }
    scale(out, 0.8 * vel);
    return out;
}

Mono dohol(double vel, Rng& rng) {
    Mono out = membrane(70, 42, 0.05, 0.9, 0.5, 180, rng);
    Mono beater = noise(0.02, rng, [](double t) { return env_perc(t, 0.0005, 0.02); });
    filter(beater, Biquad::Kind::BANDPASS, 1200, 1.0);
    mix_into(out, beater, 0, 0.5);
    // The drive comes before vel, so a softer stroke is quieter but keeps the same grit. It also
    // binds drum and beater together, since both pass through the one curve.
    saturate(out, 1.6);
    scale(out, 0.9 * vel);
    return out;
}

}  // namespace synth
