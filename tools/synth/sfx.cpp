/*
 * Renders the game's sound effects by stacking synthesized layers in mono float buffers. The
 * helpers at the top each return one finished layer, such as a blow, a swish or a voice, and a cue
 * function mixes several of them at chosen offsets and levels. Many cues then go through room,
 * which adds the reverb and lengthens the sound, so level shaping and distortion come before it.
 * The Rng is passed by reference through the layers, so an added, removed or reordered draw also
 * changes the random values of the layers after it. The table at the end ties each function to its
 * cue id.
 */
#include "sfx.hpp"

#include <algorithm>
#include <cmath>

#include "instruments.hpp"

namespace synth {

namespace {
using K = Biquad::Kind;

// Air moved by a blade, an arrow or a body: band-passed noise whose centre glides from f0 to f1.
Mono whoosh(double len, double f0, double f1, double q, Rng& rng) {
    // The envelope is zero at both ends and peaks halfway, so a whoosh swells and dies without a
    // click. t has to stay within 0 to len, because a negative sine raised to 1.5 is NaN.
    Mono s = noise(len, rng, [=](double t) { return std::pow(std::sin(PI * t / len), 1.5); });
    // The centre glides by equal ratios, not equal steps in Hz: from 3500 to 1200 it passes about
    // 2049 at half time. f0 must not be zero.
    filter_swept(
        s, K::BANDPASS, [=](double t) { return f0 * std::pow(f1 / f0, t / len); }, q);
    // A second pass along the same path steepens the sides of the band; its lower q keeps the two
    // passes together from narrowing to a whistle.
    filter_swept(
        s, K::BANDPASS, [=](double t) { return f0 * std::pow(f1 / f0, t / len); }, q * 0.7);
    return s;
}

// A blow on something heavy: a falling sine with a burst of dirt on top.
Mono thud(double f0, double f1, double decay, double grit, Rng& rng) {
    // The pitch drops with a time constant of 15% of decay. With f0 260, f1 150 and decay 0.12, it
    // has fallen to about 190 Hz after 18 ms. The buffer is 1.3 times decay, here 0.156 s, so
    // callers that need a longer cue must extend it.
    Mono s = tone(
        decay * 1.3, [=](double t) { return f1 + (f0 - f1) * std::exp(-t / (decay * 0.15)); }, Wave::SINE,
        [=](double t) { return env_perc(t, 0.002, decay); });
    // The dirt fades in about a third of the body's time, so it marks the impact and leaves the
    // sine to ring alone. grit is its level before the low-pass.
    Mono dirt = noise(decay * 1.3, rng, [=](double t) { return grit * env_perc(t, 0.001, decay * 0.35); });
    filter(dirt, K::LOWPASS, 1400, 0.7);
    mix_into(s, dirt, 0);
    return s;
}

// Shards: many short resonant clicks scattered over `len`, denser at the start.
Mono shatter(int count, double len, double fmin, double fmax, Rng& rng) {
    // The spare 0.1 s holds the whole of a 0.06 s click that starts at the very end of len.
    Mono s(to_samples(len + 0.1), 0.0f);
    for (int i = 0; i < count; ++i) {
        // The power crowds the clicks towards zero: a draw of 0.5 lands at about 0.22 of len, so
        // roughly half of the shards fall in the first fifth or so.
        const double at = std::pow(rng.uniform(), 2.2) * len;
        const double f = rng.range(fmin, fmax);
        Mono c = noise(0.06, rng, [](double t) { return env_perc(t, 0.0003, 0.03); });
        filter(c, K::BANDPASS, f, 8.0);
        // Later shards are also quieter: the random level is scaled by 1.0 at the start and by 0.4
        // at the end of len.
        mix_into(s, c, to_samples(at), rng.range(0.3, 1.0) * (1.0 - 0.6 * at / len));
    }
    return s;
}

// A mono room: the reverb's two sides summed, rendered with a tail of `tail` seconds.
Mono room(Mono s, double tail, double size, double wet) {
    // The silence has to be added before the reverb runs, since it is the space the echoes ring
    // into. The result is tail seconds longer than the input.
    s.resize(s.size() + to_samples(tail), 0.0f);
    const Stereo r = reverb_mono(s, size, 0.4, wet, 0.0);
    Mono out(s.size());
    // Halving the sum keeps two equal sides at their own level instead of doubling it.
    for (size_t i = 0; i < s.size(); ++i) out[i] = 0.5f * (r.left[i] + r.right[i]);
    // Taking the smaller of the two times keeps the fade inside the added tail, so the dry sound
    // is not faded even when tail is under 0.2 s.
    fade_edges(out, 0.0, std::min(0.2, tail));
    return out;
}

// A silent canvas of a set length for cues that are built only by mixing.
Mono len_of(double seconds) { return Mono(to_samples(seconds), 0.0f); }

// Pitches (Hz) on the game's home tonic D, in the modes the music uses.
double note(double cents_from_d4) { return 293.66 * cents_to_ratio(cents_from_d4); }

// The layers share one attack: the falling snap, a plucked string and a 20 ms slap start together,
// and the air follows 10 ms later, ending at 0.31 s, within the 0.45 s canvas.
Mono bow_fire(Rng& rng) {
    Mono s = len_of(0.45);
    // The string's snap: a low pluck whose pitch drops as the bow relaxes.
    Mono snap = tone(
        0.25, [](double t) { return 90 + 160 * std::exp(-t / 0.02); }, Wave::TRIANGLE,
        [](double t) { return env_perc(t, 0.001, 0.18); });
    mix_into(s, snap, 0, 0.9);
    mix_into(s, pluck(180, 0.3, 0.7, 0.25, 0.3, rng), 0, 0.5);
    mix_into(s, whoosh(0.3, 3500, 1200, 2.0, rng), to_samples(0.01), 1.6);
    Mono slap = noise(0.02, rng, [](double t) { return env_perc(t, 0.0005, 0.02); });
    filter(slap, K::BANDPASS, 2200, 1.5);
    mix_into(s, slap, 0, 0.6);
    return s;
}

// The thud is only 0.156 s long while the quiver ends at 0.21 s, so the cue's length depends on
// how mix_into treats a layer that overhangs.
Mono arrow_hit(Rng& rng) {
    Mono s = thud(260, 150, 0.12, 0.6, rng);
    Mono wood = noise(0.05, rng, [](double t) { return env_perc(t, 0.0005, 0.05); });
    filter(wood, K::BANDPASS, 1600, 3.0);
    mix_into(s, wood, 0, 1.2);
    // The shaft quivering after it strikes.
    Mono quiver = tone(
        0.2, [](double t) { return 90 + 6 * std::sin(TAU * 40 * t); }, Wave::TRIANGLE,
        [](double t) { return 0.25 * env_perc(t, 0.005, 0.18) * (0.5 + 0.5 * std::sin(TAU * 38 * t)); });
    // The quiver swings between silence and its full level 38 times a second, while its pitch
    // wavers 6 Hz either side of 90.
    mix_into(s, quiver, to_samples(0.01));
    return s;
}

Mono melee_swing(Rng& rng) {
    Mono s = whoosh(0.28, 500, 2600, 1.6, rng);
    // A thinner, higher swish rides on the first one. It starts 0.03 s late and ends at 0.27 s,
    // just inside the first one's 0.28 s.
    mix_into(s, whoosh(0.24, 900, 4000, 3.0, rng), to_samples(0.03), 0.5);
    return s;
}

Mono melee_hit(Rng& rng) {
    Mono s = thud(160, 70, 0.18, 1.0, rng);
    Mono crunch = noise(0.08, rng, [](double t) { return env_perc(t, 0.0005, 0.07); });
    filter(crunch, K::BANDPASS, 900, 1.0);
    // Only the crunch is distorted here. Saturating after the mix would roughen the thud as well.
    saturate(crunch, 3.0);
    mix_into(s, crunch, 0, 0.7);
    // A bronze edge: two short inharmonic rings.
    for (double f : {1250.0, 2930.0})
        mix_into(s,
                 tone(
                     0.2, [=](double) { return f; }, Wave::SINE, [](double t) { return env_perc(t, 0.001, 0.12); }),
                 0, 0.12);
    return s;
}

Mono explosion(Rng& rng) {
    Mono s = len_of(1.8);
    Mono boom = tone(
        1.6, [](double t) { return 38 + 70 * std::exp(-t / 0.08); }, Wave::SINE,
        [](double t) { return env_perc(t, 0.004, 1.1); });
    mix_into(s, boom, 0, 1.0);
    Mono roar = rumble(1.7, rng, [](double t) { return env_perc(t, 0.01, 1.4); });
    // The filter closes from 2700 Hz towards 200 within a few tenths of a second, so the roar
    // opens bright and sinks into a low rumble.
    filter_swept(
        roar, K::LOWPASS, [](double t) { return 200 + 2500 * std::exp(-t / 0.12); }, 0.8);
    mix_into(s, roar, 0, 2.5);
    Mono crack = noise(0.2, rng, [](double t) { return env_perc(t, 0.0005, 0.15); });
    filter(crack, K::HIGHPASS, 800, 0.7);
    mix_into(s, crack, 0, 0.8);
    mix_into(s, shatter(40, 1.0, 1500, 6000, rng), to_samples(0.08), 0.35);
    // Saturating the sum makes the layers press on one another like one loud event. It comes
    // before room so that the reverb's tail is not distorted.
    saturate(s, 1.5);
    return room(s, 0.6, 0.8, 0.6);
}

Mono enemy_cast(Rng& rng) {
    // A rising spell in Segah's shade: a cluster gliding up through a koron step.
    const double len = 0.85;
    Mono s = len_of(len);
    const double steps[3] = {0.0, 150.0, 350.0};
    for (int k = 0; k < 3; ++k) {
        // The three voices start from the D an octave below the tonic, 146.8 Hz, and from 150 and
        // 350 cents above it, about 160 and 180 Hz. Each then climbs 500 cents, so the spacing
        // between them holds through the glide.
        const double base = note(-1200 + steps[k]);
        Mono v = tone(
            len,
            [=](double t) { return base * cents_to_ratio(500.0 * t / len) * (1.0 + 0.01 * std::sin(TAU * 7 * t)); },
            Wave::SAW, [=](double t) { return env_ad(t, 0.25, 0.3, 0.3, len); });
        filter_swept(
            v, K::BANDPASS, [=](double t) { return 600 + 2400 * t / len; }, 2.5);
        // The voices enter 50 ms apart; the third starts at 0.1 s and so ends at 0.95 s, after the
        // 0.85 s canvas.
        mix_into(s, v, to_samples(0.05 * k), 0.6);
    }
    Mono hiss = noise(len, rng, [=](double t) { return 0.25 * env_ad(t, 0.4, 0.1, 0.35, len); });
    filter_swept(
        hiss, K::BANDPASS, [=](double t) { return 2000 + 5000 * t / len; }, 3.0);
    mix_into(s, hiss, 0);
    return room(s, 0.4, 0.75, 0.5);
}

// A short cry: a voice on a vowel, its pitch falling.
Mono cry(double f0, double f1, double len, double vowel_hz, Rng& rng) {
    // The fall never quite reaches f1: by the end about 8% of the distance is left, so 260 to 130
    // stops near 141 Hz.
    Mono v = tone(
        len, [=](double t) { return f1 + (f0 - f1) * std::exp(-t / (len * 0.4)); }, Wave::SAW,
        [=](double t) { return env_ad(t, 0.02, 0.0, len * 0.6, len); });
    // Both vowel bands are filtered from their own copy of the raw voice. Running the second
    // filter on the first one's output would leave almost nothing in either band.
    Mono out = v;
    filter(out, K::BANDPASS, vowel_hz, 3.0);
    Mono f2 = v;
    filter(f2, K::BANDPASS, vowel_hz * 1.7, 4.0);
    mix_into(out, f2, 0, 0.6);
    Mono rasp = noise(len, rng, [=](double t) { return 0.15 * env_ad(t, 0.01, 0.0, len * 0.6, len); });
    filter(rasp, K::BANDPASS, vowel_hz * 2, 2.0);
    mix_into(out, rasp, 0);
    return out;
}

Mono enemy_die_acolyte(Rng& rng) {
    Mono s = cry(260, 130, 0.45, 750, rng);
    // The cry is padded with silence first so that the body's fall has room: that thud starts at
    // 0.38 s and ends at 0.705 s.
    s.resize(to_samples(0.75), 0.0f);
    mix_into(s, thud(120, 60, 0.25, 0.8, rng), to_samples(0.38), 0.9);
    return s;
}

Mono enemy_die_caster(Rng& rng) {
    const double len = 1.0;
    Mono s = cry(330, 180, 0.5, 600, rng);
    s.resize(to_samples(len), 0.0f);
    // The spell unravelling: a falling shimmer.
    Mono shimmer = tone(
        len, [=](double t) { return 1800 * std::pow(0.25, t / len); }, Wave::SINE,
        [=](double t) { return 0.3 * env_ad(t, 0.02, 0.1, 0.6, len) * (0.6 + 0.4 * std::sin(TAU * 23 * t)); });
    mix_into(s, shimmer, 0);
    Mono breath = noise(len, rng, [=](double t) { return 0.2 * env_ad(t, 0.05, 0.0, 0.7, len); });
    // The breath sinks from 4000 to 800 Hz by equal ratios, following the shimmer, which drops two
    // octaves from 1800 to 450 over the same second.
    filter_swept(
        breath, K::BANDPASS, [=](double t) { return 4000 * std::pow(0.2, t / len); }, 2.0);
    mix_into(s, breath, 0);
    return room(s, 0.4, 0.7, 0.4);
}

Mono player_death(Rng& rng) {
    Mono s = len_of(1.6);
    mix_into(s, thud(110, 45, 0.5, 1.0, rng), 0, 1.0);
    mix_into(s, cry(220, 150, 0.6, 650, rng), 0, 0.6);
    // Shur's fall to its tonic, on a dark tar: the column has lost one of its own.
    const double line[3] = {300.0, 150.0, 0.0};
    // The notes fall at 0.25, 0.47 and 0.69 s, near 175, 160 and 147 Hz, so the phrase begins once
    // the first blow has passed its peak.
    for (int k = 0; k < 3; ++k) mix_into(s, tar(note(line[k] - 1200), 0.3, 0.9, rng), to_samples(0.25 + 0.22 * k), 0.8);
    return room(s, 0.6, 0.8, 0.45);
}

Mono pickup(Rng& rng) {
    Mono s = len_of(0.6);
    // The two notes are 587 and 880 Hz, an octave and an octave and a fifth above D, 70 ms apart.
    mix_into(s, santur(note(1200), 0.1, 1.0, rng), 0, 1.0);
    mix_into(s, santur(note(1900), 0.1, 1.0, rng), to_samples(0.07), 1.0);
    // The length is pinned before the fade, so the fade reaches silence exactly at the cue's last
    // sample, whatever the strings still hold there.
    s.resize(to_samples(0.6));
    fade_edges(s, 0.0, 0.25);
    return s;
}

Mono fire_bed(double len, Rng& rng) {
    // Burning oil: a low roar that breathes, with crackles popping through it.
    Mono roar = noise(
        len, rng, [](double t) { return 0.5 + 0.2 * std::sin(TAU * 1.3 * t) + 0.15 * std::sin(TAU * 3.1 * t + 1.0); });
    // Two low-passes in a row cut the highs more steeply than one, which leaves room for the
    // separate hiss above 3000 Hz.
    filter(roar, K::LOWPASS, 500, 0.7);
    filter(roar, K::LOWPASS, 700, 0.7);
    Mono hiss = noise(len, rng, [](double) { return 0.05; });
    filter(hiss, K::HIGHPASS, 3000, 0.7);
    mix_into(roar, hiss, 0);
    // Fourteen pops a second, rounded down: the 3.4 s loop render gets 47 and the 1 s power-up
    // gets 14.
    const int pops = static_cast<int>(len * 14);
    for (int i = 0; i < pops; ++i) {
        Mono c = noise(0.02, rng, [](double t) { return env_perc(t, 0.0002, 0.012); });
        filter(c, K::BANDPASS, rng.range(1500, 5000), 2.0);
        // Starts stop 0.03 s before the end, so a 0.02 s pop always fits and the bed stays exactly
        // len long. len must therefore be above 0.03.
        mix_into(roar, c, to_samples(rng.uniform() * (len - 0.03)), rng.range(0.3, 1.2));
    }
    return roar;
}

Mono powerup_naphtha(Rng& rng) {
    const double len = 1.0;
    Mono s = len_of(len);
    // The "whump" of oil catching, then the flame rising.
    mix_into(s, thud(90, 50, 0.3, 0.6, rng), 0, 0.8);
    Mono catchfire = whoosh(0.5, 300, 2500, 1.0, rng);
    mix_into(s, catchfire, 0, 1.6);
    Mono flame = fire_bed(len, rng);
    // fire_bed burns at a steady level, so its rise and fall are applied here sample by sample.
    // The index is made a double before the division, as whole-number division would move the
    // envelope in one-second steps.
    for (size_t i = 0; i < flame.size(); ++i)
        flame[i] *= static_cast<float>(env_ad(static_cast<double>(i) / SAMPLE_RATE, 0.2, 0.3, 0.5, len));
    mix_into(s, flame, 0, 0.8);
    // The pitch climbs one octave, 146.8 to 293.7 Hz, evenly in cents, so it is heard as a steady
    // rise.
    Mono rise = tone(
        len, [=](double t) { return note(-1200) * cents_to_ratio(1200 * t / len); }, Wave::SAW,
        [=](double t) { return 0.15 * env_ad(t, 0.1, 0.3, 0.4, len); });
    filter(rise, K::LOWPASS, 1500, 0.7);
    mix_into(s, rise, 0);
    return s;
}

// The 3.0 has to agree with loop_seconds in the table below; the 0.4 is the extra that the join
// uses up.
Mono naphtha_loop(Rng& rng) {
    // Rendered past its length, the overhang cross-faded into its head (see main).
    return fire_bed(3.0 + 0.4, rng);
}

Mono shield_absorb(Rng& rng) {
    Mono s = bell(620, 0.6, 1.0, rng);
    mix_into(s, thud(200, 120, 0.12, 0.5, rng), 0, 0.6);
    Mono shimmer = noise(0.4, rng, [](double t) { return 0.2 * env_perc(t, 0.01, 0.35); });
    filter(shimmer, K::HIGHPASS, 6000, 0.7);
    mix_into(s, shimmer, 0);
    return s;
}

Mono amphora_break(Rng& rng) {
    Mono s = thud(320, 200, 0.08, 1.0, rng);
    // The thud is barely 0.1 s long, so it is stretched with silence to hold the shards. Many
    // small high ones come first, then a few large low ones 50 ms later.
    s.resize(to_samples(0.7), 0.0f);
    mix_into(s, shatter(55, 0.45, 1800, 7000, rng), 0, 0.7);
    mix_into(s, shatter(12, 0.3, 600, 1500, rng), to_samples(0.05), 0.6);
    return s;
}

Mono column_fall(Rng& rng) {
    Mono s = len_of(2.0);
    mix_into(s, thud(75, 32, 1.1, 0.7, rng), 0, 1.2);
    Mono quake = rumble(1.8, rng, [](double t) { return env_perc(t, 0.01, 1.5); });
    filter(quake, K::LOWPASS, 300, 0.7);
    mix_into(s, quake, 0, 2.0);
    mix_into(s, shatter(60, 1.3, 400, 2500, rng), to_samples(0.04), 0.45);
    // As in the explosion, the distortion binds the layers before the reverb is added; the
    // finished cue is at least 2.5 s long.
    saturate(s, 1.4);
    return room(s, 0.5, 0.75, 0.45);
}

Mono water_splash(Rng& rng) {
    const double len = 0.7;
    Mono s = noise(len, rng, [](double t) { return env_perc(t, 0.005, 0.4); });
    filter_swept(
        s, K::BANDPASS, [](double t) { return 700 + 2500 * std::exp(-t / 0.1); }, 0.8);
    for (int i = 0; i < 9; ++i) {
        const double f = rng.range(500, 1400), at = rng.range(0.05, 0.5);
        // Each bubble's pitch rises as it sounds, by 48% over its 60 ms: 1000 Hz ends near 1480.
        // Starting no later than 0.5 s, they all finish inside the 0.7 s splash.
        Mono b = tone(
            0.06, [=](double t) { return f * (1.0 + 8.0 * t); }, Wave::SINE,
            [](double t) { return env_perc(t, 0.003, 0.05); });
        mix_into(s, b, to_samples(at), 0.25);
    }
    return s;
}

Mono arena_gate(Rng& rng) {
    Mono s = len_of(1.4);
    mix_into(s, thud(95, 45, 0.6, 1.2, rng), 0, 1.0);
    // The bronze-bound gate rings and its chains settle.
    mix_into(s, bell(110, 1.2, 1.0, rng), 0, 0.6);
    for (int i = 0; i < 10; ++i) {
        Mono link = noise(0.03, rng, [](double t) { return env_perc(t, 0.0003, 0.025); });
        filter(link, K::BANDPASS, rng.range(2500, 4500), 6.0);
        // The jitter of up to 0.03 s is smaller than the 0.05 s step, so the links never change
        // order. Their level falls from 0.5 to 0.125 and would reach zero only at i = 12.
        mix_into(s, link, to_samples(0.08 + 0.05 * i + rng.range(0.0, 0.03)), 0.5 * (1.0 - i / 12.0));
    }
    saturate(s, 1.3);
    return room(s, 0.5, 0.8, 0.5);
}

Mono ledger_break(Rng& rng) {
    Mono s = len_of(2.2);
    mix_into(s, thud(120, 55, 0.4, 1.0, rng), 0, 0.9);
    mix_into(s, shatter(45, 0.6, 900, 4500, rng), 0, 0.5);
    // The ledger gives way: a Chahargah rise to the octave and a bell.
    const double line[5] = {0.0, 400.0, 500.0, 700.0, 1200.0};
    // The five notes run from 0.3 to 0.66 s, after the first crash and before the bell at 0.75 s.
    for (int k = 0; k < 5; ++k) mix_into(s, santur(note(line[k]), 0.2, 0.9, rng), to_samples(0.3 + 0.09 * k), 0.8);
    mix_into(s, bell(note(-1200), 1.6, 1.0, rng), to_samples(0.75), 0.6);
    // Cut, fade, then room: the dry sound is silent by 2.2 s, and the reverb carries it 0.6 s
    // further.
    s.resize(to_samples(2.2));
    fade_edges(s, 0.0, 0.4);
    return room(s, 0.6, 0.8, 0.35);
}

Mono jump(Rng& rng) {
    Mono s = whoosh(0.18, 500, 1800, 1.2, rng);
    // The pitch climbs in a straight line from 180 to 270 Hz, which hints at upward motion under
    // the air.
    Mono lift = tone(
        0.15, [](double t) { return 180 + 600 * t; }, Wave::TRIANGLE,
        [](double t) { return 0.15 * env_perc(t, 0.005, 0.12); });
    mix_into(s, lift, 0);
    Mono push = thud(140, 90, 0.06, 0.6, rng);
    mix_into(s, push, 0, 0.4);
    return s;
}

Mono land(Rng& rng) {
    Mono s = thud(120, 60, 0.12, 1.0, rng);
    Mono grit = noise(0.12, rng, [](double t) { return env_perc(t, 0.002, 0.1); });
    filter(grit, K::BANDPASS, 2500, 1.0);
    mix_into(s, grit, 0, 0.35);
    return s;
}

Mono ui_start(Rng& rng) {
    Mono s = len_of(0.5);
    // A fifth above D, 440 Hz, answered 80 ms later by the octave, 587 Hz.
    mix_into(s, tar(note(700), 0.15, 1.0, rng), 0);
    mix_into(s, tar(note(1200), 0.2, 0.9, rng), to_samples(0.08));
    s.resize(to_samples(0.5));
    fade_edges(s, 0.0, 0.2);
    return s;
}

Mono checkpoint_chime(Rng& rng) {
    Mono s = len_of(1.3);
    mix_into(s, bell(note(700), 1.1, 1.0, rng), 0);
    mix_into(s, bell(note(1200), 1.0, 0.8, rng), to_samples(0.15));
    // The fade belongs to the bells alone. It is done before room so that the echo outlasts it.
    s.resize(to_samples(1.3));
    fade_edges(s, 0.0, 0.3);
    return room(s, 0.4, 0.7, 0.35);
}

// The warden's voice: a throat growling on a vowel, rough and heavy.
Mono growl(double len, const Curve& pitch, Rng& rng) {
    // The voice has two sources: a saw at the given pitch and a square an octave below that
    // flutters 31 times a second, which makes it rough.
    Mono v = tone(len, pitch, Wave::SAW, [=](double t) { return env_ad(t, 0.08, 0.0, len * 0.4, len); });
    mix_into(v,
             tone(
                 len, [&](double t) { return pitch(t) * 0.5 * (1.0 + 0.03 * std::sin(TAU * 31 * t)); }, Wave::SQUARE,
                 [=](double t) { return 0.5 * env_ad(t, 0.08, 0.0, len * 0.4, len); }),
             0);
    // The two vowel bands are again cut from separate copies of the unfiltered voice.
    Mono out = v;
    filter(out, K::BANDPASS, 450, 2.0);
    Mono f2 = v;
    filter(f2, K::BANDPASS, 1100, 3.0);
    mix_into(out, f2, 0, 0.7);
    Mono rasp = noise(len, rng, [=](double t) {
        return 0.4 * env_ad(t, 0.05, 0.0, len * 0.5, len) * (0.6 + 0.4 * std::sin(TAU * 27 * t));
    });
    filter(rasp, K::BANDPASS, 900, 1.2);
    mix_into(out, rasp, 0);
    // The distortion follows the vowel bands and the rasp, so it fuses them into one throat.
    saturate(out, 2.5);
    // A sine at half the pitch restores the depth that the band-passes removed. It is added after
    // the distortion so that the bottom stays smooth.
    mix_into(out,
             tone(
                 len, [&](double t) { return pitch(t) * 0.5; }, Wave::SINE,
                 [=](double t) { return 0.35 * env_ad(t, 0.1, 0.0, len * 0.4, len); }),
             0);
    return out;
}

Mono warden_roar(Rng& rng) {
    const double len = 1.5;
    // The pitch rises from 75 to 115 Hz at about 0.58 s and is back at 75 by 1.15 s. The min holds
    // it there; without it the sine would turn negative and drag the pitch lower.
    Mono s = growl(
        len, [=](double t) { return 75 + 40 * std::sin(PI * std::min(1.0, t / len * 1.3)); }, rng);
    return room(s, 0.6, 0.85, 0.45);
}

Mono warden_death(Rng& rng) {
    const double len = 2.6;
    Mono s = len_of(len);
    mix_into(s,
             growl(
                 1.6, [](double t) { return 110 * std::pow(0.35, t / 1.6); }, rng),
             0);
    Mono fall = rumble(2.0, rng, [](double t) { return env_ad(t, 0.3, 0.6, 1.1, 2.0); });
    filter(fall, K::LOWPASS, 250, 0.7);
    // The layers overlap but all end by 2.6 s: the rumble runs from 0.5 to 2.5 s, the body's thud
    // from 1.3 to 2.6 s and the rising soul from 0.9 to 2.5 s.
    mix_into(s, fall, to_samples(0.5), 2.0);
    mix_into(s, thud(70, 30, 1.0, 0.8, rng), to_samples(1.3), 1.0);
    Mono soul = tone(
        1.6, [](double t) { return 900 + 1400 * t; }, Wave::SINE,
        [](double t) { return 0.12 * env_ad(t, 0.4, 0.4, 0.8, 1.6) * (0.6 + 0.4 * std::sin(TAU * 17 * t)); });
    mix_into(s, soul, to_samples(0.9));
    return room(s, 0.8, 0.85, 0.5);
}

Mono moving_platform_loop(Rng& rng) {
    // Stone sliding on stone with the wooden gear knocking four times a loop.
    const double len = 2.0, over = 0.3;
    // The slow swells run at 2 Hz, four whole cycles in the 2.0 s loop, so the level at the join
    // matches the level at the start.
    Mono grind = rumble(len + over, rng, [](double t) { return 0.7 + 0.2 * std::sin(TAU * 2.0 * t); });
    filter(grind, K::BANDPASS, 180, 0.8);
    Mono scrape = noise(len + over, rng, [](double t) { return 0.06 * (0.7 + 0.3 * std::sin(TAU * 2.0 * t + 1.0)); });
    filter(scrape, K::BANDPASS, 1200, 1.5);
    mix_into(grind, scrape, 0);
    // Knocks land at 0.1, 0.6, 1.1, 1.6 and 2.1 s. The fifth lies in the overhang, exactly one
    // loop after the first, so the cross-fade joins a knock to a knock.
    for (int i = 0; i < 5; ++i) {
        Mono knock = thud(240, 180, 0.06, 0.5, rng);
        mix_into(grind, knock, to_samples(0.1 + 0.5 * i), 0.35);
    }
    return grind;
}

Mono pot_throw(Rng& rng) {
    Mono s = whoosh(0.3, 400, 1400, 1.4, rng);
    // Oil sloshing in the pot as it tumbles.
    Mono slosh = noise(0.3, rng, [](double t) {
        return 0.3 * env_ad(t, 0.03, 0.1, 0.15, 0.3) * (0.5 + 0.5 * std::sin(TAU * 12 * t));
    });
    // The slosh already pulses 12 times a second, three to four slaps in its 0.3 s; the band-pass
    // gives them a hollow, liquid tone.
    filter(slosh, K::BANDPASS, 500, 2.0);
    mix_into(s, slosh, 0);
    return s;
}

Mono pot_bounce(Rng& rng) {
    Mono s = tone(
        0.2, [](double t) { return 420 - 60 * t; }, Wave::SINE, [](double t) { return env_perc(t, 0.001, 0.12); });
    // The second partial sits at about 2.7 times the first, so the two do not blend into a musical
    // note, and it dies sooner, as a knock on a hollow pot does.
    mix_into(s,
             tone(
                 0.2, [](double) { return 1130; }, Wave::SINE, [](double t) { return 0.3 * env_perc(t, 0.001, 0.05); }),
             0);
    Mono knock = noise(0.02, rng, [](double t) { return env_perc(t, 0.0003, 0.015); });
    filter(knock, K::BANDPASS, 1800, 1.5);
    mix_into(s, knock, 0, 0.6);
    return s;
}

Mono objective_bell(Rng& rng) {
    Mono s = bell(note(-1200), 1.7, 1.0, rng);
    // A quieter bell a fifth higher, 220 Hz over 146.8, enters 20 ms late and colours the strike
    // without being heard as a second one.
    mix_into(s, bell(note(-500), 1.5, 0.5, rng), to_samples(0.02));
    return room(s, 0.5, 0.8, 0.35);
}

Mono warden_fan(Rng& rng) {
    Mono s = len_of(0.8);
    for (int i = 0; i < 5; ++i) {
        const double f = 700 + 250 * i;
        // One swish per step of the fan: starts are 70 ms apart and the pitch base climbs from 700
        // to 1700 Hz, the last ending at 0.53 s.
        mix_into(s, whoosh(0.25, f, f * 2.2, 2.5, rng), to_samples(0.07 * i), 1.0);
    }
    mix_into(s,
             growl(
                 0.4, [](double t) { return 90 + 30 * t; }, rng),
             0, 0.3);
    return s;
}

Mono warden_summon(Rng& rng) {
    const double len = 1.4;
    Mono s = chant(note(-2400), len - 0.2, 1.0, 2, rng);
    s.resize(to_samples(len), 0.0f);
    // The squared ramp holds the noise back: it is at a quarter of its peak halfway through and
    // loudest at the end, where room's tail takes over.
    Mono swell = noise(len, rng, [=](double t) { return 0.35 * std::pow(t / len, 2.0); });
    filter_swept(
        swell, K::BANDPASS, [=](double t) { return 300 + 3000 * t / len; }, 2.0);
    mix_into(s, swell, 0);
    mix_into(s, thud(80, 40, 0.5, 0.5, rng), to_samples(len - 0.5), 0.6);
    // The thud starts at 0.9 s and would run to 1.55 s, so the length is set back to 1.4 s before
    // the reverb adds its tail.
    s.resize(to_samples(len));
    return room(s, 0.6, 0.85, 0.5);
}

Mono warden_sweep(Rng& rng) {
    Mono s = whoosh(0.7, 250, 900, 0.9, rng);
    mix_into(s, whoosh(0.6, 600, 2200, 1.5, rng), to_samples(0.05), 0.6);
    // The body's pitch and level both peak at 0.35 s, the same moment as the two whooshes, so the
    // sweep has one crest.
    Mono body = tone(
        0.7, [](double t) { return 60 + 50 * std::sin(PI * t / 0.7); }, Wave::SINE,
        [](double t) { return 0.5 * std::sin(PI * t / 0.7); });
    mix_into(s, body, 0);
    return s;
}

Mono warden_blink(Rng& rng) {
    Mono s = tone(
        0.3, [](double t) { return 200 + 2200 * std::exp(-t / 0.05); }, Wave::TRIANGLE,
        [](double t) { return env_perc(t, 0.002, 0.25); });
    Mono pop = noise(0.15, rng, [](double t) { return env_perc(t, 0.001, 0.1); });
    // The pop's band falls with the same 50 ms time constant as the tone, so both seem to be
    // sucked away together.
    filter_swept(
        pop, K::BANDPASS, [](double t) { return 5000 * std::exp(-t / 0.05) + 400; }, 2.0);
    mix_into(s, pop, 0, 0.7);
    s.resize(to_samples(0.45), 0.0f);
    return room(s, 0.2, 0.6, 0.4);
}

Mono captive_freed(Rng& rng) {
    Mono s = len_of(1.2);
    const double line[4] = {0.0, 400.0, 700.0, 1200.0};
    // A major chord climbs to the octave, one note each 80 ms, and the sparkle joins at 0.2 s,
    // just before the last note.
    for (int k = 0; k < 4; ++k) mix_into(s, santur(note(line[k]), 0.2, 0.9, rng), to_samples(0.08 * k), 0.9);
    Mono sparkle = noise(0.8, rng, [](double t) { return 0.12 * env_ad(t, 0.2, 0.1, 0.5, 0.8); });
    filter(sparkle, K::HIGHPASS, 7000, 0.7);
    mix_into(s, sparkle, to_samples(0.2));
    s.resize(to_samples(1.2));
    fade_edges(s, 0.0, 0.3);
    return s;
}

Mono combo_tick(Rng& rng) {
    Mono s = tombak(Stroke::TAK, 1.0, rng);
    // The sine at 587 Hz gives the drum stroke a pitch.
    mix_into(s,
             tone(
                 0.1, [](double) { return note(1200); }, Wave::SINE,
                 [](double t) { return 0.5 * env_perc(t, 0.001, 0.08); }),
             0);
    // The tick is held to 0.14 s, with a 30 ms fade so that the cut does not click.
    s.resize(to_samples(0.14), 0.0f);
    fade_edges(s, 0.0, 0.03);
    return s;
}

Mono combo_break(Rng& rng) {
    Mono s = len_of(0.5);
    mix_into(s, setar(note(700), 0.1, 1.0, rng), 0);
    // The line drops from 440 to about 320 Hz, and the thud lands on the same instant as the lower
    // note.
    mix_into(s, setar(note(150), 0.2, 1.0, rng), to_samples(0.11));
    mix_into(s, thud(110, 70, 0.15, 0.5, rng), to_samples(0.11), 0.5);
    s.resize(to_samples(0.5));
    fade_edges(s, 0.0, 0.15);
    return s;
}
}  // namespace

// The table is built on the first call and then shared, so the returned reference stays valid
// until the program exits.
const std::vector<CueRecipe>& cue_recipes() {
    // A middle value above zero marks a loop and is shorter than what its function renders: 3.0 of
    // 3.4 s and 2.0 of 2.3 s. Change the two together.
    static const std::vector<CueRecipe> RECIPES = {
        {"bow_fire", 0.0, bow_fire},
        {"arrow_hit", 0.0, arrow_hit},
        {"melee_swing", 0.0, melee_swing},
        {"melee_hit", 0.0, melee_hit},
        {"explosion", 0.0, explosion},
        {"enemy_cast", 0.0, enemy_cast},
        {"enemy_die_acolyte", 0.0, enemy_die_acolyte},
        {"enemy_die_caster", 0.0, enemy_die_caster},
        {"player_death", 0.0, player_death},
        {"pickup", 0.0, pickup},
        {"powerup_naphtha", 0.0, powerup_naphtha},
        {"naphtha_loop", 3.0, naphtha_loop},
        {"shield_absorb", 0.0, shield_absorb},
        {"amphora_break", 0.0, amphora_break},
        {"column_fall", 0.0, column_fall},
        {"water_splash", 0.0, water_splash},
        {"arena_gate", 0.0, arena_gate},
        {"ledger_break", 0.0, ledger_break},
        {"jump", 0.0, jump},
        {"land", 0.0, land},
        {"ui_start", 0.0, ui_start},
        {"checkpoint_chime", 0.0, checkpoint_chime},
        {"warden_roar", 0.0, warden_roar},
        {"warden_death", 0.0, warden_death},
        {"moving_platform_loop", 2.0, moving_platform_loop},
        {"pot_throw", 0.0, pot_throw},
        {"pot_bounce", 0.0, pot_bounce},
        {"objective_bell", 0.0, objective_bell},
        {"warden_fan", 0.0, warden_fan},
        {"warden_summon", 0.0, warden_summon},
        {"warden_sweep", 0.0, warden_sweep},
        {"warden_blink", 0.0, warden_blink},
        {"captive_freed", 0.0, captive_freed},
        {"combo_tick", 0.0, combo_tick},
        {"combo_break", 0.0, combo_break},
    };
    return RECIPES;
}

}  // namespace synth
