/*
 * Composes phrases by a random walk over the degrees of a mode and renders them, with drums, drone
 * and bass, into one stereo buffer. Phrases hold time in steps and pitch in degrees; Score turns
 * these into seconds and hertz when it plays them. Its parts are all mixed into the same buffer,
 * and finish applies the closing effects to a copy. The random generator is shared by the calls,
 * so adding or removing one draw changes what is drawn afterwards.
 */
#include "composer.hpp"

#include <algorithm>
#include <cmath>

#include "instruments.hpp"

namespace synth {

// Cents above the tonic for the seven degrees of one octave; degree_hz adds the octaves. Steps of
// 150 cents are three quarters of a tone, so these modes do not fit a piano's semitones.
const Mode SHUR = {"Shur", {0, 150, 300, 500, 700, 800, 1000}};
const Mode SEGAH = {"Segah", {0, 150, 350, 550, 700, 850, 1050}};
const Mode CHAHARGAH = {"Chahargah", {0, 150, 400, 500, 700, 850, 1100}};
const Mode HOMAYUN = {"Homayun", {0, 150, 400, 500, 700, 800, 1000}};

// 6/8 in two groups of three eighths, 7/8 as 2+2+3, 4/4 in four beats.
const Meter SIX_EIGHT = {
    "6/8",          12,
    {0, 6},         {{4, 2, 4, 2}, {6, 6}, {2, 2, 2, 6}, {4, 2, 2, 2, 2}, {12}, {6, 4, 2}, {2, 2, 2, 2, 2, 2}},
    "D.....T...k.", "D.k.T.D.kkT.",
    "D.kDT.D.kDTk"};
// A step is a sixteenth, 14 to this bar. The groups are the steps where the beats start, so 0, 4,
// 8 gives lengths 4, 4 and 6. Each cell must add up to the bar, as 2+2+4+6 does, because fill_bar
// places notes by adding lengths and never checks the total.
const Meter SEVEN_EIGHT = {
    "7/8",
    14,
    {0, 4, 8},
    {{4, 4, 6}, {2, 2, 4, 6}, {4, 4, 2, 2, 2}, {8, 6}, {14}, {2, 2, 2, 2, 2, 2, 2}, {4, 2, 2, 6}},
    "D...T...D...k.",
    "D.k.T.k.D.kTk.",
    "D.kkT.kDD.kTkT"};
const Meter FOUR_FOUR = {"4/4",
                         16,
                         {0, 4, 8, 12},
                         {{4, 4, 4, 4}, {6, 2, 8}, {2, 2, 4, 8}, {4, 2, 2, 4, 4}, {8, 8}, {16}, {2, 2, 2, 2, 4, 4}},
                         "D.......T.......",
                         "D..kT.k.D.kkT.k.",
                         "D.kDT.kDD.kDTkrk"};

double degree_hz(const Mode& mode, double tonic_hz, int degree) {
    // Division rounds down, not toward zero, so d stays in 0..6 for negative degrees too: degree
    // -1 gives oct -1 and d 6, the seventh degree an octave lower.
    const int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int d = degree - oct * 7;
    return tonic_hz * cents_to_ratio(mode.cents[d] + 1200.0 * oct);
}

namespace {
// Busy cells have more notes; `density` leans the choice toward them.
const std::vector<int>& pick_cell(Rng& rng, const Meter& m, double density) {
    std::vector<size_t> order(m.cells.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m.cells[a].size() < m.cells[b].size(); });
    // The cap of 0.999 keeps the index below the cell count. With seven cells and density 0.5, x
    // lies between 0.15 and 0.85, which picks from positions 1 to 5 of the sorted order.
    const double x = std::clamp(density + rng.range(-0.35, 0.35), 0.0, 0.999);
    return m.cells[order[static_cast<size_t>(x * order.size())]];
}

// The steps add up to zero, so by themselves they favour no direction. A pull replaces the drawn
// step with one degree toward pull_to, or none when already there. The 11 must stay equal to the
// length of STEPS.
int walk(Rng& rng, int cur, int lo, int hi, int pull_to, double pull) {
    static const int STEPS[] = {-2, -1, -1, -1, 0, 1, 1, 1, 2, 3, -3};
    int next = cur + STEPS[rng.below(11)];
    if (rng.chance(pull)) next = cur + (pull_to > cur ? 1 : pull_to < cur ? -1 : 0);
    return std::clamp(next, lo, hi);
}

// Carries cur on from bar to bar. In the last bar the final note is `to` and the one before it a
// neighbour; a one-note cell has only the final note. Other bars lean gently toward a degree just
// above the middle of the range, such as 4 for 0..7.
void fill_bar(Rng& rng, const Meter& m, Phrase& out, int bar, double density, int lo, int hi, int& cur, int to,
              bool last) {
    const std::vector<int>& cell = pick_cell(rng, m, density);
    int pos = bar * m.steps;
    for (size_t i = 0; i < cell.size(); ++i) {
        const bool final_note = last && i + 1 == cell.size();
        const bool approach = last && i + 2 == cell.size();
        if (final_note)
            cur = to;
        else if (approach)
            cur = std::clamp(to + (rng.chance(0.5) ? 1 : -1), lo, hi);
        else
            cur = walk(rng, cur, lo, hi, last ? to : (lo + hi) / 2 + 1, last ? 0.5 : 0.2);
        out.push_back({pos, cell[i], cur});
        pos += cell[i];
    }
}
}  // namespace

