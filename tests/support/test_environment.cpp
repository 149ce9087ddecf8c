// What every test process runs with: SDL's offscreen video and silent audio drivers (no test
// opens a window or a sound card), the sanitizers' defaults of the asan build, and for each test
// a scene registry, folders, user arguments and touch probe of its own, so that what one test
// registers, points somewhere or switches on never reaches the next, in whatever order they run
// (the suite runs shuffled in one process).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/core/build_paths.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/platform_input.hpp"
#include "engine/io/paths.hpp"
#include "support/temp_dir.hpp"

namespace {

// A test starts with no scene registered, the checkout's packaged data, a new empty per-user
// folder (never the player's own), no user arguments and no touchscreen.
struct TestScopes {
    test_support::TempDir user;
    engine::ScopedSceneRegistry scenes;
    engine::ScopedPaths paths{engine::build_paths::source_dir(), user.path()};
    engine::ScopedUserArgs args{{}};
    engine::ScopedTouchProbe touch{[] { return false; }};
};

class ScopesPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { _scopes.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { _scopes.reset(); }

    std::optional<TestScopes> _scopes;
};

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::testing::UnitTest::GetInstance()->listeners().Append(new ScopesPerTest);
    }
} const test_environment;

}  // namespace

extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
