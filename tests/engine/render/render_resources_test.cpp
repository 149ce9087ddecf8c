// Images, textures, gradients, tile layers and batching: the parts that need no GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/image.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/tile_layer.hpp"

using namespace engine;

// Builds small images, gradients, tile layers and scenes in memory and compares them with values
// worked out by hand. The renderer tests hang nodes under a SceneTree's root, let the tree's
// CanvasRenderer build a DrawList, and read its commands and vertices instead of pixels. A list
// shows the scene as it was at the last build, so a change to a node needs another build before it
// is checked. The texture cache outlives a test, so the test that loads from disk clears it before
// and after.
TEST(Image, CropEnlargeAndGradient) {
    Image image(4, 3);
    image.set_rgba8(1, 1, 0xFF0000FFu);
    image.set_rgba8(2, 1, 0x00FF00FFu);
    Image crop = image.cropped(1, 1, 2, 3);  // runs past the bottom: transparent there
    ASSERT_EQ(crop.width(), 2);
    ASSERT_EQ(crop.height(), 3);
    EXPECT_EQ(crop.get_rgba8(0, 0), 0xFF0000FFu);
    EXPECT_EQ(crop.get_rgba8(1, 0), 0x00FF00FFu);
    // Crop row 2 is source row 1 + 2 = 3, one past the last row of an image 3 high. The crop keeps
    // the size asked for and fills that row with zeros.
    EXPECT_EQ(crop.get_rgba8(0, 2), 0u);

    Image big = crop.enlarged(3);
    ASSERT_EQ(big.width(), 6);
    // Pixel (0, 0) of the crop must fill x 0 to 2 and pixel (1, 0) x 3 to 5. The exact comparison
    // rules out any blending where the blocks meet.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(big.get_rgba8(x, y), 0xFF0000FFu);
            EXPECT_EQ(big.get_rgba8(x + 3, y), 0x00FF00FFu);
        }

    Gradient falloff({{0.0f, Color(1, 1, 1, 1)},
                      {0.32f, Color(1, 1, 1, 0.55f)},
                      {0.66f, Color(1, 1, 1, 0.14f)},
                      {1.0f, Color(1, 1, 1, 0)}});
    // The bounds below fit distances taken at pixel centres over a radius of 16. Pixel (15, 15)
    // lies about 0.71 / 16 = 0.04 out, alpha near 0.94 or 239; pixel (0, 16) lies at 0.97, alpha
    // near 0.013 or 3.
    Image glow = Image::radial_gradient(32, falloff);
    EXPECT_GE(glow.get_rgba8(15, 15) & 0xFF, 235u);             // the centre: nearly opaque
    EXPECT_LE(glow.get_rgba8(0, 16) & 0xFF, 5u);                // the edge's middle: nearly gone
    EXPECT_EQ(glow.get_rgba8(0, 0), 0xFFFFFF00u);               // the corners: past the last stop
    EXPECT_EQ(glow.get_rgba8(15, 15), glow.get_rgba8(16, 16));  // symmetric
}

TEST(Gradient, EvenStopsBlendLinearly) {
    // Three colours land at 0, 0.5 and 1, so 0.25 is halfway from red to green. Sampling at 2.0
    // holds the last colour, and a gradient with no stops gives the default Color.
    Gradient g = Gradient::even({Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)});
    EXPECT_EQ(g.sample(0.0f), Color(1, 0, 0));
    EXPECT_EQ(g.sample(0.5f), Color(0, 1, 0));
    EXPECT_EQ(g.sample(2.0f), Color(0, 0, 1));
    Color quarter = g.sample(0.25f);
    EXPECT_NEAR(quarter.r, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter.g, 0.5f, 1e-5f);
    EXPECT_EQ(Gradient().sample(0.3f), Color());
}

