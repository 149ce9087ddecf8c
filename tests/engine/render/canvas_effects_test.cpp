// Drawing the moving and shaded parts: parallax, particles, shapes, shader materials.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/line_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/parallax.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/viewport.hpp"
#include "render_harness.hpp"
#include "support/temp_dir.hpp"

using namespace engine;
using namespace render_test;

namespace {
// Builds small scenes, draws each to an Image with the harness's render() and checks chosen pixels
// against colours worked out by hand. Every test owns its SceneTree; Shapes feeds the first one
// through the _draw hook, and plate() lays solid rectangles by their top-left corner so that probe
// positions can be read off the set-up. Some pictures are also compared with a golden, which
// covers what the probes leave out. The device comes from the fixture and is replaced halfway
// through the texture file test. Tests that count log messages start the LogCapture just before
// the call expected to report.
struct Shapes : Node2D {
    void _draw(Canvas& c) override {
        c.draw_circle({30, 30}, 20, Color(1, 0, 0));
        c.draw_circle_outline({90, 30}, 20, Color(0, 1, 0), 2);
        c.draw_ring({150, 30}, 10, 20, Color(0, 0, 1));
        c.draw_arc({210, 30}, 20, 0, PI, Color(1, 1, 0), 2);
        c.draw_dashed_line({10, 70}, {250, 70}, Color(1, 1, 1), 2, 6);
        c.draw_triangle({10, 90}, {50, 90}, {30, 120}, Color(1, 0, 1));
        c.draw_rect({60, 90, 40, 30}, Color(0, 1, 1), false, 2);
        c.draw_polyline({{110, 90}, {140, 120}, {170, 90}}, Color(1, 0.5f, 0), 3);
        c.draw_line({180, 90}, {240, 120}, Color(0.5f, 0.5f, 1), 1);
    }
};

// Not centred, so `at` is the top-left corner and the plate covers at .. at + size. The sprite is
// returned so that a caller can add a material, a modulate or another texture.
Sprite2D* plate(Node* parent, Vector2 at, Vector2i size, Color c) {
    auto* s = parent->make_child<Sprite2D>();
    s->set_texture(solid(size.x, size.y, c));
    s->set_centered(false);
    s->set_position(at);
    return s;
}
}  // namespace

using CanvasEffects = RenderHarness;

// The probes sit where a filled and a hollow shape differ; the arc, the triangle, the polyline,
// the vertex colours and the Line2D are checked by the golden alone.
TEST_F(CanvasEffects, ShapesPolygonsAndLines) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    scene->make_child<Shapes>();
    auto* poly = scene->make_child<Polygon2D>();
    poly->set_polygon({{280, 20}, {360, 20}, {360, 60}, {320, 60}, {320, 100}, {280, 100}});  // an L
    // One colour for each of the six points, in the same order as the points.
    poly->set_vertex_colors(
        {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 1), Color(1, 1, 0), Color(0, 1, 1)});
    auto* line = scene->make_child<Line2D>();
    line->set_points({{380, 20}, {460, 60}, {380, 100}});
    line->set_width(4);
    line->set_default_color(Color(1, 1, 1));

    Image frame = render(tree);
    EXPECT_TRUE(near_rgb(frame, 30, 30, 0xFF0000));
    EXPECT_TRUE(near_rgb(frame, 90, 30, 0x000000)) << "an outline is hollow";
    EXPECT_TRUE(near_rgb(frame, 150, 30, 0x000000)) << "a ring is hollow";
    // 15 px above the centre, so between the inner radius 10 and the outer radius 20.
    EXPECT_TRUE(near_rgb(frame, 150, 15, 0x0000FF));
    EXPECT_TRUE(near_rgb(frame, 340, 80, 0x000000)) << "the L's missing corner stays empty";
    // The line starts at x = 10 with dashes of 6 px: x = 14 is in the first dash, x = 19 is 9 px
    // along and past its end.
    EXPECT_TRUE(near_rgb(frame, 14, 70, 0xFFFFFF));
    EXPECT_TRUE(near_rgb(frame, 19, 70, 0x000000)) << "a gap between dashes";
    EXPECT_TRUE(matches_golden(frame, "shapes"));
}

