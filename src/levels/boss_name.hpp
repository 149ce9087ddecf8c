#pragma once
// BossName: what a level's shrine boss is called where the player reads it (its entrance
// banner and its plate over the bar). The boss record's "name" is a key of the gameplay
// catalogue; a name that no catalogue knows (a level written elsewhere) is shown as written.
#include <string>

#include "engine/io/json.hpp"

class BossName {
public:
    // The record's name as written (the catalogue key), "" when the `record` (a level's
    // "boss" object) has none.
    static std::string key(const engine::JsonValue& record);
    // The shown name: the key's translation, or the name as written; "" without one.
    static std::string title(const engine::JsonValue& record);
};
