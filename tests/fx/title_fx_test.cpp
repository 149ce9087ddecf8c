// The title's dressing: two brazier fires with their glows, the wall's motes and the wordmark's
// pulse, built once when it enters the title scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/fx/glow_light.hpp"
#include "src/fx/kit/fx_materials.hpp"
#include "src/fx/title_fx.hpp"
#include "src/lib/palette.hpp"

using engine::Color;
using engine::Vector2;

namespace {

struct TitleStage {
    engine::SceneTree tree;
    engine::Control* screen = tree.root()->make_child<engine::Control>("Title");
    engine::TextureRect* wordmark = nullptr;
    TitleFx* fx = nullptr;

    explicit TitleStage(bool with_wordmark) {
        // The wordmark has to be in place, under the name the dressing knows, before the dressing
        // is added, because the dressing is built once as it enters the scene. Without one the
        // pointer stays null.
        if (with_wordmark) wordmark = screen->make_child<engine::TextureRect>(TitleFx::WORDMARK);
        fx = screen->make_child<TitleFx>();
    }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) tree.step(1.0 / 60.0);
    }
};

// Sums the differences of red, green and blue and leaves alpha out: (1, 1, 1) against (1.1, 1,
// 0.9) gives 0.2. Channels are not clamped, so tints brighter than white still compare properly.
float distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

}  // namespace

TEST(TitleFx, LightsBothBraziersWithFiresAlreadyBurningThatDriftTowardTheMiddle) {
    TitleStage s(true);
    s.run(1.0 / 60.0);
    EXPECT_EQ(s.fx->z_index(), 1);
    EXPECT_TRUE(s.fx->is_z_relative());
    for (size_t i = 0; i < TitleFx::BRAZIERS.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector2 b = TitleFx::BRAZIERS[i];
        GlowLight* glow = s.fx->glows()[i];
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->position(), b + Vector2(0, 2));
        EXPECT_FLOAT_EQ(glow->radius, 52.0f);
        EXPECT_EQ(glow->tint, Palette::SAFFRON);
        EXPECT_FLOAT_EQ(glow->strength, 0.5f);
        EXPECT_FLOAT_EQ(glow->flicker, 0.26f);
        EXPECT_FLOAT_EQ(glow->flicker_rate, 6.1f);
        EXPECT_TRUE(glow->above_actors);

        engine::Particles2D* fire = s.fx->fires()[i];
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->position(), b);
        EXPECT_EQ(fire->amount(), 16);
        // One frame of 1/60 s has passed, too short for a fire starting empty to have more than
        // half of its 16 particles alive, so the emitter must start already run in.
        EXPECT_GT(fire->alive_count(), 8) << "in full flow in the first frame";
        EXPECT_EQ(fire->material(), FxMaterials::additive());
        EXPECT_EQ(fire->gravity().y, -16.0f);
        // The left brazier's embers lean right, the right one's left.
        EXPECT_EQ(fire->gravity().x, b.x < 240.0f ? 3.0f : -3.0f);
    }
    engine::Particles2D* motes = s.fx->motes();
    ASSERT_NE(motes, nullptr);
    EXPECT_EQ(motes->position(), Vector2(240, 150));
    EXPECT_EQ(motes->amount(), 60);
    EXPECT_EQ(motes->emission_rect_extents(), Vector2(250, 140));
    EXPECT_GT(motes->alive_count(), 30) << "the motes are drifting from the first frame";
}

TEST(TitleFx, PulsesTheWordmarkBetweenDimAndLitEveryTwoPointNineSeconds) {
    TitleStage s(true);
    s.run(1.0 / 60.0);
    ASSERT_NE(s.fx->pulse(), nullptr);
    EXPECT_LT(distance(s.wordmark->tint(), TitleFx::PULSE_DIM), 0.01f);
    // One frame was spent above, so this run ends exactly one PULSE_TIME after the start, where
    // the tint is at its brightest.
    s.run(TitleFx::PULSE_TIME - 1.0 / 60.0);
    EXPECT_LT(distance(s.wordmark->tint(), TitleFx::PULSE_LIT), 0.02f) << "brightened past white at the top";
    // PULSE_TIME is one leg, dim to lit or lit to dim, so a whole cycle takes two of them.
    s.run(TitleFx::PULSE_TIME);
    EXPECT_LT(distance(s.wordmark->tint(), TitleFx::PULSE_DIM), 0.02f);
    // The count must be odd: from dim, five legs end on lit, while an even number would end on dim
    // again. It also takes the pulse well past its first cycle.
    s.run(TitleFx::PULSE_TIME * 5.0);  // endless
    EXPECT_LT(distance(s.wordmark->tint(), TitleFx::PULSE_LIT), 0.02f);
}

TEST(TitleFx, WithoutAWordmarkShowsOnlyTheFiresAndTheMotes) {
    TitleStage s(false);
    s.run(0.5);
    // A missing wordmark costs only the pulse; the fires and the motes do not depend on it.
    EXPECT_EQ(s.fx->pulse(), nullptr);
    EXPECT_NE(s.fx->fires()[0], nullptr);
    EXPECT_NE(s.fx->fires()[1], nullptr);
    EXPECT_NE(s.fx->motes(), nullptr);
}
