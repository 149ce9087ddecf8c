/*
 * Drives the static PlatformInput interface through its touchscreen probe, its fake-touch switch
 * and its handheld vibrator. The state outlives a test, so the tests open with a PlatformReset
 * whose destructor clears it on the way out. A touchscreen is reported when either the probe or
 * the switch says so, and ScopedTouchProbe replaces both for the length of a block.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/platform_input.hpp"

using namespace engine;

namespace {
class RecordingVibrator : public HandheldVibrator {
public:
    std::vector<int> calls;
    void vibrate(int ms) override { calls.push_back(ms); }
};

// Puts the process-wide answers back whatever the test did.
struct PlatformReset {
    // Runs on an early return from a failed ASSERT too, so one test's probe cannot answer in the
    // next.
    ~PlatformReset() {
        PlatformInput::set_fake_touch(false);
        PlatformInput::set_touchscreen_probe({});
        PlatformInput::set_handheld_vibrator(nullptr);
    }
};
}  // namespace

TEST(PlatformInput, FakeTouchMakesATouchscreen) {
    PlatformReset reset;
    struct Row {
        const char* name;
        bool platform;
        bool fake;
        bool expected;
    };
    const Row rows[] = {
        {"a desktop without a touchscreen", false, false, false},
        {"a desktop with --fake-touch", false, true, true},
        {"a touchscreen", true, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PlatformInput::set_touchscreen_probe([&] { return r.platform; });
        PlatformInput::set_fake_touch(r.fake);
        EXPECT_EQ(PlatformInput::has_touchscreen(), r.expected);
    }
}

TEST(PlatformInput, HandheldVibrationGoesToTheInstalledVibrator) {
    PlatformReset reset;
    EXPECT_FALSE(PlatformInput::can_vibrate_handheld());
    PlatformInput::vibrate_handheld(30);  // nowhere to go: nothing happens
    auto v = std::make_shared<RecordingVibrator>();
    PlatformInput::set_handheld_vibrator(v);
    EXPECT_TRUE(PlatformInput::can_vibrate_handheld());
    PlatformInput::vibrate_handheld(30);
    // A length of 0 is dropped before it reaches the vibrator: 30, 0, 90 leave {30, 90}.
    PlatformInput::vibrate_handheld(0);
    PlatformInput::vibrate_handheld(90);
    EXPECT_EQ(v->calls, (std::vector<int>{30, 90}));
}

// A scope answers its probe with touch not faked, and at its end the probe and the fake switch
// before it come back.
TEST(PlatformInput, AScopedProbeAnswersAndGivesBackTheOneBefore) {
    PlatformReset reset;
    PlatformInput::set_touchscreen_probe([] { return false; });
    PlatformInput::set_fake_touch(true);
    {
        ScopedTouchProbe scope([] { return false; });
        // The switch was turned on above, so false here shows that opening the scope turned it
        // off.
        EXPECT_FALSE(PlatformInput::is_fake_touch());
        EXPECT_FALSE(PlatformInput::has_touchscreen());
        {
            ScopedTouchProbe nested([] { return true; });
            EXPECT_TRUE(PlatformInput::has_touchscreen());
        }
        // Inside a scope the switch still counts: the probe says false, the switch true, and the
        // answer is true.
        PlatformInput::set_fake_touch(true);
        EXPECT_TRUE(PlatformInput::has_touchscreen());
    }
    EXPECT_TRUE(PlatformInput::is_fake_touch());
    // The switch has to go off first, or it would answer true whatever the probe said.
    PlatformInput::set_fake_touch(false);
    EXPECT_FALSE(PlatformInput::has_touchscreen()) << "the probe before the scope answers again";
}
