// Drawing small scenes through the GL device: goldens for the whole picture, point probes for
// the faults a golden could hide (which colour is on top, blend arithmetic).
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/tile_layer.hpp"
#include "engine/render/viewport.hpp"
#include "render_harness.hpp"

using namespace engine;
using namespace render_test;

namespace {

// A filled rectangle drawn through the _draw hook, top-left at the node.
class Box : public Node2D {
public:
    Box(Vector2 size, Color color) : _size(size), _color(color) {}
    void _draw(Canvas& canvas) override { canvas.draw_rect({{}, _size}, _color); }
    int draws = 0;

private:
    Vector2 _size;
    Color _color;
};

// T is named by the caller and the remaining arguments go to its constructor. A bare braced list
// cannot be deduced for a forwarded parameter, which is why callers write Vector2{40, 40} for the
// size but plain braces for `at`.
template <typename T, typename... A>
T* add(Node* parent, Vector2 at, A&&... args) {
    T* n = parent->make_child<T>(std::forward<A>(args)...);
    n->set_position(at);
    return n;
}

// Sets the centring in every case, so `at` is the top-left corner unless the caller asks for the
// centre.
Sprite2D* sprite(Node* parent, Vector2 at, std::shared_ptr<Texture> texture, bool centered = false) {
    Sprite2D* s = add<Sprite2D>(parent, at);
    s->set_texture(std::move(texture));
    s->set_centered(centered);
    return s;
}

// Written as 0xRRGGBB, the form that both Color::hex and near_rgb take, so one name serves for
// drawing and for probing.
constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, YELLOW = 0xFFFF00, WHITE = 0xFFFFFF,
                   MAGENTA = 0xFF00FF, CYAN = 0x00FFFF, BLACK = 0x000000;

}  // namespace

using CanvasRendering = RenderHarness;

// Boxes overlap in pairs, and each probe lies where the wrong order would show another colour or
// where a box stands clear of the others.
TEST_F(CanvasRendering, DrawOrderFollowsLayerThenZThenTree) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    auto* below = scene->make_child<CanvasLayer>();
    below->set_layer(-1);
    // Covers the whole screen from the layer below the world, so a spot with nothing else on it is
    // yellow, not black.
    add<Box>(below, {0, 0}, Vector2{480, 270}, Color::hex(YELLOW));

    add<Box>(scene, {100, 100}, Vector2{40, 40}, Color::hex(RED));
    Box* green = add<Box>(scene, {120, 120}, Vector2{40, 40}, Color::hex(GREEN));
    green->set_z_index(-1);                                          // later in the tree, but beneath red
    add<Box>(scene, {140, 140}, Vector2{40, 40}, Color::hex(BLUE));  // same z as red, later: on top
    // Positions add up as well as z: 120 + 60 and 120 - 20 put it at (180, 100).
    Box* relative = add<Box>(green, {60, -20}, Vector2{20, 20}, Color::hex(MAGENTA));
    relative->set_z_index(1);  // -1 + 1 = 0: above red (same z, later in the tree)
    // Lands at (115, 135) and measures 10 x 10, so it sticks out to the left of green and below
    // red. That gives three probes: alone at (117, 142), under red at (117, 137) and under green
    // at (122, 142).
    Box* absolute = add<Box>(green, {-5, 15}, Vector2{10, 10}, Color::hex(CYAN));
    absolute->set_z_as_relative(false);
    absolute->set_z_index(-2);  // beneath green, even under its parent

    auto* first = scene->make_child<CanvasLayer>();
    // Neither this layer nor the next is given a number, so they share the default and only tree
    // order decides between them.
    add<Box>(first, {300, 100}, Vector2{40, 40}, Color::hex(MAGENTA));
    auto* second = scene->make_child<CanvasLayer>();
    add<Box>(second, {320, 120}, Vector2{40, 40}, Color::hex(CYAN));
    auto* zero = scene->make_child<CanvasLayer>();
    zero->set_layer(0);  // after the world, before layer 1
    add<Box>(zero, {105, 105}, Vector2{10, 10}, Color::hex(WHITE));
    // Comes last in the tree yet must lie under `second`: (345, 145) is inside both boxes and has
    // to be cyan.
    add<Box>(zero, {330, 130}, Vector2{40, 40}, Color::hex(WHITE));

    Image frame = render(tree);
    EXPECT_TRUE(near_rgb(frame, 5, 5, YELLOW));
    EXPECT_TRUE(near_rgb(frame, 125, 125, RED)) << "red z 0 over green z -1";
    EXPECT_TRUE(near_rgb(frame, 145, 145, BLUE)) << "blue after red in the tree";
    EXPECT_TRUE(near_rgb(frame, 110, 110, WHITE)) << "a layer 0 over the world";
    EXPECT_TRUE(near_rgb(frame, 185, 105, MAGENTA)) << "relative z";
    EXPECT_TRUE(near_rgb(frame, 117, 142, CYAN));
    EXPECT_TRUE(near_rgb(frame, 117, 137, RED)) << "absolute z -2 under red";
    EXPECT_TRUE(near_rgb(frame, 122, 142, GREEN)) << "absolute z -2 under its parent";
    EXPECT_TRUE(near_rgb(frame, 325, 125, CYAN)) << "equal layers in tree order";
    EXPECT_TRUE(near_rgb(frame, 345, 145, CYAN)) << "layer 1 over layer 0";
    EXPECT_TRUE(matches_golden(frame, "draw_order"));
}

