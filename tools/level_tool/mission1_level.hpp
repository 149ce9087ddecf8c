#pragma once
// Mission1Level: the level file of the first mission, made from its grid in code (Mission1Map)
// and the keys that belong with it, as level_tool writes levels/mission1.json.
#include <nlohmann/json.hpp>

class Mission1Level {
public:
    static constexpr const char* FILE = "src/levels/mission1_map.cpp";  // where its faults point

    static nlohmann::json document();
};