TEST_F(CanvasEffects, ParallaxScrollsByFactorMirrorsAndEscapesTheWorldTint) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    auto* bg = scene->make_child<ParallaxBackground>();
    auto* far = bg->make_child<ParallaxLayer>();
    // Half the camera's scroll across and none down, so the bands keep their height on the screen
    // whatever the camera's y.
    far->set_motion_scale({0.5f, 0.0f});
    far->set_mirroring({100, 0});
    plate(far, {0, 0}, {50, 100}, Color(0, 0, 1));  // blue for 50 px of every 100
    auto* near = bg->make_child<ParallaxLayer>();
    near->set_motion_scale({1.0f, 1.0f});
    plate(near, {300, 150}, {20, 20}, Color(0, 1, 0));
    // Scrolls exactly as the factor 1 plate does, so both land at x = 240 and only the tint tells
    // them apart.
    plate(scene, {300, 200}, {20, 20}, Color(1, 1, 1));  // the world itself
    auto* cam = scene->make_child<Camera2D>();
    // The screen is 480 x 270 and (240, 135) is its middle, so only the extra 60 moves the
    // picture.
    cam->set_position({240 + 60, 135});  // scrolled 60 px right
    // Pure red multiplies blue or green down to black, so a background that caught the tint would
    // fail its probes, while the white world plate turns red.
    tree.ext<Viewport>().set_world_tint(Color(1, 0, 0));

    Image frame = render(tree);
    // far: offset -30, repeating every 100: blue over [-30, 20), [70, 120), ...; none at 20..70.
    EXPECT_TRUE(near_rgb(frame, 10, 50, 0x0000FF));
    EXPECT_TRUE(near_rgb(frame, 40, 50, 0x000000));
    EXPECT_TRUE(near_rgb(frame, 75, 50, 0x0000FF));
    // The copy shifted by five periods covers 470..520, so the last few columns need it.
    EXPECT_TRUE(near_rgb(frame, 475, 50, 0x0000FF)) << "mirrored copies reach the right edge";
    EXPECT_TRUE(near_rgb(frame, 245, 155, 0x00FF00)) << "factor 1 moves with the world, untinted";
    EXPECT_TRUE(near_rgb(frame, 245, 205, 0xFF0000)) << "the world is tinted";
    EXPECT_TRUE(matches_golden(frame, "parallax"));
}

TEST_F(CanvasEffects, SeededBurstSpreadsInItsCone) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    auto* p = scene->make_child<Particles2D>();
    p->set_position({240, 200});
    p->set_amount(40);
    p->set_lifetime(2.0f);
    p->set_one_shot(true);
    p->set_explosiveness(1.0f);
    p->set_direction({0, -1});
    p->set_spread(30.0f);
    p->set_speed_range(100, 150);
    p->set_gravity({0, 0});
    p->set_texture(solid(3, 3, Color(1, 1, 1)));
    // Every colour on the ramp has full red, so a particle counts as lit at any age.
    p->set_color_ramp(Gradient::even({Color(1, 1, 0), Color(1, 0, 0)}));
    p->set_material(Material::additive());
    // A fixed seed gives the same spread on each run; the golden depends on it.
    p->set_seed(4101);
    // 30 steps of 1/60 s make half a second, a quarter of the 2 s lifetime, so no particle has
    // died yet.
    for (int i = 0; i < 30; ++i) tree.process_step(1.0 / 60, 1.0 / 60);

    Image frame = render(tree);
    // Half a second at 100..150 px/s up a 30-degree cone: 50..75 px out, above the emitter.
    int lit = 0, outside = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            // The low byte is alpha; shifting it out leaves the colour, which is 0 on the black
            // background.
            if ((frame.get_rgba8(x, y) >> 8) == 0) continue;
            ++lit;
            // Screen y grows downwards, so dy is turned round to be positive above the emitter.
            // With atan2(dx, dy) the angle is 0 straight up and grows to either side, which makes
            // it comparable with the spread.
            float dx = float(x) - 240.0f, dy = 200.0f - float(y);
            float r = std::sqrt(dx * dx + dy * dy), off = std::abs(std::atan2(dx, dy));
            // 5 px and 3 degrees of slack beyond the expected ring and cone, because each particle
            // is a 3 x 3 square and not a point.
            if (r < 45 || r > 80 || off > deg_to_rad(33)) ++outside;
        }
    EXPECT_GT(lit, 40);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(matches_golden(frame, "burst"));
}

