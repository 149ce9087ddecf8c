// The pause menu opened over the defeat plate, driven with a pointer through the real mission:
// the plate under the shade hears nothing, and Resume hands back the plate and the paused game.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/ui/control.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "src/ui/lib/menu_plate.hpp"
#include "src/ui/pause/pause_menu.hpp"
#include "src/ui/results/results_menu.hpp"
#include "support/mission_play.hpp"

namespace {

using Tap = std::function<void(engine::InputInjector&, test_support::MissionPlay&, engine::Vector2)>;

// Turns a spot in a row's box into a canvas point through the box's own global transform. A
// negative x asks for the middle of the width, and y is half the height in both cases. The index
// from find_row goes straight into row(), so the id must belong to this plate.
engine::Vector2 row_point(MenuPlate& plate, const char* id, float x) {
    const engine::Control* box = plate.row(plate.find_row(id)).box;
    return box->global_transform().xform(engine::Vector2{x < 0.0f ? box->size().x * 0.5f : x, box->size().y * 0.5f});
}

// The press and the release fall in different steps, so the tree sees the button held for one
// frame. The three steps afterwards give the result time to show.
void click(engine::InputInjector& in, test_support::MissionPlay& play, engine::Vector2 canvas) {
    in.mouse_motion(in.canvas_point(canvas));
    in.mouse_button(engine::MouseButton::LEFT, true, in.canvas_point(canvas));
    play.step();
    in.mouse_button(engine::MouseButton::LEFT, false, in.canvas_point(canvas));
    play.steps(3);
}

void tap(engine::InputInjector& in, test_support::MissionPlay& play, engine::Vector2 canvas) {
    in.finger_down(0, in.canvas_point(canvas));
    play.step();
    in.finger_up(0, in.canvas_point(canvas));
    play.steps(3);
}

TEST(PauseOverDefeat, PointerBesideThePausePlateNeverReachesTheDefeatPlate) {
    // Each kind of pointer gets a mission of its own, since the first round ends with the pause
    // menu closed and the pointer used.
    for (const auto& [name, press] : {std::pair<const char*, Tap>{"click", click}, {"tap", tap}}) {
        SCOPED_TRACE(name);
        test_support::MissionPlay play("mission1", {});
        engine::SceneTree& tree = play.tree();
        GameInput::register_actions(engine::Input::of(tree).map());
        // Eight deaths spend the whole column, and the last one brings the reload.
        for (int i = 0; i < 8; ++i) {
            Events::instance()->player_died.emit();
            play.steps(20);
        }
        // The scene is looked up again at each step because the reload replaces it, and for a
        // moment there may be none.
        ASSERT_TRUE(play.steps_until(600, [&] {
            engine::Node* scene = tree.current_scene();
            auto* r = scene ? dynamic_cast<ResultsMenu*>(scene->find_child("ResultsMenu", true)) : nullptr;
            return r && r->shown() == ResultsMenu::Shown::DEFEAT;
        })) << "the reload onto the defeat plate";
        auto* results = dynamic_cast<ResultsMenu*>(tree.current_scene()->find_child("ResultsMenu", true));
        play.steps(120);  // past the plate's input lock
        auto* pause = dynamic_cast<PauseMenu*>(tree.current_scene()->find_child("PauseMenu", true));
        ASSERT_NE(pause, nullptr);
        engine::InputInjector in(tree);
        in.key(engine::Scancode::ESCAPE, true);
        play.step();
        in.key(engine::Scancode::ESCAPE, false);
        play.steps(30);
        ASSERT_TRUE(pause->is_open());
        auto* main = dynamic_cast<MenuPlate*>(pause->find_child("MainPlate", true));
        ASSERT_NE(main, nullptr);

        // The left end of "Try again" stands beside the narrower pause plate, under the shade.
        press(in, play, row_point(*results->plate(), ResultsMenu::TRY_AGAIN, 12.0f));
        // Had the press reached "Try again", the defeat plate would have gone and the game would
        // be running.
        EXPECT_TRUE(pause->is_open());
        EXPECT_TRUE(results->is_live()) << "the plate under the shade took the pointer";
        EXPECT_TRUE(tree.is_paused());

        // The same pointer does work on the upper plate, so the silence above is not that of a
        // dead injector. The -1 picks the row's middle.
        press(in, play, row_point(*main, "resume", -1.0f));
        EXPECT_FALSE(pause->is_open());
        EXPECT_TRUE(results->is_live());
        EXPECT_TRUE(tree.is_paused()) << "Resume hands back the paused game under the plate";
    }
}

}  // namespace
