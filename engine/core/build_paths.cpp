/*
 * Returns paths fixed at compile time; the fixtures path is joined by string literal
 * concatenation.
 */
#include "engine/core/build_paths.hpp"

namespace engine::build_paths {
const char* source_dir() { return IMMORTALS_SOURCE_DIR; }
const char* binary_dir() { return IMMORTALS_BINARY_DIR; }
const char* test_fixtures_dir() { return IMMORTALS_SOURCE_DIR "/tests/fixtures"; }
}  // namespace engine::build_paths
