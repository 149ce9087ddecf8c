#pragma once
// The game's music: every track as a stereo piece at SAMPLE_RATE, composed in the
// Persian modes by a small sequencer over the instruments of instruments.hpp.
#include <vector>

#include "dsp.hpp"

namespace synth {

struct TrackRecipe {
    const char* file;  // file name in assets/audio/music/
    bool loops;        // the game loops it: it must join end to start
    double loudness;   // integrated LUFS it is levelled to
    float quality;     // Vorbis VBR quality
    Stereo (*make)(Rng& rng);
};

const std::vector<TrackRecipe>& track_recipes();

}  // namespace synth
