#pragma once
// The game's sound cues: one recipe per cue id, each a mono sound at SAMPLE_RATE.
#include <string>
#include <vector>

#include "dsp.hpp"

namespace synth {

struct CueRecipe {
    const char* id;       // the cue id; its file is id + ".wav"
    double loop_seconds;  // above 0: the game loops it; rendered longer, joined at this length
    Mono (*make)(Rng& rng);
};

const std::vector<CueRecipe>& cue_recipes();

}  // namespace synth
