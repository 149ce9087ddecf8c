#pragma once
// A small sequencer for the game's music: the Persian modes, meters counted in sixteenths,
// melodies grown from rhythm cells and a walk over the mode, drum patterns, and a score
// that places notes in stereo and closes into a loop.
#include <string>
#include <vector>

#include "dsp.hpp"

namespace synth {

// A mode of the dastgah tradition: seven degrees in cents above the tonic (koron = about
// a quarter tone flat, so a "second" of 150 cents).
struct Mode {
    const char* name;
    double cents[7];
};
extern const Mode SHUR, SEGAH, CHAHARGAH, HOMAYUN;

// Hz of a degree (any integer: 7 is the octave, -1 the seventh below).
double degree_hz(const Mode& mode, double tonic_hz, int degree);

// A meter on the sixteenth grid, with the onsets of its beat groups and drum patterns:
// one character per sixteenth, D dum, T tak, k ka, r roll, . rest.
struct Meter {
    const char* name;
    int steps;                            // sixteenths per bar: 12 (6/8), 14 (7/8), 16 (4/4)
    std::vector<int> groups;              // where each beat group starts
    std::vector<std::vector<int>> cells;  // rhythm cells: durations in sixteenths that fill a bar
    const char* calm;
    const char* driving;
    const char* heavy;
};
extern const Meter SIX_EIGHT, SEVEN_EIGHT, FOUR_FOUR;

struct Note {
    int start;   // sixteenths from the phrase's start
    int length;  // sixteenths
    int degree;
};
using Phrase = std::vector<Note>;

// A phrase of `bars` bars: cells chosen by `density` (0 sparse .. 1 busy), a walk between
// degrees lo and hi starting near `from` and coming to rest on `to`.
Phrase compose_phrase(Rng& rng, const Meter& meter, int bars, double density, int lo, int hi, int from, int to);
// The same phrase with its last bar written anew to come to rest on `to`.
Phrase vary_ending(Rng& rng, const Meter& meter, const Phrase& p, int bars, double density, int lo, int hi, int to);

enum class Lead { TAR, SETAR, SANTUR, NEY, SORNA, KARNAY };

// A piece being written: a stereo buffer with room for the last notes and the reverb to ring.
class Score {
public:
    Score(const Mode& mode, double tonic_hz, const Meter& meter, double step_seconds, int bars);

    const Mode& mode() const { return _mode; }
    const Meter& meter() const { return _meter; }
    int bars() const { return _bars; }
    double step() const { return _step; }
    double bar_seconds() const { return _step * _meter.steps; }
    double length() const { return bar_seconds() * _bars; }
    double hz(int degree) const { return degree_hz(_mode, _tonic, degree); }
    double at(int bar, int sixteenth = 0) const { return (bar * _meter.steps + sixteenth) * _step; }

    void put(double t, const Mono& sound, double gain, double pan);
    // A phrase on a lead instrument from `bar`, `octave` octaves above the tonic.
    void play(const Phrase& p, int bar, Lead lead, int octave, double gain, double pan, Rng& rng);
    // A drum pattern over bars [from, to); `drum` 0 daf, 1 tombak, 2 dohol (its D strokes only).
    void drums(const char* pattern, int from, int to, int drum, double gain, double pan, Rng& rng);
    // Santur arpeggio on eighths over [from, to): `shape` degrees cycled over the bar.
    void arpeggio(const std::vector<int>& shape, int from, int to, int octave, double gain, double pan, Rng& rng);
    // A drone on the tonic and fifth over [from, to).
    void drone(int from, int to, int octave, double gain, Rng& rng);
    // Bass plucks on the first sixteenth of each beat group over [from, to), on `roots` (one per bar, cycled).
    void bass(const std::vector<int>& roots, int from, int to, double gain, Rng& rng);

    // Reverb, then either close into a loop of exactly length() (the tail folded onto the
    // head, so the end runs on into the start) or keep `tail` seconds for a one-shot.
    Stereo finish(double room, double wet, bool loops, double tail = 1.5);

private:
    const Mode& _mode;
    double _tonic;
    const Meter& _meter;
    double _step;
    int _bars;
    Stereo _buf;
};

Mono lead_note(Lead lead, double freq, double length, double vel, Rng& rng);

}  // namespace synth