TEST_F(CanvasEffects, ShaderMaterialUniformsAndTheScreenTexture) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    plate(scene, {0, 0}, {240, 270}, Color(1, 0, 0));
    // Red and blue meet at x = 240, inside the overlay's 200..280, so one overlay is tested over
    // two colours.
    plate(scene, {240, 0}, {240, 270}, Color(0, 0, 1));
    auto tinted = Material::create(Shader::create("test/tint", R"(
uniform vec4 tint;
uniform float amount;
void fragment() { COLOR = vec4(tint.rgb * amount, 1.0); }
)"));
    tinted->set_uniform("tint", Color(0, 1, 0));
    tinted->set_uniform("amount", 0.5f);
    tinted->set_uniform("not_declared", 3.0f);  // ignored
    plate(scene, {20, 20}, {40, 40}, Color(1, 1, 1))->set_material(tinted);

    // A desaturating overlay: reads what is already drawn under it.
    auto drain = Material::create(Shader::create("test/drain", R"(
uniform float amount;
void fragment() {
    vec3 under = texture(SCREEN_TEXTURE, SCREEN_UV).rgb;
    float grey = dot(under, vec3(0.299, 0.587, 0.114));
    COLOR = vec4(mix(under, vec3(grey), amount), 1.0);
}
)"));
    drain->set_uniform("amount", 1.0f);
    // A canvas layer left at its default is drawn after the world, so both plates are on the
    // screen when the shader reads it.
    auto* overlay = scene->make_child<CanvasLayer>();
    plate(overlay, {200, 100}, {80, 80}, Color(1, 1, 1))->set_material(drain);

    Image frame = render(tree);
    // Green 1.0 x amount 0.5 is 0.5, or 0x80; the plate's own white must not show.
    EXPECT_TRUE(near_rgb(frame, 40, 40, 0x008000)) << "uniforms reach the shader";
    // Grey is the weighted sum of the channels: red gives 0.299 x 255 = 76 = 0x4C, blue gives
    // 0.114 x 255 = 29 = 0x1D.
    EXPECT_TRUE(near_rgb(frame, 220, 120, 0x4C4C4C)) << "red drained to its grey";
    EXPECT_TRUE(near_rgb(frame, 260, 120, 0x1D1D1D)) << "blue drained to its grey";
    EXPECT_TRUE(near_rgb(frame, 100, 120, 0xFF0000)) << "outside the overlay: untouched";
    // Only the drain shader samples the screen, so the frame needs one copy; the tint shader must
    // not cause another.
    EXPECT_EQ(device->stats().screen_copies, 1);

    drain->set_uniform("amount", 0.0f);  // changed uniforms show on the next frame
    // At amount 0 the mix returns the colour underneath unchanged, so the overlay seems to vanish
    // and red comes back.
    frame = render(tree);
    EXPECT_TRUE(near_rgb(frame, 220, 120, 0xFF0000));
}

TEST_F(CanvasEffects, BrokenShaderIsReportedOnceAndDrawsPlain) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    auto broken = Material::create(Shader::create("test/broken", "void fragment() { COLOR = oops; }\n"));
    plate(scene, {0, 0}, {20, 20}, Color(0, 1, 0))->set_material(broken);
    // Opened after the shader is created and before the first frame: the report is expected from
    // drawing. Two frames are drawn so that a message repeated each frame would be counted twice.
    LogCapture log;
    Image frame = render(tree);
    render(tree);
    EXPECT_TRUE(near_rgb(frame, 10, 10, 0x00FF00));
    EXPECT_EQ(log.count_containing("RenderDevice: shader 'test/broken' does not compile"), 1u);
}

