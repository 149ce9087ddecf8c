/*
 * Builds the first mission's level as one JSON object, taking the grid and most column spans from
 * Mission1Map and adding the names, crafts and remaining spans written here. level_tool puts the
 * result in its batch, which is checked before any level is written.
 */
#include "tools/level_tool/mission1_level.hpp"

#include "engine/io/json.hpp"
#include "src/levels/mission1_map.hpp"

using engine::JsonValue;

namespace {

JsonValue pair(int a, int b) { return JsonValue::array({a, b}); }
// The vector is used as a span here: x goes in as the first column and y as the last.
JsonValue pair(engine::Vector2i v) { return pair(v.x, v.y); }

}  // namespace

nlohmann::json Mission1Level::document() {
    using M = Mission1Map;
    JsonValue doc = JsonValue::object();
    doc["id"] = "mission1";
    doc["name_key"] = "GAMEPLAY_LEVEL_MISSION1_NAME";
    doc["width"] = M::WIDTH;
    doc["height"] = M::HEIGHT;
    doc["seam_col"] = M::SEAM_COL;
    doc["ground_row"] = M::GROUND_ROW;
    doc["rows"] = M::rows();
    doc["arenas"] = JsonValue::array({pair(M::ARENA_COL_MIN, M::ARENA_COL_MAX)});
    doc["shrine_col"] = pair(M::SHRINE_COL_MIN, M::SHRINE_COL_MAX);
    doc["muster"] = {{"col", pair(M::MUSTER_COL_MIN, M::MUSTER_COL_MAX)},
                     {"trigger", pair(M::MUSTER_TRIGGER_MIN, M::MUSTER_TRIGGER_MAX)},
                     {"center_col", M::MUSTER_CENTER_COL},
                     {"quota", 100},
                     {"flatten", false}};
    // The order has to match the names under "ledger_stones" below: court, qanat, kennel.
    doc["beats"] = JsonValue::array({pair(M::BEAT_COURT), pair(M::BEAT_QANAT), pair(M::BEAT_KENNEL)});
    JsonValue platforms = JsonValue::array();
    for (const MovingPlatformSpec& p : M::moving_platforms())
        platforms.push_back({{"col", p.col},
                             {"row", p.row},
                             {"tiles", p.tiles},
                             {"travel", JsonValue::array({p.travel.x, p.travel.y})},
                             {"speed", p.speed},
                             {"phase", p.phase}});
    doc["moving_platforms"] = platforms;
    // Six jails, left to right: the crafts of the mission's souls.
    JsonValue jails = JsonValue::array();
    for (const char* craft : {"dancer", "acrobat", "painter", "singer", "poet", "musician"})
        jails.push_back({{"craft", craft}});
    doc["jails"] = jails;
    doc["elites"] = JsonValue::array({{{"kind", "scribe_major"}, {"cols", pair(228, 234)}, {"beat", "court"}}});
    // The boss takes the shrine's span, so changing the shrine's columns changes both.
    doc["boss"] = {{"cols", pair(M::SHRINE_COL_MIN, M::SHRINE_COL_MAX)}, {"name", "GAMEPLAY_BOSS_MISSION1_NAME"}};
    doc["ledger_stones"] = {{"beat", JsonValue::array({"court", "qanat", "kennel"})}};
    // Columns are collected row by row, so they are not sorted west to east, and a column with "N"
    // in two rows is listed twice.
    JsonValue flags = JsonValue::array();
    for (const std::string& row : M::rows())
        for (size_t c = 0; c < row.size(); ++c)
            if (row[c] == 'N') flags.push_back(static_cast<int>(c));
    doc["flags"] = flags;
    doc["choirs"] = JsonValue::array({pair(84, 97)});
    // The empty containers are assigned on purpose: a key without a value would hold null, not an
    // array or object.
    doc["sacred"] = JsonValue::array();
    doc["secrets"] = JsonValue::array({{{"name", "ruin_cache"}}, {{"name", "qanat_niche"}}});
    doc["routes"] = JsonValue::array();
    doc["column_triggers"] = JsonValue::object();
    return doc;
}