TEST(Texture, LoadIsCachedAndAFailureIsReportedOnce) {
    std::string dir = build_paths::binary_dir();
    std::string good = dir + "/texture_cache_test.png";
    Image image(2, 2);
    image.fill(Color(1, 0, 0));
    ASSERT_TRUE(image.save_png(good));
    // Without this, an entry left by an earlier test could answer the first load.
    Texture::clear_cache();
    auto a = Texture::load(good);
    ASSERT_TRUE(a);
    // Comparing the shared pointers checks that both loads give the same object, not merely equal
    // pixels.
    EXPECT_EQ(a, Texture::load(good));
    EXPECT_EQ(a->width(), 2);

    LogCapture log;
    std::string missing = dir + "/no_such_texture.png";
    EXPECT_EQ(Texture::load(missing), nullptr);
    // The failure is remembered too: the second load returns null without logging again, which
    // keeps the count below at one.
    EXPECT_EQ(Texture::load(missing), nullptr);
    EXPECT_EQ(log.count_containing("no_such_texture.png"), 1u);
    Texture::clear_cache();
    std::filesystem::remove(good);
}

TEST(TileLayer, CellsByCoordinatesAndUsedCellsInRowOrder) {
    TileLayer layer;
    layer.set_cell({3, 1}, {2, 0});
    layer.set_cell({-1, 1}, {0, 1});
    layer.set_cell({5, -2}, {1, 1});
    layer.set_cell({3, 1}, {4, 4});  // replaces
    EXPECT_EQ(layer.cell_atlas_coords({3, 1}), (Vector2i{4, 4}));
    EXPECT_EQ(layer.cell_atlas_coords({0, 0}), TileLayer::NO_TILE);
    // Rows go by y, then cells by x: y = -2 comes first although it was set last, and x = -1 comes
    // before x = 3 in row 1. The replaced cell appears once.
    const std::vector<Vector2i> order = {{5, -2}, {-1, 1}, {3, 1}};
    EXPECT_EQ(layer.used_cells(), order);
    layer.set_cell({5, -2}, TileLayer::NO_TILE);
    EXPECT_FALSE(layer.has_cell({5, -2}));
    // Tiles are 16 units wide and the division rounds down: -0.5 / 16 gives -1, where truncation
    // would give 0. Going back yields the cell's centre, so (-1, 1) becomes (-16 + 8, 16 + 8).
    EXPECT_EQ(TileLayer::local_to_map({-0.5f, 16.0f}), (Vector2i{-1, 1}));
    EXPECT_EQ(TileLayer::map_to_local({-1, 1}), (Vector2{-8.0f, 24.0f}));
}

TEST(Canvas, TriangulatesConcavePolygons) {
    // An L shape: a fan from the first point would cover the missing corner.
    const std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<uint32_t> tris = Canvas::triangulate(l);
    // A simple polygon of 6 points splits into 6 - 2 = 4 triangles, three indices each.
    ASSERT_EQ(tris.size(), 12u);
    // Summing absolute areas makes overlap show: the L covers 2 x 2 less the 1 x 1 notch, which is
    // 3, and a triangle laid over the notch or over another would raise the sum.
    float area = 0.0f;
    for (size_t i = 0; i < tris.size(); i += 3)
        area += std::abs((l[tris[i + 1]] - l[tris[i]]).cross(l[tris[i + 2]] - l[tris[i]])) * 0.5f;
    EXPECT_NEAR(area, 3.0f, 1e-5f);
    EXPECT_TRUE(Canvas::triangulate({{0, 0}, {1, 1}, {2, 2}}).empty());  // no area
}

