#pragma once
// Mission1Map: the first mission's grid and moving platforms written as code, in the level
// file's legend. The level tool writes levels/mission1.json from it, so the file and these
// constants agree by construction; the running game always loads the file.
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "src/levels/level_data.hpp"

class Mission1Map {
public:
    static constexpr int WIDTH = 390;
    static constexpr int HEIGHT = 17;
    static constexpr int SEAM_COL = 213;
    static constexpr int GROUND_ROW = 14;
    static constexpr int ARENA_COL_MIN = 214, ARENA_COL_MAX = 252;
    static constexpr int SHRINE_COL_MIN = 340, SHRINE_COL_MAX = 372;
    static constexpr engine::Vector2i BEAT_COURT{214, 252};
    static constexpr engine::Vector2i BEAT_QANAT{253, 296};
    static constexpr engine::Vector2i BEAT_KENNEL{297, 330};
    static constexpr int MUSTER_COL_MIN = 191, MUSTER_COL_MAX = 211;
    static constexpr int MUSTER_TRIGGER_MIN = 200, MUSTER_TRIGGER_MAX = 209;
    static constexpr int MUSTER_CENTER_COL = 205;

    // 17 rows of 390 characters, the top row first.
    static std::vector<std::string> rows();
    static std::vector<MovingPlatformSpec> moving_platforms();
};
