// Drawing less must not change the picture: what cannot show (a final alpha of 0, a mirrored
// copy under its neighbour) is left out of the list, and the frame stays the same pixel for
// pixel as the same scene built without the hidden parts.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"
#include "engine/render/parallax.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/viewport.hpp"
#include "engine/ui/color_rect.hpp"
#include "render_harness.hpp"

using namespace engine;
using namespace render_test;

namespace {

// A band picture 60 px wide: stripes of three colours, a transparent gap and an opaque tail,
// so a copy drawn in the wrong place or twice over shows.
std::shared_ptr<Texture> band_picture() {
    Image image(60, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            Color c = x < 20 ? Color(1, 0.2f, 0.1f) : x < 35 ? Color(0.1f, 0.8f, 0.3f) : Color(0.2f, 0.3f, 1);
            if (x >= 40 && x < 46 && y > 10) c = Color(0, 0, 0, 0);
            image.set_pixel(x, y, c);
        }
    return Texture::create(std::move(image));
}

struct Scene {
    SceneTree tree;
    Node* world = nullptr;
};

// A sky behind the bands, two mirrored bands, a sprite in the world and a camera part way
// along. `dressed`: each plate shown 4x as wide from one picture to the left (a repeating
// region), with a fully transparent twin on top, as the level dressing leaves them.
void build(Scene& s, bool dressed, float camera_x) {
    s.world = s.tree.root()->make_child<Node>("scene");
    auto* sky = s.world->make_child<ColorRect>(Color(0.3f, 0.25f, 0.4f));
    sky->set_size({2000, 300});
    auto* bg = s.world->make_child<ParallaxBackground>();
    auto picture = band_picture();
    const float factors[] = {0.3f, 0.65f};
    for (int i = 0; i < 2; ++i) {
        auto* band = bg->make_child<ParallaxLayer>();
        band->set_motion_scale({factors[i], 0.0f});
        band->set_mirroring({60, 0});
        int plates = dressed ? 2 : 1;
        for (int k = 0; k < plates; ++k) {
            auto* plate = band->make_child<Sprite2D>();
            plate->set_texture(picture);
            plate->set_centered(false);
            plate->set_position({0, 40.0f + 90.0f * float(i)});
            if (dressed) {
                plate->set_region_enabled(true);
                plate->set_region_repeat(true);
                plate->set_region_rect({{0, 0}, {240, 40}});
                plate->set_position({-60, plate->position().y});
            }
            if (k == 1) plate->set_modulate(Color(1, 1, 1, 0));
        }
    }
    auto* hero = s.world->make_child<Sprite2D>();
    hero->set_texture(solid(12, 20, Color(1, 1, 0)));
    hero->set_position({camera_x, 150});
    s.world->make_child<Camera2D>()->set_position({camera_x, 135});
}

struct Frame {
    Image image;
    double fill = 0.0;  // screens
};

}  // namespace

using CanvasOverdraw = RenderHarness;

TEST_F(CanvasOverdraw, MirroredBandsAndTransparentTwinsAreDrawnOnce) {
    struct Row {
        const char* name;
        Vector2i window;
        float camera_x;
    };
    const Row rows[] = {
        {"design size, camera on a whole pixel", {480, 270}, 300.0f},
        {"twice the size, camera between pixels", {960, 540}, 517.37f},
        {"a wide window", {800, 270}, 1234.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto draw = [&](bool dressed) {
            Scene s;
            build(s, dressed, row.camera_x);
            Frame f;
            f.image = render(s.tree, row.window);
            DrawList list;
            s.tree.ext<CanvasRenderer>().build(list);
            Vector2 visible = s.tree.ext<Viewport>().visible_size();
            f.fill = list.covered_area(visible) / double(visible.x * visible.y);
            return f;
        };
        Frame plain = draw(false), dressed = draw(true);
        ASSERT_EQ(plain.image.width(), dressed.image.width());
        int differing = 0;
        for (int y = 0; y < plain.image.height(); ++y)
            for (int x = 0; x < plain.image.width(); ++x)
                if (rgba(plain.image, x, y) != rgba(dressed.image, x, y)) ++differing;
        EXPECT_EQ(differing, 0);
        // The sky, each band's strip once, the hero: nothing twice.
        EXPECT_NEAR(dressed.fill, plain.fill, 1e-3);
        EXPECT_LT(dressed.fill, 1.0 + 2 * 40.0 / 270.0 + 0.01);
    }
}

TEST_F(CanvasOverdraw, NothingIsDrawnAtAlphaZeroUnlessAShaderMakesItsOwnColour) {
    auto scene_with = [](const std::function<void(Node*)>& add) {
        auto s = std::make_unique<Scene>();
        s->world = s->tree.root()->make_child<Node>("scene");
        auto* ground = s->world->make_child<ColorRect>(Color(0.2f, 0.4f, 0.6f));
        ground->set_size({480, 270});
        add(s->world);
        return s;
    };
    DrawList bare_list;
    auto bare = scene_with([](Node*) {});
    bare->tree.ext<CanvasRenderer>().build(bare_list);
    Image bare_image = render(bare->tree);

    struct Row {
        const char* name;
        std::function<void(Node*)> add;
    };
    const Row hidden[] = {
        {"a flash rect at colour alpha 0",
         [](Node* w) {
             w->make_child<ColorRect>(Color(1, 1, 1, 0))->set_size({480, 270});
         }},
        {"a plate at modulate alpha 0",
         [](Node* w) {
             auto* s = w->make_child<Sprite2D>();
             s->set_texture(solid(100, 100, Color(1, 0, 0)));
             s->set_modulate(Color(1, 1, 1, 0));
         }},
        {"a plate at self-modulate alpha 0",
         [](Node* w) {
             auto* s = w->make_child<Sprite2D>();
             s->set_texture(solid(100, 100, Color(1, 0, 0)));
             s->set_self_modulate(Color(1, 1, 1, 0));
         }},
        {"a child of a parent at alpha 0, drawn additively",
         [](Node* w) {
             auto* parent = w->make_child<Node2D>();
             parent->set_modulate(Color(1, 1, 1, 0));
             auto* s = parent->make_child<Sprite2D>();
             s->set_texture(solid(100, 100, Color(1, 0, 0)));
             s->set_material(Material::additive());
         }},
    };
    for (const Row& row : hidden) {
        SCOPED_TRACE(row.name);
        auto s = scene_with(row.add);
        DrawList list;
        s->tree.ext<CanvasRenderer>().build(list);
        EXPECT_EQ(list.indices().size(), bare_list.indices().size());
        Image image = render(s->tree);
        EXPECT_EQ(rgba(image, 50, 50), rgba(bare_image, 50, 50));
    }

    // A shader that ignores the vertex colour still shows.
    auto own = scene_with([](Node* w) {
        auto* r = w->make_child<ColorRect>(Color(1, 1, 1, 0));
        r->set_size({100, 100});
        r->set_material(
            Material::create(Shader::create("red", "void fragment() { COLOR = vec4(1.0, 0.0, 0.0, 1.0); }")));
    });
    EXPECT_TRUE(near_rgb(render(own->tree), 50, 50, 0xFF0000));
}