TEST(CanvasRenderer, BatchesByStateAfterSortingByZ) {
    SceneTree tree;
    Node* scene = tree.root()->make_child<Node>("scene");
    auto atlas = Texture::create(Image(8, 8));
    auto other = Texture::create(Image(8, 8));
    auto add = [&](std::shared_ptr<Texture> t, int z) {
        auto* s = scene->make_child<Sprite2D>();
        s->set_texture(std::move(t));
        s->set_z_index(z);
        return s;
    };
    // Interleaved in the tree, but z groups them: atlas(z0) x2, other(z1) x2, atlas(z2).
    add(atlas, 0);
    add(other, 1);
    add(atlas, 0);
    add(other, 1);
    add(atlas, 2)->set_blend_mode(BlendMode::ADD);
    DrawList list;
    tree.ext<CanvasRenderer>().build(list);
    // A change of texture or blend mode starts a new command. In tree order the textures
    // alternate, so without the sort by z the first two could not hold two sprites each.
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[0].state.texture, atlas.get());
    // Two sprites in one command, each two triangles: 2 x 6 indices.
    EXPECT_EQ(list.commands()[0].index_count, 12u);
    EXPECT_EQ(list.commands()[1].state.texture, other.get());
    EXPECT_EQ(list.commands()[2].state.blend, BlendMode::ADD);
}

TEST(CanvasRenderer, DrawsByZThenTreeOrderHoweverTheRunsFall) {
    // Each sprite sits at x = its place in the tree; the list shows the order drawn.
    struct Row {
        const char* name;
        std::vector<int> z;
    };
    std::vector<int> alternating;
    for (int i = 0; i < 200; ++i) alternating.push_back(i % 2 ? 5 : -5);  // past the runs merged
    const Row rows[] = {
        {"in order", {0, 0, 1, 1, 2}},      {"one late low item", {0, 0, 40, 40, 0}},
        {"three runs", {3, 4, 1, 2, 0, 5}}, {"descending", {5, 4, 3, 2, 1, 0}},
        {"many runs", alternating},
    };
    auto texture = Texture::create(Image(2, 2));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SceneTree tree;
        for (size_t i = 0; i < r.z.size(); ++i) {
            auto* s = tree.root()->make_child<Sprite2D>();
            s->set_texture(texture);
            // With centring on, the quad would start half the texture's width to the left, and its
            // first vertex would no longer equal the sprite's index.
            s->set_centered(false);
            s->set_position({float(i), 0});
            s->set_z_index(r.z[i]);
        }
        DrawList list;
        tree.ext<CanvasRenderer>().build(list);
        std::vector<int> order(r.z.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        // The stable sort keeps tree order among equal z and serves as the reference: z of 0, 0,
        // 40, 40, 0 gives the order 0, 1, 4, 2, 3.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return r.z[size_t(a)] < r.z[size_t(b)]; });
        ASSERT_EQ(list.vertices().size(), 4 * order.size());
        // Each sprite adds four vertices, so quad q starts at vertex 4 * q, and its x names the
        // sprite drawn there.
        for (size_t q = 0; q < order.size(); ++q) EXPECT_EQ(list.vertices()[4 * q].position.x, float(order[q])) << q;
    }
}

TEST(CanvasRenderer, DrawIsRecordedOnceUntilRedrawRequested) {
    struct Counting : Node2D {
        int calls = 0;
        void _draw(Canvas& c) override {
            ++calls;
            c.draw_rect({0, 0, 4, 4}, Color());
        }
    };
    SceneTree tree;
    auto* item = tree.root()->make_child<Counting>();
    DrawList list;
    auto& renderer = tree.ext<CanvasRenderer>();
    renderer.build(list);
    // Moving the item changes where its recording is placed, not what was recorded, so _draw is
    // not called again.
    item->set_position({10, 0});
    renderer.build(list);
    EXPECT_EQ(item->calls, 1);
    EXPECT_EQ(list.vertices()[0].position.x, 10.0f);  // the recording follows the item
    item->queue_redraw();
    renderer.build(list);
    EXPECT_EQ(item->calls, 2);
    // The returned handle keeps the node alive while it is outside the tree, so the raw item
    // pointer is still good for the last check.
    auto back = tree.root()->remove_child(item);  // leaving the tree forgets the recording
    tree.root()->add_child(std::move(back));
    renderer.build(list);
    EXPECT_EQ(item->calls, 3);
}
