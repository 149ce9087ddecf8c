/*
 * Spawns the one-shot sprite effect onto a scene tree stepped by hand and follows it until it
 * frees itself. The spawn calls hand nothing back here, so a test picks the effect up as the
 * root's newest child. Its end is watched through a reference that reads null once the node is
 * freed, so that reference has to be taken while the effect is still alive.
 */
#include <gtest/gtest.h>

#include "engine/core/canvas_item.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture.hpp"
#include "src/fx/kit/one_shot_fx.hpp"

using engine::Node2D;
using engine::SceneTree;

namespace {

constexpr const char* EXPLOSION = "assets/sprites/fx/explosion_6.png";

struct FxScene {
    SceneTree tree;
    Node2D* root = tree.root()->make_child<Node2D>("MissionRoot");

    OneShotFX* last() const {
        return root->child_count() ? dynamic_cast<OneShotFX*>(root->child(root->child_count() - 1)) : nullptr;
    }
    void run(double seconds, double step = 0.01) {
        // Summed steps can land a hair under the target, and the 1e-9 margin keeps that from
        // adding a step: 0.40 s is 40 steps, not 41.
        for (double t = 0; t < seconds - 1e-9; t += step) tree.step(step);
    }
};

}  // namespace

TEST(OneShotFX, PlaysTheStripOnceAtThePointAndFreesItself) {
    FxScene s;
    OneShotFX::spawn(s.root, EXPLOSION, 6, 14, {120, 64});
    OneShotFX* fx = s.last();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->position(), engine::Vector2(120, 64));
    EXPECT_EQ(fx->z_index(), 0);
    EXPECT_EQ(fx->material(), nullptr);
    EXPECT_TRUE(fx->is_playing());
    const auto& frames = *fx->sprite_frames();
    ASSERT_EQ(frames.frame_count(OneShotFX::ANIMATION), 6);
    EXPECT_FALSE(frames.animation_loop(OneShotFX::ANIMATION));
    // The strip is cut into cells 48 px wide, so the last frame, index 5, starts at x = 5 * 48 =
    // 240.
    EXPECT_EQ(frames.frame(OneShotFX::ANIMATION, 5)->region, engine::Rect2(240, 0, 48, 48));
    EXPECT_EQ(frames.frame(OneShotFX::ANIMATION, 0)->texture, engine::Texture::load(EXPLOSION));

    // 6 frames at 14 fps: 0.43 s of game time.
    engine::Ref<OneShotFX> ref(fx);
    // Frame 5 shows from 5/14 = 0.357 s to 6/14 = 0.429 s: 0.40 s falls inside it, and the 0.45 s
    // reached below is past its end.
    s.run(0.40);
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_EQ(ref.get()->frame(), 5);
    s.run(0.05);
    EXPECT_EQ(ref.get(), nullptr) << "freed once the animation has finished";
}

TEST(OneShotFX, StaysWhilePausedAndFollowsTheTimeScale) {
    FxScene s;
    OneShotFX::spawn(s.root, EXPLOSION, 6, 14, {0, 0});
    engine::Ref<OneShotFX> ref(s.last());
    s.tree.set_paused(true);
    s.run(2.0);
    ASSERT_NE(ref.get(), nullptr) << "a paused game holds the strip on screen";
    EXPECT_EQ(ref.get()->frame(), 0);

    s.tree.set_paused(false);
    s.tree.set_time_scale(0.5);
    s.run(0.8);
    EXPECT_NE(ref.get(), nullptr) << "half speed: 0.43 s of game time is 0.86 s";
    // 0.9 s at half speed is 0.45 s of game time, past the strip's 0.43 s.
    s.run(0.1);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(OneShotFX, MakesNothingWithoutAParentOrAStrip) {
    FxScene s;
    Node2D loose("Loose");
    OneShotFX::spawn(nullptr, EXPLOSION, 6, 14, {0, 0});
    OneShotFX::spawn(&loose, EXPLOSION, 6, 14, {0, 0});
    EXPECT_EQ(loose.child_count(), 0);

    engine::LogCapture log;
    OneShotFX::spawn(s.root, "assets/sprites/fx/no_such_strip_4.png", 4, 14, {0, 0});
    OneShotFX::spawn(s.root, EXPLOSION, 0, 14, {0, 0});
    OneShotFX::spawn(s.root, EXPLOSION, 6, 0, {0, 0});
    EXPECT_EQ(s.root->child_count(), 0) << "a strip that cannot play would never free itself";
}