Phrase compose_phrase(Rng& rng, const Meter& meter, int bars, double density, int lo, int hi, int from, int to) {
    Phrase p;
    int cur = from;
    for (int b = 0; b < bars; ++b) fill_bar(rng, meter, p, b, density, lo, hi, cur, to, b + 1 == bars);
    return p;
}

// Keeps every note that starts before the last bar and composes that bar anew, going on from the
// last kept degree. With one bar nothing is kept and the walk starts from `to`.
Phrase vary_ending(Rng& rng, const Meter& meter, const Phrase& p, int bars, double density, int lo, int hi, int to) {
    Phrase out;
    const int cut = (bars - 1) * meter.steps;
    int cur = to;
    for (const Note& n : p)
        if (n.start < cut) {
            out.push_back(n);
            cur = n.degree;
        }
    fill_bar(rng, meter, out, bars - 1, density, lo, hi, cur, to, true);
    return out;
}

Mono lead_note(Lead lead, double freq, double length, double vel, Rng& rng) {
    switch (lead) {
        case Lead::TAR:
            return tar(freq, length, vel, rng);
        case Lead::SETAR:
            return setar(freq, length, vel, rng);
        case Lead::SANTUR:
            return santur(freq, length, vel, rng);
        case Lead::NEY:
            return ney(freq, length, vel, rng);
        case Lead::SORNA:
            return sorna(freq, length, vel, rng);
        case Lead::KARNAY:
            return karnay(freq, length, vel, rng);
    }
    return {};
}

// The six extra seconds hold notes that ring past the last bar, until finish folds them into the
// loop or trims them.
Score::Score(const Mode& mode, double tonic_hz, const Meter& meter, double step_seconds, int bars)
    : _mode(mode), _tonic(tonic_hz), _meter(meter), _step(step_seconds), _bars(bars),
      _buf(static_cast<size_t>(to_samples(length() + 6.0))) {}

void Score::put(double t, const Mono& sound, double gain, double pan) {
    mix_into(_buf, sound, to_samples(t), gain, pan);
}

void Score::play(const Phrase& p, int bar, Lead lead, int octave, double gain, double pan, Rng& rng) {
    const bool blown = lead == Lead::NEY || lead == Lead::SORNA || lead == Lead::KARNAY;
    for (const Note& n : p) {
        const double t = at(bar) + n.start * _step;
        // Blown notes are held nearly to the next; plucked ones ring as written.
        const double len = n.length * _step * (blown ? 0.92 : 1.0);
        const bool downbeat = n.start % _meter.steps == 0;
        const double vel = (downbeat ? 1.0 : 0.82) * rng.range(0.92, 1.05);
        const double f = hz(n.degree + 7 * octave);
        // The length is tested before the draw, so short and plucked notes use up no random number
        // here.
        if (blown && n.length >= 4 && rng.chance(0.35)) {
            // A grace note from the degree above, the ney player's flick into a long note.
            put(t - 0.06, lead_note(lead, hz(n.degree + 1 + 7 * octave), 0.05, vel * 0.6, rng), gain, pan);
        }
        put(t, lead_note(lead, f, len, vel, rng), gain, pan);
    }
}

