/*
 * Reads a boss record's name, treating a record that is no object, or a name missing or not a
 * string, as empty, and translates the rest.
 */
#include "src/levels/boss_name.hpp"

#include "src/levels/mission_labels.hpp"

std::string BossName::key(const engine::JsonValue& record) {
    if (!record.is_object()) return {};
    auto it = record.find("name");
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string BossName::title(const engine::JsonValue& record) {
    const std::string name = key(record);
    return name.empty() ? name : MissionLabels::translate_key(name);
}
