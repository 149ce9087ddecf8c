/*
 * Runs RenderModule on hidden devices, either by calling frame_end directly or through a headless
 * App, and checks what a frame leaves behind: the screenshot file, the frame counters, the static
 * RenderMonitor figures and the transforms given to Input. A module needs its device before the
 * first frame_end, and the screenshot is written during the frame it was asked for. Most pixel
 * checks rely on a 480 x 270 canvas shown in a 960 x 540 window, so canvas positions double in the
 * picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/app.hpp"
#include "engine/core/build_paths.hpp"
#include "engine/core/command_line.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/render_monitor.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/color_rect.hpp"

using namespace engine;

namespace {
// A green 10 x 10 square at the node's origin, which is one draw call of two triangles and covers
// 20 x 20 pixels at scale 2.
struct Square : Node2D {
    void _draw(Canvas& c) override { c.draw_rect({0, 0, 10, 10}, Color(0, 1, 0)); }
};

// Uses EXPECT because ASSERT cannot return from a function with a result. The pointer may
// therefore be null, and callers check it before going on.
std::unique_ptr<RenderDevice> hidden_device() {
    std::string error;
    auto device = RenderDevice::create_hidden({960, 540}, &error);
    EXPECT_TRUE(device) << error;
    return device;
}

// A module on its own hidden device that writes frame 1 to `name` in the build folder.
struct ShotModule {
    std::string path;
    std::unique_ptr<RenderModule> module;
    explicit ShotModule(const std::string& name) : path(std::string(build_paths::binary_dir()) + "/" + name) {
        RenderOptions options;
        options.screenshot_path = path;
        module = std::make_unique<RenderModule>(options);
        // Without a device the module is left unstarted, so tests assert that device() is set
        // before they draw.
        if (auto device = hidden_device()) module->start_with_device(std::move(device));
    }
};
}  // namespace

TEST(RenderModule, WritesTheScreenshotAtItsFrameAndGoesOn) {
    std::string path = std::string(build_paths::binary_dir()) + "/render_module_shot.png";
    // A picture left by an earlier run would break the check that frame 1 writes nothing.
    std::filesystem::remove(path);
    RenderOptions options;
    options.screenshot_path = path;
    options.screenshot_frame = 2;
    RenderModule module(options);
    auto device = hidden_device();
    ASSERT_TRUE(device);
    module.start_with_device(std::move(device));
    SceneTree tree;
    Square* square = tree.root()->make_child<Square>();

    module.frame_end(tree, 1.0 / 60);
    EXPECT_FALSE(std::filesystem::exists(path));
    square->set_position({20, 10});  // the shot shows frame 2
    module.frame_end(tree, 1.0 / 60);
    ASSERT_TRUE(std::filesystem::exists(path));
    // Removed so that the third frame would show itself by creating the file again.
    std::filesystem::remove(path);
    module.frame_end(tree, 1.0 / 60);
    EXPECT_FALSE(std::filesystem::exists(path)) << "written once";
    // The third frame counts too, although nothing moved since the second.
    EXPECT_EQ(module.frames_drawn(), 3);
    // The monitor holds the figures of a single frame, not a sum over the three: one rectangle
    // made of two triangles.
    EXPECT_EQ(RenderMonitor::draw_calls(), 1);
    EXPECT_EQ(RenderMonitor::primitives(), 2);
}

TEST(RenderModule, ScreenshotShowsTheFrameAtWindowResolution) {
    ShotModule shooter("render_module_pixels.png");
    ASSERT_TRUE(shooter.module->device());
    const std::string& path = shooter.path;
    SceneTree tree;
    tree.root()->make_child<Square>()->set_position({20, 10});
    shooter.module->frame_end(tree, 1.0 / 60);
    auto shot = Image::load(path);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 960);  // scale 2
    // The square covers canvas 20 to 30 by 10 to 20, so window pixels 40 to 59 by 20 to 39. The
    // checks take both corners just inside and just outside, which catches a shift of one pixel.
    EXPECT_EQ(shot->get_rgba8(40, 20), 0x00FF00FFu);
    EXPECT_EQ(shot->get_rgba8(59, 39), 0x00FF00FFu);
    EXPECT_EQ(shot->get_rgba8(60, 40), 0x000000FFu);
    EXPECT_EQ(shot->get_rgba8(39, 19), 0x000000FFu);
    std::filesystem::remove(path);
}

TEST(RenderModule, UnwritableScreenshotIsReportedAndTheRunGoesOn) {
    RenderOptions options;
    // The folders do not exist, so saving has to fail.
    options.screenshot_path = std::string(build_paths::binary_dir()) + "/no/such/folder/shot.png";
    RenderModule module(options);
    auto device = hidden_device();
    ASSERT_TRUE(device);
    module.start_with_device(std::move(device));
    SceneTree tree;
    LogCapture log;
    module.frame_end(tree, 1.0 / 60);
    module.frame_end(tree, 1.0 / 60);
    // Two frames but one message: the failed shot is not tried again on the next frame.
    EXPECT_EQ(log.count_containing("RenderModule: cannot write the screenshot"), 1u);
    EXPECT_EQ(module.frames_drawn(), 2);
}

TEST(RenderMonitor, FramesPerSecondOverWholeSeconds) {
    // The monitor's state is static, so frames recorded by earlier tests would otherwise count
    // towards the first second.
    RenderMonitor::reset();
    // 30 frames of 1/30 s complete one second, which is when the figure is first worked out.
    for (int i = 0; i < 30; ++i) RenderMonitor::record_frame({}, 1.0 / 30);
    EXPECT_EQ(RenderMonitor::fps(), 30);
    for (int i = 0; i < 10; ++i) RenderMonitor::record_frame({}, 0.05);
    EXPECT_EQ(RenderMonitor::fps(), 30) << "half a second does not update it";
    // These ten complete the second that the previous ten began: 20 frames of 0.05 s, so 20 per
    // second.
    for (int i = 0; i < 10; ++i) RenderMonitor::record_frame({}, 0.05);
    EXPECT_EQ(RenderMonitor::fps(), 20);
}

TEST(RenderModule, TellsInputWhereTheCanvasAndTheWorldAre) {
    RenderModule module;
    auto device = hidden_device();
    ASSERT_TRUE(device);
    module.start_with_device(std::move(device));
    SceneTree tree;
    auto* cam = tree.root()->make_child<Camera2D>();
    cam->set_position({1000, 500});
    // The frame has to end before Input is asked, since that is when the module hands over the
    // current transforms.
    module.frame_end(tree, 1.0 / 60);
    Input& input = tree.ext<Input>();
    Vector2 canvas = input.window_to_canvas({40, 20});  // a 960 x 540 window: scale 2
    EXPECT_FLOAT_EQ(canvas.x, 20.0f);
    EXPECT_FLOAT_EQ(canvas.y, 10.0f);
    // The camera's position lands in the middle of the 480 x 270 canvas, at (240, 135).
    Vector2 world = input.canvas_to_world().xform({240, 135});  // the screen's centre
    EXPECT_NEAR(world.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(world.y, 500.0f, 1e-3f);
}

TEST(RenderModule, HeadlessAppWritesTheScreenshotThroughItsModule) {
    std::string path = std::string(build_paths::binary_dir()) + "/render_module_app_shot.png";
    std::filesystem::remove(path);
    // The shot is asked for at frame 2 and the app quits after 3, so the run lasts long enough to
    // write it.
    CommandLine cl =
        CommandLine::parse(std::vector<std::string>{"--headless", "--quit-after=3", "--screenshot=" + path,
                                                    "--screenshot-frame=2", "--resolution=960x540", "--fixed-fps=60"});
    ASSERT_TRUE(cl.errors.empty());
    App app(cl);
    ASSERT_TRUE(app.init());
    app.add_module(std::make_unique<RenderModule>(RenderModule::options_for(cl)));
    SceneTree tree;
    tree.root()->make_child<Square>()->set_position({20, 10});
    // run returns the exit code, 0 for a normal end. The picture is read only afterwards.
    EXPECT_EQ(app.run(tree), 0);
    auto shot = Image::load(path);
    ASSERT_TRUE(shot) << "no screenshot at " << path;
    EXPECT_EQ(shot->width(), 960);
    EXPECT_EQ(shot->get_rgba8(41, 21), 0x00FF00FFu);
    std::filesystem::remove(path);
}

TEST(RenderModule, AHeadlessWindowMadeWiderIsDrawnToItsNewEdge) {
    // As --qa-wide asks: the game turns the window to 1200 x 540 while it runs.
    struct Field : Node2D {
        // 600 x 270 is the whole canvas of the widened window at scale 2. At the first width of
        // 960 only 480 of it would show.
        void _draw(Canvas& c) override { c.draw_rect({0, 0, 600, 270}, Color(0, 1, 0)); }
    };
    std::string path = std::string(build_paths::binary_dir()) + "/render_module_wide_shot.png";
    std::filesystem::remove(path);
    CommandLine cl =
        CommandLine::parse(std::vector<std::string>{"--headless", "--quit-after=5", "--screenshot=" + path,
                                                    "--screenshot-frame=4", "--resolution=960x540", "--fixed-fps=60"});
    App app(cl);
    ASSERT_TRUE(app.init());
    app.add_module(std::make_unique<RenderModule>(RenderModule::options_for(cl)));
    SceneTree tree;
    tree.root()->make_child<Field>();
    // Requested before run, while the shot waits for frame 4, so the new size has frames in which
    // to take effect.
    Os::request_window_size(1200, 540);
    EXPECT_EQ(app.run(tree), 0);
    auto shot = Image::load(path);
    ASSERT_TRUE(shot) << "no screenshot at " << path;
    EXPECT_EQ(shot->width(), 1200);
    // Columns 959 and 960 lie on either side of the old right edge, and 1199 is the last column of
    // the new one.
    for (int x : {0, 959, 960, 1199}) EXPECT_EQ(shot->get_rgba8(x, 270), 0x00FF00FFu) << "column " << x;
    std::filesystem::remove(path);
}

TEST(RenderModule, AFrameThatLooksLikeTheOneOnScreenIsNotDrawnAgain) {
    RenderModule module;
    auto device = hidden_device();
    ASSERT_TRUE(device);
    module.start_with_device(std::move(device));
    SceneTree tree;
    Square* square = tree.root()->make_child<Square>();
    auto tinted =
        std::make_shared<Material>(Shader::create("tinted", "uniform float k; void fragment() { COLOR.g *= k; }"));
    // Set before the first frame, so that the later change to 0.5 is a real difference in value.
    tinted->set_uniform("k", 1.0f);
    Square* shaded = tree.root()->make_child<Square>();
    shaded->set_position({40, 0});
    shaded->set_material(tinted);
    Image pixels(4, 4);
    pixels.fill(Color(1, 0, 0));
    // The pointer is kept so that the texture can be marked as changed while the sprite goes on
    // using it.
    auto picture = Texture::create(pixels);
    tree.root()->make_child<Sprite2D>()->set_texture(picture);
    auto frame = [&] { module.frame_end(tree, 1.0 / 60); };

    frame();
    EXPECT_EQ(module.frames_kept(), 0) << "the first frame is drawn";
    frame();
    frame();
    EXPECT_EQ(module.frames_kept(), 2) << "nothing changed";
    // Each change touches a different input of the picture: an item's transform, a material's
    // uniform and a texture's contents. For the texture the mark alone must cause a redraw, as no
    // pixel is altered.
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    // clang-format off
    const Change changes[] = {
        {"an item moved", [&] { square->set_position({1, 0}); }},
        {"a uniform changed", [&] { tinted->set_uniform("k", 0.5f); }},
        {"a texture's pixels changed", [&] { picture->mark_changed(); }},
    };
    // clang-format on
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        int kept = module.frames_kept();
        change.make();
        // The frame after a change must be drawn, so the count stands still; the next one is the
        // same again and is kept. Starting from 2, the three changes leave the count at 5.
        frame();
        EXPECT_EQ(module.frames_kept(), kept) << "drawn";
        frame();
        EXPECT_EQ(module.frames_kept(), kept + 1) << "then kept again";
    }
    // A shader that reads the clock changes by itself.
    tinted->set_shader(Shader::create("pulsing", "void fragment() { COLOR.g *= 0.5 + 0.5 * sin(TIME); }"));
    int kept = module.frames_kept();
    // Neither frame may be kept, although nothing in the scene is touched between them: TIME alone
    // can alter the picture.
    frame();
    frame();
    EXPECT_EQ(module.frames_kept(), kept);
}

TEST(RenderModule, ABackdropInTheClearColourIsTheClear) {
    ShotModule shooter("render_module_backdrop.png");
    ASSERT_TRUE(shooter.module->device());
    const std::string& path = shooter.path;
    SceneTree tree;
    // Made first, so it lies beneath the square. As bytes its colour is 0.2 * 255 = 51, 0.4 * 255
    // = 102 and 0.6 * 255 = 153, which is the 0x336699 checked below.
    auto* backdrop = tree.root()->make_child<ColorRect>(Color(0.2f, 0.4f, 0.6f));
    backdrop->set_fill_screen(true);
    tree.root()->make_child<Square>()->set_position({20, 10});
    shooter.module->frame_end(tree, 1.0 / 60);
    // The two triangles belong to the square. The backdrop adds none, yet its colour must still
    // reach opposite corners of the window.
    EXPECT_EQ(RenderMonitor::primitives(), 2) << "only the square is drawn";
    auto shot = Image::load(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->get_rgba8(0, 0), 0x336699FFu);
    EXPECT_EQ(shot->get_rgba8(959, 539), 0x336699FFu);
    EXPECT_EQ(shot->get_rgba8(40, 20), 0x00FF00FFu);
    std::filesystem::remove(path);
}
