/*
 * Checks that touch can be requested by a whole argument word, with or without leading dashes or a
 * value, or reported by the device probe.
 */
#include <gtest/gtest.h>

#include "engine/input/platform_input.hpp"
#include "src/ui/lib/touch_env.hpp"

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
    // The probe is static state, so an empty one goes back in before other tests run.
    engine::PlatformInput::set_touchscreen_probe({});
}
