#pragma once
// The ensemble: one voice function per instrument, each rendering one note (or stroke)
// as a mono buffer starting at the note's onset. `vel` is 0..1; lengths in seconds.
#include "dsp.hpp"

namespace synth {

Mono tar(double freq, double length, double vel, Rng& rng);     // plucked long-necked lute, double courses, bright
Mono setar(double freq, double length, double vel, Rng& rng);   // smaller, softer lute played with the nail
Mono santur(double freq, double length, double vel, Rng& rng);  // hammered dulcimer: triple strings, long ring
Mono ney(double freq, double length, double vel, Rng& rng);     // end-blown reed flute: breath, slow vibrato
Mono karnay(double freq, double length, double vel, Rng& rng);  // long brass horn
Mono sorna(double freq, double length, double vel, Rng& rng);   // double-reed shawm, nasal and loud
Mono drone(double freq, double length, double vel, Rng& rng);   // bowed drone under the melody
Mono chant(double freq, double length, double vel, int vowel,
           Rng& rng);                                         // a men's choir on a vowel (0 a, 1 o, 2 u, 3 e)
Mono bell(double freq, double length, double vel, Rng& rng);  // struck bronze, inharmonic partials

// Strokes of the frame drum (daf) and the goblet drum (tombak), and the big war drum.
enum class Stroke { DUM, TAK, KA, ROLL };
Mono daf(Stroke s, double vel, Rng& rng);
Mono tombak(Stroke s, double vel, Rng& rng);
Mono dohol(double vel, Rng& rng);

}  // namespace synth
