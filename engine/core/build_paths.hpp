#pragma once
// Where this build came from: the checkout holding the packaged data of a build that is
// not installed, and the build folder. Tests find their fixtures through these.
namespace engine::build_paths {
const char* source_dir();         // the checkout's root, without a trailing slash
const char* binary_dir();         // the build folder
const char* test_fixtures_dir();  // source_dir() + "/tests/fixtures"
}  // namespace engine::build_paths
