/*
 * Checks how the layout helpers measure the visible area and when a relayout callback tied to a
 * control runs again. The measuring cases go from a control outside a tree to one whose window has
 * been given a size. The follow cases count callback runs across registration, resizes, entry into
 * the tree and destruction of the control.
 */
#include "src/ui/lib/ui_layout.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/render/viewport.hpp"
#include "engine/ui/control.hpp"

TEST(UiLayout, MeasuresTheVisibleArea) {
    engine::Control loose;
    EXPECT_EQ(UiLayout::size(&loose), engine::Vector2(480, 270));
    EXPECT_EQ(UiLayout::centred_x(&loose, 148), 166.0f);

    engine::SceneTree tree;
    auto* c = tree.root()->make_child<engine::Control>();
    EXPECT_EQ(UiLayout::size(c), engine::Vector2(480, 270));    // no window yet
    tree.ext<engine::Viewport>().set_window_size({1200, 540});  // scale 2: 600 x 270 visible
    EXPECT_EQ(UiLayout::size(c), engine::Vector2(600, 270));
    EXPECT_EQ(UiLayout::centre_x(c), 300.0f);
    EXPECT_EQ(UiLayout::centre_y(c), 135.0f);
    EXPECT_EQ(UiLayout::right(c, 10.5f), 590.0f);  // 589.5 rounds away from zero
    EXPECT_EQ(UiLayout::bottom(c), 270.0f);
    EXPECT_EQ(UiLayout::centred_x(c, 149), 226.0f);  // 225.5
}

TEST(UiLayout, FollowRunsNowAndOnEveryResizeOncePerTag) {
    engine::SceneTree tree;
    auto* c = tree.root()->make_child<engine::Control>();
    int runs = 0, other = 0;
    UiLayout::follow(c, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    UiLayout::follow(c, [&] { ++runs; });  // the same relayout again: runs, adds nothing
    EXPECT_EQ(runs, 2);
    // Another tag makes a second registration on the same control. It runs once here and once at
    // the resize, so other ends at 2 while runs goes from 2 to 3.
    UiLayout::follow(
        c, [&] { ++other; }, "pads");
    tree.ext<engine::Viewport>().set_window_size({1200, 540});
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(other, 2);
    tree.root()->remove_child(c).reset();
    tree.ext<engine::Viewport>().set_window_size({960, 540});  // the element is gone
    EXPECT_EQ(runs, 3);
}

TEST(UiLayout, FollowBeforeEnteringTheTree) {
    engine::SceneTree tree;
    auto owned = std::make_unique<engine::Control>();
    engine::Control* c = owned.get();
    int runs = 0;
    UiLayout::follow(c, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    // Entering the tree is a trigger of its own: runs goes to 2 before the window has changed at
    // all.
    tree.root()->add_child(std::move(owned));
    EXPECT_EQ(runs, 2);
    tree.ext<engine::Viewport>().set_window_size({1200, 540});
    EXPECT_EQ(runs, 3);
}
