#pragma once
// LevelData: one parsed level file. The loader fills it; the builder, the mission runner, the
// sound conductor and the effects director read it. Column pairs are (first, last) columns,
// both included; column c covers x from 16c to 16c + 15.
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/io/json.hpp"

struct MovingPlatformSpec {
    int col = 0;
    int row = 0;
    int tiles = 0;
    engine::Vector2 travel;  // px, from the start to the far end of the path
    float speed = 0.0f;      // px/s
    float phase = 0.0f;      // starting point on the back-and-forth cycle
};

struct ColumnTrigger {
    std::string mode = "walk_under";  // "walk_under", "stood_on" or "scripted"
    bool ceiling = false;
    std::string group;
};

struct LevelData {
    std::string id;
    std::string name_key;
    int width = 0;
    int height = 0;
    int seam_col = 0;
    int ground_row = 0;
    std::vector<engine::Vector2i> arena_cols;
    engine::Vector2i shrine_col;
    bool has_muster = false;  // the file has a "muster" object; without one no muster is built
    engine::Vector2i muster_col;
    engine::Vector2i muster_trigger;
    int muster_center_col = 0;
    int muster_quota = 100;
    bool muster_flatten = false;
    std::vector<engine::Vector2i> beats;
    std::vector<std::string> rows;
    std::vector<MovingPlatformSpec> moving_platforms;
    std::string biome;
    std::vector<engine::JsonValue> jails;
    std::vector<engine::JsonValue> elites;
    engine::JsonValue boss = engine::JsonValue::object();
    engine::JsonValue ledger_stones = engine::JsonValue::object();
    std::vector<engine::JsonValue> secrets;
    std::vector<int> flags;
    std::vector<engine::JsonValue> routes;
    std::vector<engine::Vector2i> sacred;
    std::vector<engine::Vector2i> choirs;
    std::map<int, ColumnTrigger> column_triggers;

    static constexpr int TILE = 16;
    // Where a fall ends a hero: 400 px on levels of up to 25 rows (the classic line), else
    // 128 px below the level's bottom edge so a tall level's lower floors stay playable.
    float kill_y() const { return height <= 25 ? 400.0f : static_cast<float>(height * TILE + 128); }
    float pixel_width() const { return static_cast<float>(width * TILE); }
    float pixel_height() const { return static_cast<float>(height * TILE); }
};
