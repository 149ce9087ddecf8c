/*
 * Sends light, medium and heavy pulses to a fake vibrator and checks that they arrive only when a
 * vibrator is installed and the option is on.
 */
#include "src/ui/lib/ui_haptics.hpp"

#include <gtest/gtest.h>

#include "engine/input/platform_input.hpp"
#include "ui_kit_fixture.hpp"

namespace {

class RecordingVibrator : public engine::HandheldVibrator {
public:
    void vibrate(int milliseconds) override { felt.push_back(milliseconds); }
    std::vector<int> felt;
};

}  // namespace

TEST(UiHaptics, FeltOnlyOnAHandheldWithVibrationOn) {
    struct Row {
        const char* name;
        bool handheld;
        bool option;
        std::vector<int> felt;
    };
    const Row rows[] = {
        {"a desktop, option on", false, true, {}},
        {"a handheld, option off", true, false, {}},
        {"a handheld, option on", true, true, {30, 60, 90}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ui_kit_test::Kit kit;
        auto vibrator = std::make_shared<RecordingVibrator>();
        // The desktop row leaves the vibrator uninstalled, which is what makes available() false;
        // its felt list then has to stay empty.
        if (r.handheld) engine::PlatformInput::set_handheld_vibrator(vibrator);
        UiSettings::set_haptics_enabled(r.option);
        EXPECT_EQ(UiHaptics::available(), r.handheld);
        EXPECT_EQ(UiHaptics::enabled(), r.handheld && r.option);
        UiHaptics::light();
        UiHaptics::medium();
        UiHaptics::heavy();
        EXPECT_EQ(vibrator->felt, r.felt);
        // Uninstalled at the end of each pass, so one row's vibrator can't make a later row look
        // like a handheld.
        engine::PlatformInput::set_handheld_vibrator(nullptr);
    }
}