TEST_F(CanvasRendering, BlendModesAndModulateAboveOne) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    // Mid grey under everything, so adding, mixing and replacing all give different results.
    add<Box>(scene, {0, 0}, Vector2{480, 270}, Color(0.5f, 0.5f, 0.5f));

    Box* add_box = add<Box>(scene, {20, 20}, Vector2{40, 40}, Color(0.5f, 0.0f, 0.0f));
    add_box->set_blend_mode(BlendMode::ADD);
    // Left at the default mix: red is 0.5 x 1 + 0.5 x 0.5 = 0.75 (0xC0), green and blue are 0.5 x
    // 0.5 = 0.25 (0x40).
    add<Box>(scene, {80, 20}, Vector2{40, 40}, Color(1.0f, 0.0f, 0.0f, 0.5f));
    Box* shared = add<Box>(scene, {140, 20}, Vector2{40, 40}, Color(0.0f, 0.25f, 0.0f));
    shared->set_material(Material::additive());  // the material's blend wins over the item's mix

    Sprite2D* bright = sprite(scene, {20, 80}, solid(40, 40, Color(0.4f, 0.4f, 0.4f)));
    // Red and green are doubled and blue is kept; if modulate were clamped to 1 the sprite would
    // stay at an even 0x666666.
    bright->set_modulate(Color(2.0f, 2.0f, 1.0f));
    // modulate reaches children, self_modulate does not
    Box* parent = add<Box>(scene, {80, 80}, Vector2{40, 40}, Color(1, 1, 1));
    parent->set_modulate(Color(1.0f, 0.5f, 0.5f));
    // White x (1, 0.5, 0.5) x (0, 0, 1) leaves (0, 0, 0.5) for the parent. If this reached the
    // child too, the child would be the same dark blue and not 0xFF8080.
    parent->set_self_modulate(Color(0.0f, 0.0f, 1.0f));
    add<Box>(parent, {60, 0}, Vector2{40, 40}, Color(1, 1, 1));

    Image frame = render(tree);
    EXPECT_TRUE(near_rgb(frame, 40, 40, 0xFF8080)) << "add: 0.5 + 0.5 red";
    EXPECT_TRUE(near_rgb(frame, 100, 40, 0xC04040)) << "mix: half red over grey";
    EXPECT_TRUE(near_rgb(frame, 160, 40, 0x80C080)) << "shared additive material";
    EXPECT_TRUE(near_rgb(frame, 40, 100, 0xCCCC66)) << "0.4 x 2.0 brightens to 0.8";
    EXPECT_TRUE(near_rgb(frame, 100, 100, 0x000080)) << "modulate x self_modulate";
    EXPECT_TRUE(near_rgb(frame, 160, 100, 0xFF8080)) << "child gets modulate only";
    EXPECT_TRUE(matches_golden(frame, "blend_modulate"));
}