// Plays bars from `from` up to but not including `to`. A pattern longer than the bar is cut at its
// end, and a shorter one leaves the rest silent.
void Score::drums(const char* pattern, int from, int to, int drum, double gain, double pan, Rng& rng) {
    const int n = static_cast<int>(std::char_traits<char>::length(pattern));
    for (int bar = from; bar < to; ++bar)
        for (int s = 0; s < n && s < _meter.steps; ++s) {
            const char c = pattern[s];
            if (c == '.') continue;
            const Stroke stroke = c == 'D' ? Stroke::DUM
                : c == 'T'                 ? Stroke::TAK
                : c == 'r'                 ? Stroke::ROLL
                                           : Stroke::KA;
            const double vel = (s == 0 ? 1.0 : 0.85) * rng.range(0.88, 1.0);
            // Humanised by a few milliseconds.
            const double t = at(bar, s) + rng.range(-0.004, 0.004);
            // Drum 2 sounds only the "D" strokes; 0 is the daf and any other number the tombak.
            // The clamp to zero matters for the first stroke of bar 0, which the jitter could
            // place before the buffer's start.
            if (drum == 2) {
                if (stroke == Stroke::DUM) put(std::max(0.0, t), dohol(vel, rng), gain, pan);
            } else {
                put(std::max(0.0, t), drum == 0 ? daf(stroke, vel, rng) : tombak(stroke, vel, rng), gain, pan);
            }
        }
}

// k runs on across bar lines, so a shape of 4 in 7/8, with seven notes a bar, starts the second
// bar on its last entry. The shape must not be empty.
void Score::arpeggio(const std::vector<int>& shape, int from, int to, int octave, double gain, double pan, Rng& rng) {
    int k = 0;
    for (int bar = from; bar < to; ++bar)
        for (int s = 0; s < _meter.steps; s += 2, ++k) {
            const int deg = shape[k % shape.size()] + 7 * octave;
            const double vel = (s == 0 ? 1.0 : 0.7) * rng.range(0.9, 1.0);
            put(at(bar, s), santur(hz(deg), 2 * _step, vel, rng), gain, pan + rng.range(-0.05, 0.05));
        }
}

void Score::drone(int from, int to, int octave, double gain, Rng& rng) {
    const double len = at(to) - at(from);
    // The tonic and the fifth degree sound on opposite sides, each held half a second past `to` to
    // overlap what follows. The `synth::` is needed because plain `drone` would name this method.
    put(at(from), synth::drone(hz(7 * octave), len + 0.5, 1.0, rng), gain, -0.3);
    put(at(from), synth::drone(hz(4 + 7 * octave), len + 0.5, 0.7, rng), gain, 0.3);
}

void Score::bass(const std::vector<int>& roots, int from, int to, double gain, Rng& rng) {
    for (int bar = from; bar < to; ++bar) {
        const int root = roots[(bar - from) % roots.size()];
        for (size_t g = 0; g < _meter.groups.size(); ++g) {
            const int start = _meter.groups[g];
            // A note lasts until the next group starts, or to the end of the bar for the last
            // group.
            const int end = g + 1 < _meter.groups.size() ? _meter.groups[g + 1] : _meter.steps;
            put(at(bar, start), tar(hz(root - 7), (end - start) * _step, g == 0 ? 1.0 : 0.75, rng), gain, -0.2);
        }
    }
}

// Reverb comes before the fold or cut so that its tail is treated along with the notes. Without
// looping, the fade takes the last 80% of the tail: a tail of 2 seconds fades over 1.6, leaving
// the bars themselves at full level.
Stereo Score::finish(double room, double wet, bool loops, double tail) {
    Stereo out = _buf;
    filter(out.left, Biquad::Kind::HIGHPASS, 30.0, 0.7);
    filter(out.right, Biquad::Kind::HIGHPASS, 30.0, 0.7);
    reverb(out, room, 0.45, wet);
    if (loops) {
        fold_loop(out, static_cast<size_t>(to_samples(length())));
    } else {
        out.resize(static_cast<size_t>(to_samples(length() + tail)));
        fade_edges(out.left, 0.0, tail * 0.8);
        fade_edges(out.right, 0.0, tail * 0.8);
    }
    return out;
}

}  // namespace synth
