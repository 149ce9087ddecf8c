// The world drawn at one texel per canvas pixel and scaled up once: its pixels are whole
// canvas pixels at any window size and all equally wide, while the layers above it (the HUD,
// text) keep the window's resolution.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/viewport.hpp"
#include "render_harness.hpp"

using namespace engine;
using namespace render_test;

namespace {

struct Box : Node2D {
    Vector2 size;
    Color color;
    void _draw(Canvas& c) override { c.draw_rect({{}, size}, color); }
};

Box* box(Node* parent, Vector2 at, Vector2 size, Color color) {
    auto* b = parent->make_child<Box>();
    b->set_position(at);
    b->size = size;
    b->color = color;
    return b;
}

// Alternating white and black columns one canvas pixel wide across the whole view.
struct Columns : Node2D {
    void _draw(Canvas& c) override {
        for (int x = 0; x < 480; x += 2) c.draw_rect({float(x), 0, 1, 270}, Color(1, 1, 1));
    }
};

struct World {
    SceneTree tree;
    Node* scene = nullptr;
    explicit World(bool design_size) {
        scene = tree.root()->make_child<Node>("scene");
        scene->make_child<Camera2D>()->set_position({240, 135});
        tree.ext<Viewport>().set_world_at_design_size(design_size);
    }
};

float red(const Image& image, int x, int y) { return float(rgba(image, x, y) >> 24) / 255.0f; }

}  // namespace

using WorldAtDesignSize = RenderHarness;

TEST_F(WorldAtDesignSize, TheWorldShowsWholeCanvasPixelsAndTheLayersAboveKeepTheWindowsResolution) {
    for (bool design_size : {false, true}) {
        SCOPED_TRACE(design_size ? "world at design size" : "all at window resolution");
        World w(design_size);
        // Half a canvas pixel off the grid, in the world, on an overlay, and on an overlay
        // drawn with the world.
        box(w.scene, {100.5f, 100.5f}, {3, 3}, Color(1, 0, 0));
        auto* soft = w.scene->make_child<CanvasLayer>();
        soft->set_drawn_with_world(true);
        box(soft, {60.5f, 20.5f}, {3, 3}, Color(0, 0, 1));
        auto* hud = w.scene->make_child<CanvasLayer>();
        box(hud, {20.5f, 20.5f}, {3, 3}, Color(0, 1, 0));

        Image frame = render(w.tree, {960, 540});
        // The HUD keeps half canvas pixels: its box starts on window pixel 41.
        EXPECT_TRUE(near_rgb(frame, 41, 41, 0x00FF00));
        EXPECT_TRUE(near_rgb(frame, 40, 40, 0x000000));
        if (design_size) {
            // The world and the layer drawn with it take whole canvas pixels: 2 x 2 blocks.
            EXPECT_EQ(rgba(frame, 200, 200), rgba(frame, 201, 201));
            EXPECT_EQ(rgba(frame, 202, 202), rgba(frame, 203, 203));
            EXPECT_EQ(rgba(frame, 120, 40), rgba(frame, 121, 41));
            EXPECT_EQ(rgba(frame, 122, 42), rgba(frame, 123, 43));
            EXPECT_TRUE(near_rgb(frame, 204, 204, 0xFF0000));
        } else {
            EXPECT_TRUE(near_rgb(frame, 201, 201, 0xFF0000));
            EXPECT_TRUE(near_rgb(frame, 200, 200, 0x000000));
            EXPECT_TRUE(near_rgb(frame, 121, 41, 0x0000FF));
            EXPECT_TRUE(near_rgb(frame, 120, 40, 0x000000));
        }
    }
}

TEST_F(WorldAtDesignSize, EveryCanvasPixelIsEquallyWideAtAScaleThatIsNoWholeNumber) {
    // 1280 x 720 shows the design canvas 2.67 times: drawn at window resolution the columns
    // come out 2 or 3 window pixels wide; scaled up from design size each covers 2.67.
    for (bool design_size : {false, true}) {
        SCOPED_TRACE(design_size ? "world at design size" : "all at window resolution");
        World w(design_size);
        w.scene->make_child<Columns>();
        Image frame = render(w.tree, {1280, 720});
        const float scale = 1280.0f / 480.0f;
        float worst = 0.0f;
        for (int column = 20; column < 460; column += 2) {
            // The white column's share of the window pixels it touches.
            float sum = 0.0f;
            for (int x = int(std::floor(float(column) * scale)) - 1; x <= int(std::ceil(float(column + 1) * scale));
                 ++x)
                sum += red(frame, x, 360);
            worst = std::max(worst, std::abs(sum - scale));
        }
        if (design_size)
            EXPECT_LT(worst, 0.1f);
        else
            EXPECT_GT(worst, 0.3f) << "the uneven widths this replaces";
    }
}
