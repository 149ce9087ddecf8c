// The tally plate over the real mission's HUD: at the window shapes players use and in both
// languages, the plate stands clear of every HUD plate still shown after the win.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/viewport.hpp"
#include "engine/ui/panel.hpp"
#include "services/events.hpp"
#include "src/ui/hud/column_plate.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/hud/loadout_plate.hpp"
#include "src/ui/hud/score_plate.hpp"
#include "src/ui/lib/menu_plate.hpp"
#include "src/ui/results/results_menu.hpp"
#include "support/mission_play.hpp"
#include "support/screen_rects.hpp"

namespace {

TEST(TallyOverHud, ThePlateStandsClearOfTheHudsPlates) {
    const engine::Vector2i windows[] = {{960, 540}, {1920, 1080}, {1024, 768}, {2560, 1080}, {1280, 800}, {800, 1000}};
    for (const char* locale : {"en", "fa"})
        for (const engine::Vector2i w : windows) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(w.x) + "x" + std::to_string(w.y));
            ResultsMenu::reset_run_clock();
            test_support::MissionPlay play("mission1", {std::string("--locale=") + locale});
            play.tree().ext<engine::Viewport>().set_window_size(w);
            play.steps(10);
            // The review's win: the figures of mission1's first screens.
            Events::instance()->mission_stats.emit(
                Events::Record{{"score", 850}, {"captives", 3}, {"ledgers_restored", 2}, {"time", 2.0}});
            Events::instance()->mission_won.emit();
            play.steps(60);  // the plate is shown and the HUD has settled
            auto* results = dynamic_cast<ResultsMenu*>(play.tree().current_scene()->find_child("ResultsMenu", true));
            auto* hud = dynamic_cast<Hud*>(play.tree().current_scene()->find_child("Hud", true));
            ASSERT_NE(results, nullptr);
            ASSERT_NE(hud, nullptr);
            ASSERT_EQ(results->shown(), ResultsMenu::Shown::TALLY);
            const engine::Rect2 tally = test_support::canvas_rect(results->plate()->panel());
            for (const engine::Control* plate :
                 std::initializer_list<const engine::Control*>{hud->column(), hud->loadout(), hud->score()})
                if (plate->is_visible_in_tree() && plate->modulate().a > 0.0f) {
                    EXPECT_FALSE(tally.intersects(test_support::canvas_rect(plate)))
                        << "the tally covers " << plate->name();
                }
            const engine::Vector2 visible = play.tree().ext<engine::Viewport>().visible_size();
            EXPECT_TRUE(engine::Rect2({}, visible).encloses(tally)) << "the tally leaves the screen";
        }
    ResultsMenu::reset_run_clock();
}

}  // namespace
