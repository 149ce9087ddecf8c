#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/texture.hpp"

using namespace engine;

namespace {
std::shared_ptr<SpriteFrames> strip_frames(const char* name, int count, float fps, bool loop) {
    auto frames = std::make_shared<SpriteFrames>();
    auto strip = Texture::create(Image(16 * count, 8));
    frames->add_animation(name);
    frames->set_animation_speed(name, fps);
    frames->set_animation_loop(name, loop);
    for (int i = 0; i < count; ++i) frames->add_frame(name, strip, {float(16 * i), 0, 16, 8});
    return frames;
}

struct Scene {
    SceneTree tree;
    AnimatedSprite2D* sprite = tree.root()->make_child<AnimatedSprite2D>();
    void frames(int n, double dt) {
        for (int i = 0; i < n; ++i) tree.process_step(dt, dt);
    }
};
}  // namespace

TEST(AnimatedSprite2D, OnceStopsOnTheLastFrameAndFinishesAfterItsTime) {
    Scene s;
    s.sprite->set_sprite_frames(strip_frames("boom", 6, 14.0f, false));
    int finished = 0;
    s.sprite->animation_finished.connect([&] { ++finished; });
    s.sprite->play("boom");
    s.frames(5, 1.0 / 14);
    EXPECT_EQ(s.sprite->frame(), 5);
    EXPECT_EQ(finished, 0) << "the last frame is still showing";
    s.frames(1, 1.0 / 14 + 1e-4);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(s.sprite->frame(), 5);
    EXPECT_FALSE(s.sprite->is_playing());
    s.frames(10, 1.0 / 14);
    EXPECT_EQ(finished, 1);
    s.sprite->play();                           // a finished animation starts again
    EXPECT_EQ(s.sprite->frame(), 0);
}

TEST(AnimatedSprite2D, LoopsPausesScalesSpeedAndHoldsWhilePaused) {
    Scene s;
    s.sprite->set_sprite_frames(strip_frames("run", 4, 10.0f, true));
    s.sprite->play("run", 2);
    EXPECT_EQ(s.sprite->frame(), 2);
    s.frames(3, 0.1);
    EXPECT_EQ(s.sprite->frame(), 1) << "2 -> 3 -> 0 -> 1";
    s.sprite->set_speed_scale(2.0f);
    s.frames(1, 0.1);
    EXPECT_EQ(s.sprite->frame(), 3);
    s.sprite->pause();
    s.frames(3, 0.1);
    EXPECT_EQ(s.sprite->frame(), 3);
    s.sprite->play();
    s.tree.set_paused(true);
    s.frames(3, 0.1);
    EXPECT_EQ(s.sprite->frame(), 3) << "a paused game holds the picture";
    s.tree.set_paused(false);
    s.frames(1, 0.05);
    EXPECT_EQ(s.sprite->frame(), 0);
    ASSERT_NE(s.sprite->current_frame(), nullptr);
    EXPECT_EQ(s.sprite->current_frame()->region.position.x, 0.0f);
}

TEST(AnimatedSprite2D, SwappingTheFrameSetKeepsTheAnimation) {
    Scene s;
    s.sprite->set_sprite_frames(strip_frames("run", 8, 10.0f, true));
    s.sprite->play("run", 5);
    auto gold = strip_frames("run", 8, 10.0f, true);
    s.sprite->set_sprite_frames(gold);
    EXPECT_EQ(s.sprite->animation(), "run");
    EXPECT_EQ(s.sprite->frame(), 5);
    EXPECT_TRUE(s.sprite->is_playing());
    EXPECT_EQ(s.sprite->current_frame()->texture, gold->frame("run", 5)->texture);
    s.sprite->set_sprite_frames(strip_frames("run", 3, 10.0f, true));
    EXPECT_EQ(s.sprite->frame(), 2) << "kept inside a shorter animation";
}

TEST(SpriteFrames, AnimationsByNameWithSpeedAndLoop) {
    SpriteFrames frames;
    EXPECT_TRUE(frames.has_animation("default"));
    frames.add_frame("idle", nullptr, {0, 0, 4, 4});
    EXPECT_EQ(frames.frame_count("idle"), 1);
    EXPECT_FLOAT_EQ(frames.animation_speed("idle"), 5.0f);
    EXPECT_TRUE(frames.animation_loop("idle"));
    frames.set_animation_loop("idle", false);
    EXPECT_FALSE(frames.animation_loop("idle"));
    EXPECT_EQ(frames.frame("idle", 1), nullptr);
    EXPECT_EQ(frames.frame("missing", 0), nullptr);
    EXPECT_EQ(frames.frame_count("missing"), 0);
    frames.remove_animation("idle");
    EXPECT_FALSE(frames.has_animation("idle"));
}
