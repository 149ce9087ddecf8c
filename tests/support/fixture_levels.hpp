#pragma once
// The small levels under tests/fixtures/levels, each made to show one thing (a pit's lip, a tall
// tunnel, an arena by a pit): the tests install one as the per-user copy of its id and play it.
#include <string>

#include "engine/core/build_paths.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"

namespace test_support {

// The fixture's bytes; empty when it cannot be read (the level then fails to load, and says so).
inline std::string fixture_level_text(const std::string& id) {
    const std::string path =
        engine::Paths::join(engine::build_paths::source_dir(), "tests/fixtures/levels/" + id + ".json");
    auto bytes = engine::Files::read_all(path, 1u << 20);
    return bytes ? *bytes : std::string();
}

}  // namespace test_support
