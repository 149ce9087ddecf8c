// The first-use ghosts' words in the real mission: each stands clear of every button it does
// not name, and on the screen, at the window shapes players use, in both languages.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/viewport.hpp"
#include "engine/text/label.hpp"
#include "src/lib/touch_env.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/touch/touch_button.hpp"
#include "src/ui/touch/touch_controls.hpp"
#include "support/mission_play.hpp"

namespace {

using engine::Rect2;
using engine::Vector2;

// The word's area on the canvas: its origin goes through the global transform, and its size is the
// measured text rather than the label's own box. Without a Label called "Word" the result is a
// zero rect, which the width check in the test catches.
Rect2 word_rect(const engine::Node* ghost) {
    auto* word = dynamic_cast<const engine::Label*>(ghost->find_child("Word", false));
    if (!word) return {};
    const Vector2 at = word->global_transform().xform(Vector2{});
    return {at, {UiText::width(word), std::ceil(UiText::text_height(word))}};
}

// Takes position() as the top-left corner of a square button.
Rect2 button_rect(const TouchButton* b) { return {b->position(), {b->side(), b->side()}}; }

TEST(TouchGhostWords, EachWordStandsClearOfTheOtherButtons) {
    // Shapes from narrow to wide: 4:3 (1440x1080), 16:10 (1280x800), 16:9 at two sizes, 20:9
    // (2400x1080) and about 2.37:1 (2560x1080).
    const engine::Vector2i windows[] = {{960, 540},   {1920, 1080}, {1440, 1080},
                                        {2560, 1080}, {1280, 800},  {2400, 1080}};
    for (const char* locale : {"en", "fa"})
        for (const engine::Vector2i w : windows) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(w.x) + "x" + std::to_string(w.y));
            // Both resets come before the mission is built, so no touch state from the previous
            // round reaches its controls.
            TouchEnv::reset_for_tests();
            TouchControls::reset_for_tests();
            test_support::MissionPlay play("mission1", {"--fake-touch", std::string("--locale=") + locale});
            play.tree().ext<engine::Viewport>().set_window_size(w);
            // The mission was built before the window took this size, so a few steps run before
            // anything is measured.
            play.steps(3);
            auto* touch = dynamic_cast<TouchControls*>(play.tree().current_scene()->find_child("TouchControls", true));
            ASSERT_NE(touch, nullptr);
            ASSERT_TRUE(touch->is_active());
            const Vector2 visible = play.tree().ext<engine::Viewport>().visible_size();
            struct Ghost {
                const char* name;
                const TouchButton* own;
            };
            for (const Ghost& g :
                 {Ghost{"JumpGhost", touch->jump_button()}, Ghost{"MeleeGhost", touch->melee_button()}}) {
                const engine::Node* ghost = touch->pads()->find_child(g.name, false);
                ASSERT_NE(ghost, nullptr) << g.name;
                const Rect2 word = word_rect(ghost);
                ASSERT_GT(word.size.x, 0.0f) << g.name << " has no word";
                EXPECT_TRUE(Rect2({}, visible).encloses(word)) << g.name << "'s word leaves the screen";
                // The ghost's own button is left out, because its word may lie there; each word is
                // checked against the other three.
                for (const TouchButton* b :
                     {touch->jump_button(), touch->melee_button(), touch->grenade_button(), touch->pause_button()})
                    if (b != g.own) {
                        EXPECT_FALSE(word.intersects(button_rect(b))) << g.name << "'s word lies on " << b->name();
                    }
            }
        }
    // Leaves the shared touch state clear for whichever test runs next.
    TouchEnv::reset_for_tests();
    TouchControls::reset_for_tests();
}

}  // namespace
