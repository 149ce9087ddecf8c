// The warden's card in the real mission, at the window shapes players use: it shows for its
// whole fade in, hold and fade out, clear of the entrance banner, and the warden's plate is laid
// out before it is first shown.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/viewport.hpp"
#include "engine/text/label.hpp"
#include "src/ui/hud/banner_plate.hpp"
#include "src/ui/hud/boss_card.hpp"
#include "src/ui/hud/hud.hpp"
#include "support/mission_play.hpp"
#include "support/screen_rects.hpp"

namespace {

struct WindowShape {
    const char* name;
    int w, h;
};

// Names the shape in the test's listing, not its bytes.
void PrintTo(const WindowShape& shape, std::ostream* out) { *out << shape.name; }

class BossCardInMission : public ::testing::TestWithParam<WindowShape> {};

TEST_P(BossCardInMission, ShowsItsWholeTimeClearOfTheBanner) {
    const WindowShape shape = GetParam();
    for (const char* locale : {"en", "fa"}) {
        SCOPED_TRACE(locale);
        engine::LogCapture log;
        test_support::MissionPlay play("mission1", {"--qa-warden", std::string("--locale=") + locale});
        play.tree().ext<engine::Viewport>().set_window_size({shape.w, shape.h});
        auto* hud = dynamic_cast<Hud*>(play.tree().current_scene()->find_child("Hud", true));
        ASSERT_NE(hud, nullptr);
        const int whole = int((BossCard::BOSS_CARD_IN + BossCard::BOSS_CARD_HOLD + BossCard::BOSS_CARD_OUT) /
                              test_support::MissionPlay::STEP);
        int visible = 0;
        for (int i = 0; i < 4 * whole; ++i) {
            play.step();
            if (!hud->boss_card()->is_visible()) continue;
            ++visible;
            if (hud->banner()->is_visible()) {
                EXPECT_FALSE(
                    test_support::canvas_rect(hud->boss_card()).intersects(test_support::canvas_rect(hud->banner())))
                    << "frame " << i << ": the card stands on the banner";
            }
        }
        // A frame either way for where the fade begins and ends.
        EXPECT_GE(visible, whole - 2) << "the card bowed out early";
        EXPECT_EQ(log.count_containing("shown before it was sized"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, BossCardInMission,
                         ::testing::Values(WindowShape{"w1920x1080", 1920, 1080}, WindowShape{"w960x540", 960, 540},
                                           WindowShape{"w1440x1080", 1440, 1080}, WindowShape{"w1024x768", 1024, 768},
                                           WindowShape{"w2560x1080", 2560, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