TEST_F(CanvasRendering, SpriteFlipsTurnsScalesAndRegions) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    auto rb = halves(20, 20, Color::hex(RED), Color::hex(BLUE));
    sprite(scene, {20, 20}, rb);
    sprite(scene, {60, 20}, rb)->set_flip_h(true);
    // Centred, because the turn is about the node's position: the sprite stays within 110..130 x
    // 20..40. Turned about its corner it would swing out of that square.
    Sprite2D* turned = sprite(scene, {120, 30}, rb, true);
    turned->set_rotation(PI / 2);  // clockwise: the red left half goes to the top
    Sprite2D* wide = sprite(scene, {160, 20}, rb);
    // Covers 160..200 x 20..30 with blue from x = 180, so (195, 24) tests the width and (170, 32)
    // lies just below the shortened height.
    wide->set_scale({2.0f, 0.5f});  // 40 x 10

    Image quads(32, 32);
    quads.fill(Color::hex(RED));
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x) quads.set_pixel(x, y, Color::hex(GREEN));
    auto atlas = Texture::create(quads);
    Sprite2D* region = sprite(scene, {220, 20}, atlas);
    region->set_region_enabled(true);
    // The rest of the atlas is red, so a region that is off by a quarter shows the wrong colour,
    // and one that is ignored draws past x = 236.
    region->set_region_rect({16, 0, 16, 16});  // the green quarter only

    Image stripes(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) stripes.set_pixel(x, y, x < 2 ? Color::hex(WHITE) : Color::hex(BLUE));
    Sprite2D* band = sprite(scene, {20, 80}, Texture::create(stripes));
    band->set_region_enabled(true);
    band->set_region_repeat(true);
    // Wider than the image on purpose: the region is 40 px across, so texture coordinates run past
    // the edge and have to wrap.
    band->set_region_rect({0, 0, 40, 4});  // ten repeats of the 4-pixel image

    Image frame = render(tree);
    EXPECT_TRUE(near_rgb(frame, 22, 30, RED));
    EXPECT_TRUE(near_rgb(frame, 62, 30, BLUE)) << "flip_h puts blue on the left";
    EXPECT_TRUE(near_rgb(frame, 120, 22, RED)) << "turned a quarter clockwise: red on top";
    EXPECT_TRUE(near_rgb(frame, 120, 38, BLUE));
    EXPECT_TRUE(near_rgb(frame, 195, 24, BLUE)) << "scaled 2 across";
    EXPECT_TRUE(near_rgb(frame, 170, 32, BLACK)) << "scaled 0.5 down";
    EXPECT_TRUE(near_rgb(frame, 228, 28, GREEN)) << "region";
    EXPECT_TRUE(near_rgb(frame, 237, 28, BLACK)) << "region is 16 wide";
    // 36 is 9 x 4, the first pixel of the tenth copy; 38 is its third pixel, where blue begins.
    EXPECT_TRUE(near_rgb(frame, 20 + 36, 81, WHITE)) << "repeat: tenth copy, white half";
    EXPECT_TRUE(near_rgb(frame, 20 + 38, 81, BLUE)) << "repeat: tenth copy, blue half";
    EXPECT_TRUE(matches_golden(frame, "sprites"));
}

TEST_F(CanvasRendering, TileLayerShowsAtlasCoordinatesWithTint) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    Image atlas(48, 32);
    // Indexed by row and then column, while set_cell takes atlas coordinates as column and row:
    // {2, 0} is tiles[0][2], blue.
    const uint32_t tiles[2][3] = {{RED, GREEN, BLUE}, {WHITE, YELLOW, MAGENTA}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) atlas.set_pixel(x, y, Color::hex(tiles[y / 16][x / 16]));
    auto* layer = add<TileLayer>(scene, {32, 32});
    layer->set_atlas(Texture::create(atlas));
    layer->set_cell({0, 0}, {2, 0});
    layer->set_cell({1, 0}, {0, 0});
    layer->set_cell({0, 1}, {1, 1});
    // With 16 px tiles this cell starts at 32 + 48, 32 + 32, that is (80, 64); the probe at (88,
    // 72) is its middle. The next cell's middle, (104, 72), must stay black.
    layer->set_cell({3, 2}, {2, 1});
    layer->set_cell({4, 2}, {7, 7});  // outside the atlas: nothing drawn
    auto* tinted = add<TileLayer>(scene, {200, 32});
    tinted->set_atlas(layer->atlas());
    // The white tile, so the tint appears as it is: (1, 0.5, 0) becomes 0xFF8000.
    tinted->set_cell({0, 0}, {0, 1});
    tinted->set_tint(Color(1.0f, 0.5f, 0.0f));

    Image frame = render(tree);
    EXPECT_TRUE(near_rgb(frame, 40, 40, BLUE));
    EXPECT_TRUE(near_rgb(frame, 56, 40, RED));
    EXPECT_TRUE(near_rgb(frame, 40, 56, YELLOW));
    EXPECT_TRUE(near_rgb(frame, 32 + 56, 32 + 40, MAGENTA));
    EXPECT_TRUE(near_rgb(frame, 32 + 72, 32 + 40, BLACK));
    EXPECT_TRUE(near_rgb(frame, 31, 40, BLACK)) << "cell (0, 0) starts at the layer's origin";
    EXPECT_TRUE(near_rgb(frame, 208, 40, 0xFF8000)) << "tint";
    EXPECT_TRUE(matches_golden(frame, "tile_layer"));
}

