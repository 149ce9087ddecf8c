/*
 * Checks the glow sprite from its shared falloff texture and additive material to the size, alpha
 * and draw order it has in a tree. A glow is made with `make`, may have its fields changed, and is
 * then added to a GlowScene and stepped at 60 frames per second. The steady case comes with the
 * flicker off, so values compare exactly; the flicker cases use bounds or compare one glow with
 * another.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"
#include "src/fx/glow_light.hpp"
#include "src/fx/kit/fx_materials.hpp"
#include "src/lib/palette.hpp"

using engine::Color;
using engine::Node2D;
using engine::SceneTree;
using engine::Vector2;

namespace {

struct GlowScene {
    SceneTree tree;
    Node2D* world = tree.root()->make_child<Node2D>("World");

    GlowLight* add(std::unique_ptr<GlowLight> glow, Node2D* parent = nullptr) {
        return (parent ? parent : world)->add_child(std::move(glow));
    }
    // The small margin keeps rounding in the summed time from adding a step: 0.5 s is 30 steps,
    // and a single 1/60 s is exactly one.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) tree.step(1.0 / 60.0);
    }
};

}  // namespace

TEST(GlowLight, SharesOneFalloffTextureAndOneAdditiveMaterial) {
    GlowScene s;
    GlowLight* a = s.add(GlowLight::make({10, 10}, 40, Palette::SAFFRON));
    // Differs from the first glow in place, radius, tint, strength and draw order, and must still
    // use the same texture and material objects.
    GlowLight* b = s.add(GlowLight::make({90, 30}, 12, Palette::GREEN, 0.3f, true));

    EXPECT_EQ(a->texture(), b->texture());
    EXPECT_EQ(a->texture(), GlowLight::falloff_texture());
    EXPECT_EQ(a->material(), b->material());
    EXPECT_EQ(a->material(), FxMaterials::additive());
    EXPECT_EQ(FxMaterials::additive(), FxMaterials::additive());
    ASSERT_TRUE(FxMaterials::additive()->blend_mode().has_value());
    EXPECT_EQ(*FxMaterials::additive()->blend_mode(), engine::BlendMode::ADD);
    EXPECT_EQ(a->texture_filter(), engine::TextureFilter::LINEAR);
    EXPECT_TRUE(a->is_centered());
}

TEST(GlowLight, FalloffIsWhiteWithTheRadialAlphaStops) {
    const auto& tex = GlowLight::falloff_texture();
    ASSERT_EQ(tex->width(), GlowLight::SIZE);
    ASSERT_EQ(tex->height(), GlowLight::SIZE);
    const engine::Image& img = tex->image();
    // Pixel (x, y) is sampled at its centre; t is its distance from the middle over 16 px.
    struct Row {
        const char* name;
        int x, y;
        float alpha;
    };
    // The t values come from pixel centres: (21, 15) is sampled at (21.5, 15.5), which is 5.5 and
    // 0.5 px from the middle at 16, so about 5.52 / 16 = 0.345. The corner lies at t 1.37, beyond
    // the edge.
    const Row rows[] = {
        {"next to the centre (t 0.044)", 16, 16, 0.9378f},
        {"just past the first stop (t 0.345)", 21, 15, 0.5197f},
        {"the rim of the middle row (t 0.969)", 31, 15, 0.0127f},
        {"the corner, past the edge", 0, 0, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Color c = img.get_pixel(r.x, r.y);
        // Allows two steps of an 8-bit channel, since alpha may be rounded when stored.
        EXPECT_NEAR(c.a, r.alpha, 2.0f / 255.0f);
        if (c.a > 0.0f) {
            EXPECT_EQ(Color(c.r, c.g, c.b), Color(1, 1, 1));
        }
    }
}

TEST(GlowLight, DrawOrderAboveActorsOrBehindEverything) {
    GlowScene s;
    s.world->set_z_index(30);
    GlowLight* ambient = s.add(GlowLight::make({0, 0}, 40, Palette::SAFFRON));
    GlowLight* over = s.add(GlowLight::make({0, 0}, 40, Palette::SAFFRON, 0.55f, true));
    EXPECT_EQ(ambient->effective_z_index(), GlowLight::AMBIENT_Z) << "a parent at z 30 does not lift an ambient glow";
    // A glow made with the last argument true adds its own z to the parent's 30, so it moves with
    // the actors' layer.
    EXPECT_EQ(over->effective_z_index(), 30 + GlowLight::ABOVE_Z);
}

TEST(GlowLight, SteadyGlowKeepsItsSizeAndStrength) {
    GlowScene s;
    auto made = GlowLight::make({7, 3}, 20, Palette::GOLD, 0.4f);
    // Flicker off, so scale and alpha depend on radius, stretch and strength alone.
    made->flicker = 0;
    made->stretch = {1, 2.6f};
    GlowLight* g = s.add(std::move(made));
    s.run(0.5);
    // 2 × 20 px across: the 32 px texture at 40 / 32.
    EXPECT_FLOAT_EQ(g->scale().x, 40.0f / 32.0f);
    EXPECT_FLOAT_EQ(g->scale().y, 40.0f / 32.0f * 2.6f);
    EXPECT_EQ(g->self_modulate(), Palette::GOLD.with_alpha(0.4f));
    EXPECT_EQ(g->position(), Vector2(7, 3));

    // Fields may be changed while the glow is live: 2 × 32 px over the 32 px texture gives a scale
    // of 2.
    g->radius = 32;
    g->strength = 0;
    s.run(1.0 / 60.0);
    EXPECT_FLOAT_EQ(g->scale().x, 2.0f) << "a changed radius shows on the next frame";
    EXPECT_FLOAT_EQ(g->self_modulate().a, 0.0f);
}

TEST(GlowLight, FullStrengthFlickerClampsAtOpaque) {
    GlowScene s;
    auto made = GlowLight::make({50, 80}, 32, Palette::FLAME, 1.0f);
    made->flicker = 0.3f;
    GlowLight* g = s.add(std::move(made));
    bool swelled = false;
    for (int i = 0; i < 120; ++i) {
        s.run(1.0 / 60.0);
        // At radius 32 the resting scale is 64 / 32 = 2, so halving the scale leaves the flicker
        // factor, which 0.3 keeps between 0.7 and 1.3.
        const float k = g->scale().x / 2.0f;  // the size factor of this frame
        EXPECT_LE(g->self_modulate().a, 1.0f);
        EXPECT_GE(k, 0.7f - 1e-5f);
        EXPECT_LE(k, 1.3f + 1e-5f);
        // Alpha is strength times the same factor, cut at 1: a factor of 0.8 gives 0.8, while 1.2
        // gives 1. The size is not cut.
        if (k > 1.0f + 1e-4f) {
            swelled = true;
            EXPECT_FLOAT_EQ(g->self_modulate().a, 1.0f);
        } else {
            EXPECT_NEAR(g->self_modulate().a, k, 1e-5f);
        }
    }
    // Without one frame above 1 in the 120, the clamp would never have been exercised and the test
    // would pass for nothing.
    EXPECT_TRUE(swelled);
}

TEST(GlowLight, GlowsAtOnePlaceFlickerInStepAndStopWhilePaused) {
    GlowScene s;
    GlowLight* a = s.add(GlowLight::make({120, 40}, 30, Palette::SAFFRON));
    GlowLight* b = s.add(GlowLight::make({120, 40}, 30, Palette::SAFFRON));
    // Same glow apart from its x, which shows that the flicker's phase depends on where the glow
    // stands.
    GlowLight* elsewhere = s.add(GlowLight::make({300, 40}, 30, Palette::SAFFRON));
    s.run(0.25);
    EXPECT_EQ(a->scale(), b->scale());
    EXPECT_EQ(a->self_modulate(), b->self_modulate());
    EXPECT_NE(a->scale(), elsewhere->scale());

    s.tree.set_paused(true);
    const Vector2 held = a->scale();
    s.run(0.5);
    EXPECT_EQ(a->scale(), held) << "the flicker stands still while paused";
}
