// Leaving out what lies outside the screen must not change the picture: every scene here is
// drawn twice, once with the real items (sprites, tile layers, particles are culled) and once
// with the same items shown through the recording path, which culls nothing. The pictures
// must be the same pixel for pixel, and the culled list must be the smaller one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/tile_layer.hpp"
#include "engine/render/viewport.hpp"
#include "render_harness.hpp"

using namespace engine;
using namespace render_test;

namespace {

// Shows `shown` (kept out of the tree) through _draw: recorded once, never culled.
class Unculled : public Node2D {
public:
    explicit Unculled(std::unique_ptr<Node2D> shown) : _shown(std::move(shown)) {
        set_position(_shown->position());
        set_rotation(_shown->rotation());
        set_scale(_shown->scale());
    }
    void _draw(Canvas& canvas) override { _shown->_draw_content(canvas); }

private:
    std::unique_ptr<Node2D> _shown;
};

// Four differently coloured tiles, so a tile drawn in the wrong cell shows.
std::shared_ptr<Texture> tile_atlas() {
    Image image(32, 32);
    const Color colors[4] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 0)};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.set_pixel(x, y, colors[(y / 16) * 2 + x / 16] * (0.6f + 0.02f * float(x % 16)));
    return Texture::create(std::move(image));
}

std::unique_ptr<Node2D> tiles(const std::shared_ptr<Texture>& atlas, Vector2 at, float rotation, Vector2 scale) {
    auto layer = std::make_unique<TileLayer>();
    layer->set_atlas(atlas);
    for (int row = -10; row < 40; ++row)
        for (int column = -20; column < 120; ++column)
            if ((row * 7 + column * 3) % 11 != 0)  // a few holes
                layer->set_cell({column, row}, {(row + column) & 1, (row / 2) & 1});
    layer->set_position(at);
    layer->set_rotation(rotation);
    layer->set_scale(scale);
    return layer;
}

// A row of overlapping sprites across `from`..`to`, some flipped: order and flips show.
std::vector<std::unique_ptr<Node2D>> sprites(const std::shared_ptr<Texture>& texture, Vector2 from, Vector2 to,
                                             int count) {
    std::vector<std::unique_ptr<Node2D>> out;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<Sprite2D>();
        s->set_texture(texture);
        s->set_position(from + (to - from) * (float(i) / float(count - 1)));
        s->set_flip_h(i % 3 == 0);
        s->set_rotation(0.1f * float(i % 4));
        out.push_back(std::move(s));
    }
    return out;
}

struct Scene {
    SceneTree tree;
    Node* world = nullptr;
    Node* layer = nullptr;  // where the pieces go: the world or a canvas layer
};

struct Row {
    const char* name;
    Vector2i window;
    std::function<void(Scene&)> set_up;  // camera, canvas layer
    std::function<std::vector<std::unique_ptr<Node2D>>()> pieces;
};

// The scene as drawn (culled), the same scene through _draw (unculled), and the vertex counts.
struct Drawn {
    Image culled, unculled;
    size_t culled_vertices = 0, unculled_vertices = 0;
};

}  // namespace

using CanvasCulling = RenderHarness;

