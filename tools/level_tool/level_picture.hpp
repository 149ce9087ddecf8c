#pragma once
// LevelPicture: a picture of a whole level for its designer to look at: the grid one block of
// CELL pixels a cell, each class of terrain in its colour and each marker as its letter on the
// colour of its kind, the seam as a line, the lifts as bars at both ends of their path, and the
// columns numbered every ten along the top.
#include <nlohmann/json.hpp>

#include "engine/render/image.hpp"

class LevelPicture {
public:
    static constexpr int CELL = 8;    // px a cell
    static constexpr int RULER = 10;  // px of column numbers above the grid
    static constexpr int NUMBER_EVERY = 10;

    static engine::Image draw(const nlohmann::json& level);
};