TEST_F(CanvasEffects, AnimatedSpriteShowsItsCurrentFrameAndTexturesRebuiltEachFrame) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    Image strip(30, 10);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y)
            strip.set_pixel(x, y, x < 10 ? Color(1, 0, 0) : x < 20 ? Color(0, 1, 0) : Color(0, 0, 1));
    auto texture = Texture::create(strip);
    auto frames = std::make_shared<SpriteFrames>();
    // Frame i is the 10 px wide piece starting at x = 10 * i: red, green, blue.
    for (int i = 0; i < 3; ++i) frames->add_frame("walk", texture, {float(10 * i), 0, 10, 10});
    auto* s = scene->make_child<AnimatedSprite2D>();
    s->set_sprite_frames(frames);
    s->set_position({50, 50});
    // Starts at frame 1, the green one. Each frame is a single colour, so the probe at the
    // sprite's centre holds with or without the flip.
    s->play("walk", 1);
    EXPECT_TRUE(near_rgb(render(tree), 50, 50, 0x00FF00));
    s->set_frame(2);
    s->set_flip_h(true);
    EXPECT_TRUE(near_rgb(render(tree), 50, 50, 0x0000FF));

    auto live = Texture::create(Image(4, 4));
    // The 1 x 1 texture made by plate() is replaced at once; the sprite then covers 4 x 4 px from
    // (100, 100).
    plate(scene, {100, 100}, {1, 1}, Color())->set_texture(live);
    for (uint32_t colour : {0xFF0000FFu, 0x00FF00FFu}) {  // new pixels each frame, same size
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) live->edit_image().set_rgba8(x, y, colour);
        live->mark_changed();
        // Red could arrive with the first upload, but green shows only if the changed pixels reach
        // the device again. The shift drops alpha to get the RGB value.
        EXPECT_TRUE(near_rgb(render(tree), 101, 101, colour >> 8));
    }
}

TEST_F(CanvasEffects, ATextureFromAFileLetsItsPixelsGoOnceDrawnAndReadsThemAgainWhenAsked) {
    test_support::TempDir dir;
    const std::string file = dir.file("halves.png");
    Image picture(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) picture.set_pixel(x, y, x < 4 ? Color(1, 0, 0) : Color(0, 1, 0));
    ASSERT_TRUE(picture.save_png(file));
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    auto texture = Texture::load(file);
    ASSERT_TRUE(texture);
    auto* s = scene->make_child<Sprite2D>();
    s->set_texture(texture);
    s->set_centered(false);
    s->set_position({40, 40});

    Image frame = render(tree);
    EXPECT_TRUE(near_rgb(frame, 41, 41, 0xFF0000));
    EXPECT_TRUE(near_rgb(frame, 46, 41, 0x00FF00));
    // Once drawn, the pixels can be read from the file again, so the texture keeps only its size.
    EXPECT_FALSE(texture->holds_pixels());
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->height(), 8);
    // Asked for, the pixels come back from the file, and go again at the next frame.
    ASSERT_EQ(texture->image().width(), 8);
    EXPECT_EQ(texture->image().get_rgba8(5, 2), picture.get_rgba8(5, 2));
    render(tree);
    EXPECT_FALSE(texture->holds_pixels());

    // Another device (a new context) reads them again and draws the same.
    device = RenderDevice::create_hidden({480, 270});
    // The fixture's device is now a new one that has never seen this texture, and the pixels were
    // let go above, so the next frame can only get them from the file.
    ASSERT_TRUE(device);
    EXPECT_TRUE(near_rgb(render(tree), 46, 41, 0x00FF00));

    // Changed in place, the pixels are the texture's own: they stay.
    texture->edit_image().set_pixel(0, 0, Color(0, 0, 1));
    texture->mark_changed();
    EXPECT_TRUE(near_rgb(render(tree), 40, 40, 0x0000FF));
    // The file does not hold the blue pixel, so dropping the pixels now would lose the edit.
    EXPECT_TRUE(texture->holds_pixels());
}

