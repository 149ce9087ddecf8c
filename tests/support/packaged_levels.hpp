#pragma once
// The levels the game ships, as levels/manifest.json names them: the tests that cover every
// packaged level take their list from here, so a new level is tested without editing one.
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"

namespace test_support {

// The ids in the manifest's order; none when it cannot be read (the tests that use them then
// have nothing to run, and the manifest's own test fails).
inline std::vector<std::string> packaged_level_ids() {
    std::vector<std::string> out;
    const auto text = engine::Files::read_all(
        engine::Paths::join(engine::build_paths::source_dir(), "levels/manifest.json"), 1u << 20);
    if (!text) return out;
    const auto manifest = engine::Json::parse(*text);
    if (!manifest) return out;
    for (const engine::JsonValue& entry : manifest->value("levels", engine::JsonValue::array()))
        out.push_back(entry.value("id", ""));
    return out;
}

}  // namespace test_support
