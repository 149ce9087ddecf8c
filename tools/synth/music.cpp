#include "music.hpp"

#include <algorithm>
#include <cmath>

#include "composer.hpp"
#include "instruments.hpp"

namespace synth {

namespace {
using K = Biquad::Kind;

// Tonics (Hz) the tracks sit on.
constexpr double D3 = 146.83, E3 = 164.81, C3 = 130.81, G2 = 98.0, A2 = 110.0, F3 = 174.61;

struct Theme {
    const Mode& mode;
    double tonic;
    const Meter& meter;
    double step;  // seconds per sixteenth
    int bars;     // a multiple of 8
    Lead lead;
    Lead answer;             // the instrument that takes the second section's melody
    double energy;           // 0 stately .. 1 driving
    std::vector<int> shape;  // the santur's arpeggio, in degrees
};

// A level theme in sections of eight bars: the lead states its tune (A A' B A''), the answer
// replies over fuller drums, and the lead returns higher; the last bar comes to rest on the
// tonic, so the loop runs straight back into the opening.
Stereo theme(const Theme& th, Rng& rng) {
    Score sc(th.mode, th.tonic, th.meter, th.step, th.bars);
    const double density = 0.25 + 0.55 * th.energy;
    const Phrase a = compose_phrase(rng, th.meter, 2, density, 0, 8, 2, 4);
    const Phrase a2 = vary_ending(rng, th.meter, a, 2, density, 0, 8, 0);
    const Phrase b = compose_phrase(rng, th.meter, 2, density, 2, 10, 5, 4);
    const Phrase c = compose_phrase(rng, th.meter, 2, density + 0.1, 0, 7, 4, 2);
    const Phrase c2 = vary_ending(rng, th.meter, c, 2, density, 0, 7, 0);
    const Phrase d = compose_phrase(rng, th.meter, 2, density + 0.15, 3, 11, 7, 4);
    const int sections = th.bars / 8;
    const int lead_oct = th.lead == Lead::NEY ? 2 : 1;
    const int answer_oct = th.answer == Lead::NEY || th.answer == Lead::SANTUR ? 2 : 1;
    const std::vector<int> roots_a = {0, 0, -2, 0}, roots_b = {3, 3, -1, 0};

    sc.drone(0, th.bars, 0, 0.55, rng);
    for (int s = 0; s < sections; ++s) {
        const int b0 = s * 8;
        const bool answer = s % 2 == 1;
        const bool last = s + 1 == sections;
        if (!answer) {
            sc.play(a, b0, th.lead, lead_oct, 1.0, -0.05, rng);
            sc.play(a2, b0 + 2, th.lead, lead_oct, 1.0, -0.05, rng);
            sc.play(s == 0 ? b : d, b0 + 4, th.lead, lead_oct, 1.0, -0.05, rng);
            sc.play(a2, b0 + 6, th.lead, lead_oct, 1.0, -0.05, rng);
        } else {
            sc.play(c, b0, th.answer, answer_oct, 0.9, 0.1, rng);
            sc.play(c2, b0 + 2, th.answer, answer_oct, 0.9, 0.1, rng);
            sc.play(b, b0 + 4, th.answer, answer_oct, 0.9, 0.1, rng);
            sc.play(a2, b0 + 6, th.lead, lead_oct, 0.8, -0.05, rng);
        }
        // The santur keeps time under the tune, its figure opening out in the answer.
        std::vector<int> shape = th.shape;
        if (answer)
            for (int& x : shape) x += (x % 7 == 0) ? 2 : 0;
        sc.arpeggio(shape, b0, b0 + 8, 1, 0.35 + 0.1 * th.energy, 0.4, rng);
        if (th.energy > 0.3 || s > 0) sc.bass(answer ? roots_b : roots_a, b0, b0 + 8, 0.55, rng);
        const char* pat = th.energy < 0.35 || (s == 0 && th.energy < 0.7) ? th.meter.calm : th.meter.driving;
        sc.drums(pat, b0, b0 + 8, 1, 0.7, 0.25, rng);
        if (th.energy >= 0.35 || s > 0) sc.drums(th.meter.calm, b0, b0 + 8, 0, 0.6, -0.25, rng);
        if (last) sc.drums("r", b0 + 7, b0 + 8, 0, 0.5, -0.25, rng);  // a roll of the daf's rings back into the top
    }
    return sc.finish(0.82, 0.5, true);
}

// Three stems of the first mission's bed, written on one grid so that they run in step:
// the same mode, tonic, meter, tempo and bar count, so the same length to the sample.
Score m1_score() { return Score(SEGAH, E3, SEVEN_EIGHT, 0.085, 32); }
const std::vector<int> M1_ROOTS = {0, 0, -1, 0, 3, 3, -1, 0};

Stereo m1_base(Rng& rng) {
    Score sc = m1_score();
    Rng tune(0x5E6A);  // the tune is shared: the cold stem answers the same phrases
    const Phrase a = compose_phrase(tune, SEVEN_EIGHT, 2, 0.6, 0, 8, 2, 4);
    const Phrase a2 = vary_ending(tune, SEVEN_EIGHT, a, 2, 0.6, 0, 8, 0);
    const Phrase b = compose_phrase(tune, SEVEN_EIGHT, 2, 0.7, 2, 10, 5, 4);
    const Phrase c = compose_phrase(tune, SEVEN_EIGHT, 2, 0.6, 0, 7, 4, 0);
    sc.drone(0, 32, 0, 0.5, rng);
    for (int s = 0; s < 4; ++s) {
        const int b0 = s * 8;
        const Lead lead = s == 2 ? Lead::SANTUR : Lead::TAR;
        const int oct = lead == Lead::SANTUR ? 2 : 1;
        sc.play(a, b0, lead, oct, 1.0, -0.05, rng);
        sc.play(a2, b0 + 2, lead, oct, 1.0, -0.05, rng);
        sc.play(s % 2 ? c : b, b0 + 4, lead, oct, 1.0, -0.05, rng);
        sc.play(a2, b0 + 6, lead, oct, 1.0, -0.05, rng);
        sc.arpeggio({0, 4, 2, 4, 7, 4, 2}, b0, b0 + 8, 1, 0.35, 0.4, rng);
        sc.bass(M1_ROOTS, b0, b0 + 8, 0.5, rng);
        sc.drums(SEVEN_EIGHT.calm, b0, b0 + 8, 1, 0.6, 0.25, rng);
    }
    return sc.finish(0.8, 0.45, true);
}

Stereo m1_intense(Rng& rng) {
    // Only what a fight adds over the base: war drums, a driving low riff, horn blasts.
    Score sc = m1_score();
    const std::vector<int> riff = {0, 0, 1, 0, -1, 0, 2, 0, 1, 0, -1, -2, 0, 0};
    for (int bar = 0; bar < 32; ++bar) {
        const int root = M1_ROOTS[bar % M1_ROOTS.size()];
        for (int s = 0; s < 14; s += 2) {
            const int deg = root + riff[(s + (bar % 2) * 7) % riff.size()] - 7;
            sc.put(sc.at(bar, s), tar(sc.hz(deg), 2 * sc.step(), s == 0 ? 1.0 : 0.8, rng), 0.6, -0.35);
        }
        if (bar % 4 == 0) sc.put(sc.at(bar), karnay(sc.hz(root), sc.bar_seconds() * 1.5, 0.9, rng), 0.6, 0.15);
    }
    sc.drums(SEVEN_EIGHT.heavy, 0, 32, 1, 0.8, 0.3, rng);
    sc.drums(SEVEN_EIGHT.driving, 0, 32, 0, 0.7, -0.3, rng);
    sc.drums("D.......D.....", 0, 32, 2, 0.9, 0.0, rng);
    return sc.finish(0.75, 0.35, true);
}

Stereo m1_cold(Rng& rng) {
    // The cold side: the same grid emptied out. A low drone, the tune's bones on a far ney,
    // a setar's tremolo now and then, and a slow heartbeat on the daf.
    Score sc = m1_score();
    Rng tune(0x5E6A);
    const Phrase a = compose_phrase(tune, SEVEN_EIGHT, 2, 0.6, 0, 8, 2, 4);
    sc.drone(0, 32, -1, 0.7, rng);
    sc.drone(0, 32, 0, 0.25, rng);
    for (int s = 0; s < 4; ++s) {
        const int b0 = s * 8;
        // Only the long notes of the tune survive, stretched across the bar.
        for (size_t i = 0; i < a.size(); i += 2) {
            const Note& n = a[i];
            const int bar = b0 + (s % 2) * 4 + n.start / 14;
            sc.put(sc.at(bar, n.start % 14), ney(sc.hz(n.degree + 7), sc.bar_seconds() * 0.9, 0.7, rng), 0.7, 0.2);
        }
        sc.put(sc.at(b0 + 6), setar(sc.hz(s % 2 ? 4 : 2), sc.bar_seconds() * 1.5, 0.6, rng), 0.45, -0.4);
        sc.drums("D.............", b0, b0 + 8, 0, 0.45, 0.0, rng);
    }
    Mono wind = noise(sc.length() + 6.0, rng, [](double t) { return 0.05 * (0.6 + 0.4 * std::sin(TAU * 0.09 * t)); });
    filter_swept(
        wind, K::BANDPASS, [](double t) { return 500 + 250 * std::sin(TAU * 0.13 * t); }, 3.0);
    sc.put(0.0, wind, 1.0, 0.0);
    return sc.finish(0.88, 0.6, true);
}

Stereo title_theme(Rng& rng) {
    // Stately: a ney over santur and drone in Shur, horns greeting each section.
    Theme th{SHUR, D3, SIX_EIGHT, 0.14, 24, Lead::NEY, Lead::SANTUR, 0.2, {0, 4, 7, 4, 2, 4}};
    Stereo s = theme(th, rng);
    Score horns(SHUR, D3, SIX_EIGHT, 0.14, 24);
    for (int sec = 0; sec < 3; ++sec) {
        const int b0 = sec * 8;
        horns.put(horns.at(b0), karnay(horns.hz(0), horns.bar_seconds() * 1.8, 0.8, rng), 0.5, -0.2);
        horns.put(horns.at(b0 + 2), karnay(horns.hz(4), horns.bar_seconds() * 1.8, 0.7, rng), 0.45, 0.2);
    }
    const Stereo h = horns.finish(0.85, 0.6, true);
    for (size_t i = 0; i < s.size(); ++i) {
        s.left[i] += h.left[i];
        s.right[i] += h.right[i];
    }
    return s;
}

Stereo m1_boss(Rng& rng) {
    // The warden: Chahargah in a heavy 4/4, war drum and low tar riff, horns grinding on the koron second.
    Score sc(CHAHARGAH, A2, FOUR_FOUR, 0.09, 24);
    const std::vector<int> riff = {0, 0, 1, 0, 0, 0, -1, 0, 0, 0, 1, 2, 1, 0, -1, -3};
    for (int bar = 0; bar < 24; ++bar) {
        const int lift = (bar / 4) % 2 ? 3 : 0;
        for (int s = 0; s < 16; ++s) {
            if (s % 2 && s % 4 != 3) continue;
            sc.put(sc.at(bar, s), tar(sc.hz(lift + riff[s] - 7), 2 * sc.step(), s % 4 == 0 ? 1.0 : 0.75, rng), 0.8,
                   -0.3);
        }
        if (bar % 2 == 0) {
            sc.put(sc.at(bar), karnay(sc.hz(lift), sc.bar_seconds() * 0.9, 1.0, rng), 0.55, 0.2);
            sc.put(sc.at(bar), karnay(sc.hz(lift + 1), sc.bar_seconds() * 0.9, 0.7, rng), 0.4, -0.2);
        }
    }
    const Phrase a = compose_phrase(rng, FOUR_FOUR, 2, 0.7, 0, 8, 4, 0);
    const Phrase b = compose_phrase(rng, FOUR_FOUR, 2, 0.8, 2, 10, 7, 4);
    for (int bar = 8; bar < 24; bar += 4) {
        sc.play(bar < 16 ? a : b, bar, Lead::SORNA, 1, 0.8, 0.05, rng);
        sc.play(vary_ending(rng, FOUR_FOUR, a, 2, 0.7, 0, 8, 0), bar + 2, Lead::SORNA, 1, 0.8, 0.05, rng);
    }
    sc.drone(0, 24, -1, 0.6, rng);
    sc.drums("D.....D.D.......", 0, 24, 2, 1.0, 0.0, rng);
    sc.drums(FOUR_FOUR.heavy, 0, 24, 1, 0.8, 0.3, rng);
    sc.drums(FOUR_FOUR.driving, 8, 24, 0, 0.7, -0.3, rng);
    return sc.finish(0.78, 0.35, true);
}

Stereo sting_danger(Rng& rng) {
    Score sc(SEGAH, E3, FOUR_FOUR, 0.1, 1);
    sc.put(0.0, tombak(Stroke::ROLL, 0.7, rng), 0.8, 0.2);
    sc.put(0.35, tombak(Stroke::ROLL, 0.9, rng), 0.9, 0.2);
    sc.put(0.8, dohol(1.0, rng), 1.0, 0.0);
    sc.put(0.8, daf(Stroke::TAK, 1.0, rng), 0.8, -0.2);
    sc.put(0.8, karnay(sc.hz(-7), 1.2, 1.0, rng), 0.7, -0.15);
    sc.put(0.8, karnay(sc.hz(-6), 1.2, 0.9, rng), 0.6, 0.15);
    sc.put(0.8, santur(sc.hz(8), 0.8, 0.8, rng), 0.5, 0.4);
    return sc.finish(0.8, 0.45, false, 1.0);
}

Stereo fanfare_win(Rng& rng) {
    // Victory: horns and shawm climb Chahargah to the octave over a rolling daf.
    Score sc(CHAHARGAH, D3, FOUR_FOUR, 0.1, 3);
    const int line[] = {0, 2, 4, 4, 5, 4, 7};
    const int lens[] = {2, 2, 4, 2, 2, 4, 16};
    int pos = 0;
    for (int i = 0; i < 7; ++i) {
        const double t = pos * sc.step(), len = lens[i] * sc.step();
        sc.put(t, sorna(sc.hz(line[i] + 7), len, 1.0, rng), 0.7, 0.1);
        sc.put(t, karnay(sc.hz(line[i]), len, 0.9, rng), 0.6, -0.1);
        pos += lens[i];
    }
    const double end = pos * sc.step() - 16 * sc.step();
    sc.put(end, karnay(sc.hz(4), 1.6, 0.8, rng), 0.5, 0.3);
    for (int k = 0; k < 5; ++k) sc.put(end + 0.04 * k, santur(sc.hz(7 + 2 * k), 1.2, 0.8, rng), 0.4, 0.4);
    sc.drums("D.k.T.k.D.kkT.k.", 0, 1, 0, 0.8, -0.25, rng);
    sc.drums("r.......D.......", 1, 2, 0, 0.8, -0.25, rng);
    sc.put(end, dohol(1.0, rng), 0.9, 0.0);
    return sc.finish(0.82, 0.45, false, 2.0);
}

Stereo lament_lose(Rng& rng) {
    // The column spent: a ney sinking through Shur to its tonic over a dark drone.
    Score sc(SHUR, D3, SIX_EIGHT, 0.13, 3);
    const int line[] = {4, 3, 2, 1, 2, 1, 0};
    const double lens[] = {0.7, 0.5, 0.6, 0.9, 0.4, 0.5, 1.8};
    double t = 0.2;
    for (int i = 0; i < 7; ++i) {
        sc.put(t, ney(sc.hz(line[i] + 7), lens[i], 0.9, rng), 0.9, 0.0);
        t += lens[i];
    }
    sc.put(0.0, drone(sc.hz(-7), t + 1.0, 1.0, rng), 0.6, -0.2);
    sc.put(0.0, setar(sc.hz(0), 0.3, 0.8, rng), 0.5, 0.3);
    sc.put(t - 1.8, setar(sc.hz(-7), 1.0, 0.8, rng), 0.5, 0.3);
    sc.put(t - 1.8, daf(Stroke::DUM, 0.8, rng), 0.6, -0.2);
    return sc.finish(0.88, 0.6, false, t + 2.0 - sc.length());
}

Stereo sting_muster(Rng& rng) {
    Score sc(SHUR, D3, FOUR_FOUR, 0.1, 1);
    sc.put(0.0, karnay(sc.hz(4), 0.5, 1.0, rng), 0.8, -0.1);
    sc.put(0.55, karnay(sc.hz(7), 1.0, 1.0, rng), 0.8, 0.1);
    sc.put(0.0, daf(Stroke::DUM, 1.0, rng), 0.8, -0.2);
    sc.put(0.55, daf(Stroke::DUM, 1.0, rng), 0.8, -0.2);
    sc.put(0.55, dohol(1.0, rng), 0.8, 0.0);
    return sc.finish(0.82, 0.45, false, 0.8);
}

Stereo muster_call(Rng& rng) {
    // The muster: a leader's call and the ranks' answer in Shur, over a daf that quickens.
    Score sc(SHUR, A2, SIX_EIGHT, 0.12, 24);  // 24 bars of 1.44 s: the length of the muster
    const Phrase call = compose_phrase(rng, SIX_EIGHT, 2, 0.35, 0, 6, 0, 4);
    const Phrase answer = vary_ending(rng, SIX_EIGHT, call, 2, 0.35, 0, 6, 0);
    for (int bar = 0; bar < 24; bar += 4) {
        const int vowel_call = (bar / 4) % 2 ? 1 : 0;
        for (const Note& n : call)
            sc.put(sc.at(bar, n.start), chant(sc.hz(n.degree + 7), n.length * sc.step(), 0.7, vowel_call, rng), 0.8,
                   -0.15);
        for (const Note& n : answer) {
            const double t = sc.at(bar + 2, n.start), len = n.length * sc.step();
            sc.put(t, chant(sc.hz(n.degree), len, 1.0, 0, rng), 0.9, 0.15);
            sc.put(t, chant(sc.hz(n.degree + 7), len, 0.8, 3, rng), 0.6, -0.1);
        }
    }
    sc.drone(0, 24, 0, 0.4, rng);
    sc.drums("D...........", 0, 8, 0, 0.8, -0.2, rng);
    sc.drums(SIX_EIGHT.calm, 8, 16, 0, 0.8, -0.2, rng);
    sc.drums(SIX_EIGHT.driving, 16, 24, 0, 0.8, -0.2, rng);
    sc.drums(SIX_EIGHT.calm, 16, 24, 1, 0.6, 0.25, rng);
    for (int bar = 8; bar < 24; bar += 8) sc.put(sc.at(bar), karnay(sc.hz(0), 2.0, 0.8, rng), 0.5, 0.0);
    return sc.finish(0.85, 0.55, false, 2.5);
}

Stereo wind(double seconds, double centre, double spread, double level, Rng& rng) {
    // Two bands of noise drifting apart, gusting slowly; cross-faded into a loop by the caller.
    Stereo out(static_cast<size_t>(to_samples(seconds)));
    for (int side = 0; side < 2; ++side) {
        const double r1 = rng.range(0.05, 0.09), r2 = rng.range(0.13, 0.2), ph = rng.range(0, TAU);
        Mono w = noise(seconds, rng, [=](double t) {
            return level * (0.55 + 0.3 * std::sin(TAU * r1 * t + ph) + 0.15 * std::sin(TAU * r2 * t));
        });
        filter_swept(
            w, K::BANDPASS, [=](double t) { return centre * (1.0 + spread * std::sin(TAU * r1 * 0.7 * t + ph)); }, 1.5);
        Mono low = noise(seconds, rng, [=](double) { return level * 0.5; });
        filter(low, K::LOWPASS, centre * 0.3, 0.7);
        mix_into(w, low, 0);
        (side ? out.right : out.left) = w;
    }
    return out;
}

constexpr double AMBIENCE_SECONDS = 24.0;

Stereo wind_gold(Rng& rng) {
    // Warm desert wind with sand hissing over the dunes.
    Stereo s = wind(AMBIENCE_SECONDS + 2.0, 900, 0.5, 0.4, rng);
    for (Mono* ch : {&s.left, &s.right}) {
        Mono sand =
            noise(AMBIENCE_SECONDS + 2.0, rng, [](double t) { return 0.03 * (0.6 + 0.4 * std::sin(TAU * 0.11 * t)); });
        filter(sand, K::HIGHPASS, 5000, 0.7);
        mix_into(*ch, sand, 0);
    }
    crossfade_loop(s, static_cast<size_t>(to_samples(AMBIENCE_SECONDS)));
    return s;
}

Stereo ash_cold(Rng& rng) {
    // Bleak: a low moaning wind, a far rumble and the odd ember ticking as it cools.
    const double len = AMBIENCE_SECONDS + 2.0;
    Stereo s = wind(len, 350, 0.35, 0.5, rng);
    for (int side = 0; side < 2; ++side) {
        Mono& ch = side ? s.right : s.left;
        Mono moan = noise(len, rng, [](double t) { return 0.25 * (0.5 + 0.5 * std::sin(TAU * 0.07 * t)); });
        filter_swept(
            moan, K::BANDPASS, [=](double t) { return 220 + 60 * std::sin(TAU * 0.05 * t + side); }, 12.0);
        mix_into(ch, moan, 0);
        Mono deep = rumble(len, rng, [](double) { return 0.5; });
        filter(deep, K::LOWPASS, 90, 0.7);
        mix_into(ch, deep, 0);
        for (int i = 0; i < 18; ++i) {
            Mono tick = noise(0.02, rng, [](double t) { return env_perc(t, 0.0003, 0.015); });
            filter(tick, K::BANDPASS, rng.range(2000, 4500), 3.0);
            mix_into(ch, tick, to_samples(rng.range(0.0, len - 0.05)), rng.range(0.1, 0.3));
        }
    }
    crossfade_loop(s, static_cast<size_t>(to_samples(AMBIENCE_SECONDS)));
    return s;
}

// The twelve level themes: each its own mode, meter, tempo and lead.
#define LEVEL(NAME, ...) \
    Stereo NAME(Rng& rng) { return theme(Theme{__VA_ARGS__}, rng); }
LEVEL(n01, SHUR, D3, SIX_EIGHT, 0.11, 24, Lead::TAR, Lead::NEY, 0.55, {0, 4, 7, 4, 2, 4})
LEVEL(n02, SEGAH, E3, SEVEN_EIGHT, 0.085, 32, Lead::SANTUR, Lead::TAR, 0.6, {0, 2, 4, 2, 7, 4, 2})
LEVEL(n03, CHAHARGAH, C3, FOUR_FOUR, 0.095, 24, Lead::TAR, Lead::SORNA, 0.7, {0, 4, 2, 4, 7, 4, 2, 4})
LEVEL(n04, HOMAYUN, G2, SIX_EIGHT, 0.115, 24, Lead::NEY, Lead::SETAR, 0.4, {0, 4, 7, 5, 4, 2})
LEVEL(n05, SHUR, A2, SEVEN_EIGHT, 0.08, 32, Lead::SETAR, Lead::SANTUR, 0.65, {0, 2, 4, 7, 4, 2, 1})
LEVEL(n06, SEGAH, D3, FOUR_FOUR, 0.1, 24, Lead::TAR, Lead::NEY, 0.6, {0, 4, 7, 4, 2, 4, 5, 4})
LEVEL(n07, CHAHARGAH, E3, SIX_EIGHT, 0.105, 24, Lead::SANTUR, Lead::TAR, 0.55, {0, 2, 4, 7, 4, 2})
LEVEL(n08, HOMAYUN, C3, SEVEN_EIGHT, 0.085, 32, Lead::TAR, Lead::SORNA, 0.75, {0, 4, 2, 4, 0, 4, 5})
LEVEL(n09, SHUR, F3, FOUR_FOUR, 0.09, 24, Lead::SORNA, Lead::TAR, 0.8, {0, 4, 7, 4, 0, 4, 7, 9})
LEVEL(n10, SEGAH, G2, SIX_EIGHT, 0.11, 24, Lead::SETAR, Lead::NEY, 0.45, {0, 2, 4, 2, 0, 4})
LEVEL(n11, CHAHARGAH, A2, SEVEN_EIGHT, 0.08, 32, Lead::TAR, Lead::SANTUR, 0.8, {0, 4, 7, 4, 2, 1, 2})
LEVEL(n12, HOMAYUN, D3, FOUR_FOUR, 0.088, 24, Lead::KARNAY, Lead::TAR, 0.9, {0, 4, 7, 4, 1, 4, 7, 4})
#undef LEVEL
}  // namespace

const std::vector<TrackRecipe>& track_recipes() {
    static const std::vector<TrackRecipe> RECIPES = {
        {"sting_danger.ogg", false, -15.0, 0.3f, sting_danger},
        {"fanfare_win.ogg", false, -15.0, 0.3f, fanfare_win},
        {"lament_lose.ogg", false, -17.0, 0.3f, lament_lose},
        {"sting_muster.ogg", false, -15.0, 0.3f, sting_muster},
        {"wind_gold.ogg", true, -26.0, 0.1f, wind_gold},
        {"ash_cold.ogg", true, -26.0, 0.1f, ash_cold},
        {"muster_call.ogg", false, -16.0, 0.25f, muster_call},
        {"n01_theme.ogg", true, -16.0, 0.25f, n01},
        {"n02_theme.ogg", true, -16.0, 0.25f, n02},
        {"n03_theme.ogg", true, -16.0, 0.25f, n03},
        {"n04_theme.ogg", true, -16.0, 0.25f, n04},
        {"n05_theme.ogg", true, -16.0, 0.25f, n05},
        {"n06_theme.ogg", true, -16.0, 0.25f, n06},
        {"n07_theme.ogg", true, -16.0, 0.25f, n07},
        {"n08_theme.ogg", true, -16.0, 0.25f, n08},
        {"n09_theme.ogg", true, -16.0, 0.25f, n09},
        {"n10_theme.ogg", true, -16.0, 0.25f, n10},
        {"n11_theme.ogg", true, -16.0, 0.25f, n11},
        {"n12_theme.ogg", true, -16.0, 0.25f, n12},
        {"m1_theme.ogg", true, -16.0, 0.25f, m1_base},
        {"m1_theme_intense.ogg", true, -18.0, 0.25f, m1_intense},
        {"m1_theme_cold.ogg", true, -18.0, 0.25f, m1_cold},
        {"m1_boss.ogg", true, -15.0, 0.25f, m1_boss},
        {"title_theme.ogg", true, -16.0, 0.25f, title_theme},
    };
    return RECIPES;
}

}  // namespace synth
