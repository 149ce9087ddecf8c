#include "music.hpp"

namespace synth {

const std::vector<TrackRecipe>& track_recipes() {
    static const std::vector<TrackRecipe> RECIPES = {};
    return RECIPES;
}

}