TEST_F(CanvasCulling, LeavesThePictureAsItWas) {
    auto atlas = tile_atlas();
    auto plate = halves(24, 12, Color(1, 0.5f, 0), Color(0, 0.5f, 1));
    const Row rows[] = {
        {"camera scrolled and zoomed",
         {480, 270},
         [](Scene& s) {
             auto* cam = s.world->make_child<Camera2D>();
             cam->set_position({700, 300});
             cam->set_zoom({1.5f, 1.5f});
         },
         [&] {
             std::vector<std::unique_ptr<Node2D>> out;
             out.push_back(tiles(atlas, {}, 0.0f, {1, 1}));
             for (auto& s : sprites(plate, {520, 200}, {900, 420}, 40)) out.push_back(std::move(s));
             return out;
         }},
        {"camera turned, window scaled",
         {960, 540},
         [](Scene& s) {
             auto* cam = s.world->make_child<Camera2D>();
             cam->set_position({300, 200});
             cam->set_rotation(0.4f);
             cam->set_ignore_rotation(false);
         },
         [&] {
             std::vector<std::unique_ptr<Node2D>> out;
             out.push_back(tiles(atlas, {-40, 10}, 0.0f, {1, 1}));
             for (auto& s : sprites(plate, {0, 0}, {700, 450}, 60)) out.push_back(std::move(s));
             return out;
         }},
        {"layer turned and shrunk, a wide window",
         {700, 270},
         [](Scene& s) {
             s.world->make_child<Camera2D>()->set_position({200, 100});
         },
         [&] {
             std::vector<std::unique_ptr<Node2D>> out;
             out.push_back(tiles(atlas, {150, -60}, 0.5f, {0.75f, 0.6f}));
             return out;
         }},
        {"canvas layer moved, turned and scaled",
         {480, 270},
         [](Scene& s) {
             auto* layer = s.world->make_child<CanvasLayer>();
             layer->set_offset({-100, 40});
             layer->set_rotation(0.2f);
             layer->set_scale({1.3f, 1.3f});
             s.layer = layer;
         },
         [&] {
             std::vector<std::unique_ptr<Node2D>> out;
             out.push_back(tiles(atlas, {-30, -20}, 0.0f, {1, 1}));
             for (auto& s : sprites(plate, {-50, -40}, {520, 300}, 50)) out.push_back(std::move(s));
             return out;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Drawn drawn;
        for (bool culled : {true, false}) {
            Scene scene;
            scene.world = scene.tree.root()->make_child<Node>("world");
            scene.layer = scene.world;
            r.set_up(scene);
            for (auto& piece : r.pieces()) {
                if (culled)
                    scene.layer->add_child(std::move(piece));
                else
                    scene.layer->add_child(std::make_unique<Unculled>(std::move(piece)));
            }
            Image frame = render(scene.tree, r.window);
            DrawList list;
            scene.tree.ext<CanvasRenderer>().build(list);
            (culled ? drawn.culled : drawn.unculled) = std::move(frame);
            (culled ? drawn.culled_vertices : drawn.unculled_vertices) = list.vertices().size();
        }
        EXPECT_LT(drawn.culled_vertices, drawn.unculled_vertices) << "something off screen was left out";
        ASSERT_EQ(drawn.culled.width(), drawn.unculled.width());
        int differing = 0;
        for (int y = 0; y < drawn.culled.height(); ++y)
            for (int x = 0; x < drawn.culled.width(); ++x)
                differing += drawn.culled.get_rgba8(x, y) != drawn.unculled.get_rgba8(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}

TEST(CanvasCullingList, TileLayerDrawsOnlyTheCellsOnScreenInRowOrder) {
    SceneTree tree;
    auto* layer = tree.root()->make_child<TileLayer>();
    layer->set_atlas(tile_atlas());
    for (int row = 0; row < 100; ++row)
        for (int column = 0; column < 300; ++column) layer->set_cell({column, row}, {0, 0});
    auto* cam = tree.root()->make_child<Camera2D>();
    cam->set_position({2400, 800});  // the visible area: 2160..2640 x 665..935
    DrawList list;
    tree.ext<CanvasRenderer>().build(list);
    // 480 x 270 canvas pixels show 30 x 17 cells and parts of the ones round them; a cell of
    // margin beyond those is allowed, no more: not the 30,000 of the layer.
    size_t quads = list.vertices().size() / 4;
    EXPECT_GE(quads, 30u * 18u);
    EXPECT_LE(quads, 34u * 21u);
    // Row by row from the top, left to right, as without culling.
    for (size_t q = 1; q < quads; ++q) {
        Vector2 a = list.vertices()[(q - 1) * 4].position, b = list.vertices()[q * 4].position;
        EXPECT_TRUE(b.y > a.y || (b.y == a.y && b.x > a.x)) << "quad " << q;
    }
}