TEST_F(CanvasEffects, ATextureWhoseFileWentAwayIsReportedAndDrawnBlank) {
    test_support::TempDir dir;
    const std::string file = dir.file("red.png");
    Image picture(4, 4);
    picture.fill(Color(1, 0, 0));
    ASSERT_TRUE(picture.save_png(file));
    SceneTree tree;
    auto texture = Texture::load(file);
    ASSERT_TRUE(texture);
    auto* s = tree.root()->make_child<Sprite2D>();
    s->set_texture(texture);
    s->set_centered(false);
    render(tree);
    // If the pixels were still in memory, image() would not need the file and the rest would prove
    // nothing. For the same reason the file is removed only after the first frame.
    ASSERT_FALSE(texture->holds_pixels());
    std::filesystem::remove(file);
    LogCapture log;
    const Image& blank = texture->image();
    // The blank image keeps the size of the lost one, with every probed channel 0, alpha included.
    EXPECT_EQ(blank.width(), 4);
    EXPECT_EQ(blank.get_rgba8(1, 1), 0u);
    EXPECT_EQ(log.count_containing("Texture: cannot read '" + file + "' again; it is drawn blank."), 1u);
}

TEST_F(CanvasEffects, WhatIsOpaqueCoversAndWhatIsNotStillLetsTheBackgroundThrough) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    plate(scene, {0, 0}, {120, 40}, Color(1, 0, 0));  // the background, red
    // Opaque texture at full alpha: covers.
    plate(scene, {10, 10}, {10, 10}, Color(0, 0, 1));
    // The same texture at half alpha: mixes.
    plate(scene, {30, 10}, {10, 10}, Color(0, 0, 1))->set_modulate(Color(1, 1, 1, 0.5f));
    // A texture with one transparent pixel: the background shows through it alone.
    Image holed(10, 10);
    holed.fill(Color(0, 1, 0));
    // Green with alpha 0: drawn without blending it would come out green like its neighbours, so
    // the red expected at (55, 15) proves that this texture is blended.
    holed.set_rgba8(5, 5, 0x00FF0000u);
    auto* s = scene->make_child<Sprite2D>();
    s->set_texture(Texture::create(holed));
    s->set_centered(false);
    s->set_position({50, 10});
    // A quad of vertex colours whose left edge is transparent: it fades into the background.
    struct Fade : Node2D {
        void _draw(Canvas& c) override {
            const Color clear(0, 0, 1, 0), blue(0, 0, 1, 1);
            // The colours follow the points, so both left corners are clear and both right ones
            // blue; alpha rises from 0 at x = 70 to 1 at x = 90.
            c.draw_polygon({{70, 10}, {90, 10}, {90, 20}, {70, 20}}, {clear, blue, blue, clear});
        }
    };
    scene->make_child<Fade>();

    Image frame = render(tree);
    EXPECT_EQ(rgba(frame, 15, 15), 0x0000FFFFu);
    EXPECT_TRUE(near_rgb(frame, 35, 15, 0x800080, 2));
    EXPECT_EQ(rgba(frame, 52, 12), 0x00FF00FFu);
    EXPECT_EQ(rgba(frame, 55, 15) >> 8, 0xFF0000u);
    // Pixel centres lie half a pixel in: at x = 70 alpha is already about 0.025, at x = 89 about
    // 0.975. The tolerance of 16 allows for that.
    EXPECT_TRUE(near_rgb(frame, 70, 15, 0xFF0000, 16));
    EXPECT_TRUE(near_rgb(frame, 80, 15, 0x800080, 16));
    EXPECT_TRUE(near_rgb(frame, 89, 15, 0x0000FF, 16));
}
