/*
 * These tests check how a window size becomes a canvas scale and a visible area, and how a camera
 * turns its position, zoom, limits, offset, rotation and smoothing into the part of the world on
 * screen. The viewport is fetched from the scene tree and keeps track of the current camera. The
 * camera tests leave the window size alone and count on a 480 x 270 view, whose centre is {240,
 * 135}.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/viewport.hpp"

using namespace engine;

TEST(Viewport, VisibleAreaExpandsToTheWindowShape) {
    struct Row {
        const char* name;
        Vector2i window;
        float scale;
        Vector2 visible;
    };
    // The scale is the smaller of width / 480 and height / 270, and the other axis gains the spare
    // room. For 1280 x 540 the ratios are 2.67 and 2, so the scale is 2 and the visible width 1280
    // / 2 = 640. For 1000 x 600 the width decides, and the height becomes 600 / 2.083 = 288.
    const Row rows[] = {
        {"design size", {480, 270}, 1.0f, {480, 270}},
        {"1080p", {1920, 1080}, 4.0f, {480, 270}},
        {"wider", {1280, 540}, 2.0f, {640, 270}},
        {"taller", {960, 720}, 2.0f, {480, 360}},
        {"odd size", {1000, 600}, 1000.0f / 480.0f, {480, 288}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new tree for each row keeps one window size from affecting the next.
        SceneTree tree;
        Viewport& vp = tree.ext<Viewport>();
        vp.set_window_size(r.window);
        EXPECT_FLOAT_EQ(vp.canvas_scale(), r.scale);
        EXPECT_NEAR(vp.visible_size().x, r.visible.x, 1e-3f);
        EXPECT_NEAR(vp.visible_size().y, r.visible.y, 1e-3f);
    }
}

TEST(Viewport, SizeChangedOnlyWhenTheVisibleAreaChanges) {
    SceneTree tree;
    Viewport& vp = tree.ext<Viewport>();
    int changes = 0;
    vp.size_changed.connect([&] { ++changes; });
    vp.set_window_size({960, 540});  // scale 2, still 480 x 270
    EXPECT_EQ(changes, 0);
    // The scale stays 2, but the visible width grows from 480 to 640, and that is what emits the
    // signal.
    vp.set_window_size({1280, 540});
    EXPECT_EQ(changes, 1);
    vp.set_window_size({1280, 540});
    EXPECT_EQ(changes, 1);
}

namespace {
// The tree comes first because the camera's initializer uses it.
struct CameraScene {
    SceneTree tree;
    Camera2D* cam = tree.root()->make_child<Camera2D>();
};
}  // namespace

TEST(Camera2D, FirstEnabledCameraBecomesCurrent) {
    CameraScene s;
    EXPECT_TRUE(s.cam->is_current());
    auto* other = s.tree.root()->make_child<Camera2D>();
    EXPECT_FALSE(other->is_current());
    other->make_current();
    EXPECT_TRUE(other->is_current());
    EXPECT_FALSE(s.cam->is_current());
    // Removing the current camera leaves the viewport with none; the first camera, still in the
    // tree, is not put back in its place.
    s.tree.root()->remove_child(other);
    EXPECT_EQ(s.tree.ext<Viewport>().camera(), nullptr);
}

TEST(Camera2D, VisibleRectHonoursLimitsZoomAndOffset) {
    struct Row {
        const char* name;
        Vector2 position;
        Vector2 zoom;
        Vector2 offset;
        int limits[4];  // left, top, right, bottom
        Rect2 expected;
    };
    constexpr int N = Camera2D::NO_LIMIT;
    // The view is centred on the position, then pushed inside the limits, and only then shifted by
    // the offset. At x 1000 it would end at 1240, so a right limit of 800 moves its left edge to
    // 800 - 480 = 320. When 480 px must fit in 400, the right limit wins and the left edge is 400
    // - 480 = -80. The offset row ends at x -6, past the left limit of 0.
    const Row rows[] = {
        {"centred", {240, 135}, {1, 1}, {}, {-N, -N, N, N}, {0, 0, 480, 270}},
        {"zoom 2 shows half", {240, 135}, {2, 2}, {}, {-N, -N, N, N}, {120, 67.5f, 240, 135}},
        {"left and top limits", {0, 0}, {1, 1}, {}, {0, 0, N, N}, {0, 0, 480, 270}},
        {"right and bottom limits", {1000, 500}, {1, 1}, {}, {-N, -N, 800, 300}, {320, 30, 480, 270}},
        {"narrower than the limits: right wins", {0, 0}, {1, 1}, {}, {0, 0, 400, 200}, {-80, -70, 480, 270}},
        {"offset after limits", {0, 0}, {1, 1}, {-6, 3}, {0, 0, N, N}, {-6, 3, 480, 270}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CameraScene s;
        s.cam->set_position(r.position);
        s.cam->set_zoom(r.zoom);
        s.cam->set_offset(r.offset);
        // The cast needs Side to number its values in the order of the array: left, top, right,
        // bottom.
        for (int i = 0; i < 4; ++i) s.cam->set_limit(Side(i), r.limits[i]);
        Rect2 got = s.cam->visible_world_rect();
        EXPECT_NEAR(got.position.x, r.expected.position.x, 1e-3f);
        EXPECT_NEAR(got.position.y, r.expected.position.y, 1e-3f);
        EXPECT_NEAR(got.size.x, r.expected.size.x, 1e-3f);
        EXPECT_NEAR(got.size.y, r.expected.size.y, 1e-3f);
        // The canvas transform agrees: the rect's corner lands on the screen's corner.
        Vector2 corner = s.cam->canvas_transform().xform(got.position);
        EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
        EXPECT_NEAR(corner.y, 0.0f, 1e-3f);
    }
}

TEST(Camera2D, RotationTurnsThePictureOnlyWhenNotIgnored) {
    CameraScene s;
    s.cam->set_position({100, 100});
    s.cam->set_rotation(PI / 2);
    Vector2 ahead = s.cam->canvas_transform().xform({110, 100});
    EXPECT_NEAR(ahead.x, 250.0f, 1e-3f);  // upright: 10 px right of the centre
    // A quarter turn of the camera turns the picture the opposite way, so the point 10 px to the
    // right is drawn 10 px above the centre, at y 135 - 10 = 125.
    s.cam->set_ignore_rotation(false);
    ahead = s.cam->canvas_transform().xform({110, 100});
    EXPECT_NEAR(ahead.x, 240.0f, 1e-3f);  // turned with the camera: now above the centre
    EXPECT_NEAR(ahead.y, 125.0f, 1e-3f);
}

TEST(Camera2D, SmoothingClosesTheGapEachFrameAndNotWhilePaused) {
    CameraScene s;
    s.cam->set_position_smoothing_enabled(true);
    s.cam->set_position_smoothing_speed(5.0f);
    // Smoothing is already on while the camera stands at the origin, so this jump is the gap to be
    // closed.
    s.cam->set_position({100, 0});
    s.tree.process_step(0.1, 0.1);  // closes half the gap: 5 x 0.1
    EXPECT_NEAR(s.cam->screen_center().x, 50.0f, 1e-3f);
    s.tree.set_paused(true);
    // Without the pause this step would halve the gap again and reach 75.
    s.tree.process_step(0.1, 0.1);
    EXPECT_NEAR(s.cam->screen_center().x, 50.0f, 1e-3f);
    s.tree.set_paused(false);
    // No step follows, so the reset itself must bring the view to its target at once.
    s.cam->reset_smoothing();
    EXPECT_NEAR(s.cam->screen_center().x, 100.0f, 1e-3f);
}