TEST_F(CanvasRendering, CameraLimitsAndWorldTintSpareOverlays) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    add<Box>(scene, {0, 0}, Vector2{10, 10}, Color::hex(WHITE));  // the world's corner
    add<Box>(scene, {-40, 0}, Vector2{40, 40}, Color::hex(RED));  // beyond the left limit
    auto* overlay = scene->make_child<CanvasLayer>();
    add<Box>(overlay, {400, 200}, Vector2{20, 20}, Color::hex(WHITE));
    // Centred here the view would begin at (50 - 240, 60 - 135) = (-190, -75). The two limits push
    // it back to (0, 0), which keeps the red box out of sight.
    auto* cam = add<Camera2D>(scene, {50, 60});
    cam->set_limit(Side::LEFT, 0);
    cam->set_limit(Side::TOP, 0);
    // With no current camera the world's corner would also sit at the screen's corner, and the
    // first probe would pass without testing the limits.
    ASSERT_TRUE(cam->is_current());
    tree.ext<Viewport>().set_world_tint(Color(0.5f, 1.0f, 1.0f));

    Image frame = render(tree);
    EXPECT_TRUE(near_rgb(frame, 2, 2, 0x80FFFF)) << "the limit keeps the corner at the screen's corner, tinted";
    EXPECT_TRUE(near_rgb(frame, 405, 205, WHITE)) << "the overlay is not tinted";

    // The view now begins at x = -5, so columns 0..4 show the red box, tinted to 0x800000, and the
    // white corner starts at x = 5.
    cam->set_offset({-5, 0});  // a shake still moves the picture at the limit
    frame = render(tree);
    EXPECT_TRUE(near_rgb(frame, 2, 2, 0x800000)) << "offset after limits shows beyond them";
    EXPECT_TRUE(near_rgb(frame, 7, 2, 0x80FFFF));
}

TEST_F(CanvasRendering, ExpandedWindowDrawsAtWindowResolution) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    auto* overlay = scene->make_child<CanvasLayer>();
    Viewport& vp = tree.ext<Viewport>();
    // The design size is 480 x 270: 540 / 270 gives the scale 2, and 1280 / 2 the visible width
    // 640. The size has to be set before visible_size() is read, since the green box is placed by
    // it.
    vp.set_window_size({1280, 540});  // scale 2, visible 640 x 270
    Vector2 visible = vp.visible_size();
    add<Box>(overlay, {visible.x - 10, 0}, Vector2{10, 10}, Color::hex(GREEN));  // the right edge
    add<Box>(overlay, {0, 0}, Vector2{0.5f, 0.5f}, Color::hex(RED));             // half a canvas pixel

    Image frame = render(tree, {1280, 540});
    ASSERT_EQ(frame.width(), 1280);
    EXPECT_TRUE(near_rgb(frame, 1279, 0, GREEN));
    // The box covers canvas x 630..640, which is window 1260..1279 x 0..19; the two probes are its
    // opposite corners.
    EXPECT_TRUE(near_rgb(frame, 1260, 19, GREEN));
    EXPECT_TRUE(near_rgb(frame, 0, 0, RED)) << "a half canvas pixel is one window pixel";
    // Window pixels (0, 0) and (1, 1) belong to the same canvas pixel. A frame drawn at canvas
    // size and then enlarged would give both the same colour.
    EXPECT_TRUE(near_rgb(frame, 1, 1, BLACK));
}
