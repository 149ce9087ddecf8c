/*
 * Checks how command-line arguments and the platform's touch screen probe decide what TouchEnv
 * answers. The first test passes its arguments in directly, while the last goes through the
 * process-wide engine::Os arguments, whose first reading TouchEnv keeps until reset_for_tests.
 * That state and the probe outlive a test, so the tests that change them put something back at the
 * end.
 */
#include <gtest/gtest.h>

#include "engine/core/os.hpp"
#include "engine/input/platform_input.hpp"
#include "src/lib/touch_env.hpp"

TEST(TouchEnv, FakeTouchArguments) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool fake;
    };
    const Row rows[] = {
        {"none", {}, false},
        {"switch", {"--fake-touch"}, true},
        {"bare word", {"--level=mission1", "fake-touch"}, true},
        {"with a value", {"--fake-touch=1"}, true},
        {"a longer word is not it", {"--fake-touches"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(TouchEnv::fake_touch_requested(r.args), r.fake);
    }
}

TEST(TouchEnv, DeviceTouchScreenCounts) {
    engine::PlatformInput::set_touchscreen_probe([] { return true; });
    EXPECT_TRUE(TouchEnv::available());
    engine::PlatformInput::set_touchscreen_probe({});
}

TEST(TouchEnv, ForcedAndScriptedAreReadOnce) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool forced, scripted;
    };
    // Any value, even an empty one, forces touch, but only the exact value script also counts as
    // scripted, so scripts gives true and false.
    const Row rows[] = {
        {"nothing", {}, false, false},
        {"the script", {"--fake-touch=script"}, true, true},
        {"another value", {"--fake-touch=scripts"}, true, false},
        {"an empty value", {"--fake-touch="}, true, false},
        {"the bare word", {"fake-touch"}, true, false},
        {"script without the switch", {"script"}, false, false},
    };
    const std::vector<std::string> previous = engine::Os::user_args();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::Os::set_user_args(r.args);
        // Without the reset the rows after the first would get the first row's kept answers.
        TouchEnv::reset_for_tests();
        EXPECT_EQ(TouchEnv::forced(), r.forced);
        EXPECT_EQ(TouchEnv::scripted(), r.scripted);
        engine::Os::set_user_args({"--fake-touch=script"});  // read once: later changes are not seen
        EXPECT_EQ(TouchEnv::forced(), r.forced);
        EXPECT_EQ(TouchEnv::scripted(), r.scripted);
    }
    engine::Os::set_user_args(previous);
    TouchEnv::reset_for_tests();
}
