// The touch layer after the win, in the real mission: it retires whole, so nothing of it is drawn
// over the tally.
#include <gtest/gtest.h>

#include "services/events.hpp"
#include "src/lib/touch_env.hpp"
#include "src/ui/touch/touch_button.hpp"
#include "src/ui/touch/touch_controls.hpp"
#include "support/mission_play.hpp"

namespace {

TEST(TouchAfterWin, TheButtonsRetireWithThePads) {
    // TouchEnv and TouchControls keep state that outlives a scene, so it is reset here as well as
    // at the end: a failed ASSERT leaves the test at once and skips the later resets.
    TouchEnv::reset_for_tests();
    TouchControls::reset_for_tests();
    {
        test_support::MissionPlay play("mission1", {"--fake-touch"});
        auto* touch = dynamic_cast<TouchControls*>(play.tree().current_scene()->find_child("TouchControls", true));
        ASSERT_NE(touch, nullptr);
        ASSERT_TRUE(touch->is_active());
        play.steps(10);
        ASSERT_TRUE(touch->jump_button()->is_visible()) << "in play the buttons stand";
        Events::instance()->mission_stats.emit(Events::Record{{"score", 12000}, {"kills", 30}});
        Events::instance()->mission_won.emit();
        play.steps(30);
        ASSERT_TRUE(touch->is_retired());
        EXPECT_FALSE(touch->pads()->is_visible());
        // is_visible_in_tree also counts hidden ancestors, so a button passes by its own flag or
        // because a parent is hidden.
        for (TouchButton* b :
             {touch->jump_button(), touch->melee_button(), touch->grenade_button(), touch->pause_button()})
            EXPECT_FALSE(b->is_visible_in_tree()) << b->name() << " is still drawn over the tally";
    }
    // The inner block has closed, so the mission and its layer are gone before the shared state is
    // reset.
    TouchEnv::reset_for_tests();
    TouchControls::reset_for_tests();
}

}  // namespace
