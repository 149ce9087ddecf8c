/*
 * The tests drive sprite animations by stepping a scene tree with chosen time steps and reading
 * back the frame, the playing state and the finished signal. Frame sets are made in code, and
 * steps are mostly whole multiples of a frame's time, so expected frames can be counted by hand.
 * They cover playing once and looping, pausing the sprite against pausing the tree, swapping the
 * frame set during play, and sprites held under a disabled node. State carries on from line to
 * line inside each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/texture.hpp"

using namespace engine;

namespace {
// Frame i shows the 16 x 8 region starting at x = 16 * i of one shared strip. Each call creates
// its own texture, so two sets with equal settings can still be told apart by texture pointer.
std::shared_ptr<SpriteFrames> strip_frames(const char* name, int count, float fps, bool loop) {
    auto frames = std::make_shared<SpriteFrames>();
    auto strip = Texture::create(Image(16 * count, 8));
    frames->add_animation(name);
    frames->set_animation_speed(name, fps);
    frames->set_animation_loop(name, loop);
    for (int i = 0; i < count; ++i) frames->add_frame(name, strip, {float(16 * i), 0, 16, 8});
    return frames;
}

// The tree must be declared before the sprite, because the sprite's initializer already uses it.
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
    // Five steps of one frame's time go from frame 0 to frame 5, the last. The animation is not
    // over yet, since that frame is owed its own 1/14 s.
    s.frames(5, 1.0 / 14);
    EXPECT_EQ(s.sprite->frame(), 5);
    EXPECT_EQ(finished, 0) << "the last frame is still showing";
    // The extra 1e-4 keeps rounding in the summed time from leaving the last frame just short of
    // its end.
    s.frames(1, 1.0 / 14 + 1e-4);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(s.sprite->frame(), 5);
    EXPECT_FALSE(s.sprite->is_playing());
    // More time after the end must neither emit the signal again nor move the frame.
    s.frames(10, 1.0 / 14);
    EXPECT_EQ(finished, 1);
    s.sprite->play();  // a finished animation starts again
    EXPECT_EQ(s.sprite->frame(), 0);
}

TEST(AnimatedSprite2D, LoopsPausesScalesSpeedAndHoldsWhilePaused) {
    Scene s;
    s.sprite->set_sprite_frames(strip_frames("run", 4, 10.0f, true));
    s.sprite->play("run", 2);
    EXPECT_EQ(s.sprite->frame(), 2);
    s.frames(3, 0.1);
    EXPECT_EQ(s.sprite->frame(), 1) << "2 -> 3 -> 0 -> 1";
    // At double speed 0.1 s is worth two frames of this 10 fps animation, so frame 1 goes to 3.
    s.sprite->set_speed_scale(2.0f);
    s.frames(1, 0.1);
    EXPECT_EQ(s.sprite->frame(), 3);
    s.sprite->pause();
    s.frames(3, 0.1);
    EXPECT_EQ(s.sprite->frame(), 3);
    // After a pause, play() carries on from frame 3; it goes back to frame 0 only for an animation
    // that has finished.
    s.sprite->play();
    s.tree.set_paused(true);
    s.frames(3, 0.1);
    EXPECT_EQ(s.sprite->frame(), 3) << "a paused game holds the picture";
    s.tree.set_paused(false);
    // 0.05 s at double speed is exactly one frame, which wraps from 3 to 0.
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
    // Name and frame number would match with the old set too; the texture pointer shows that the
    // picture now comes from the new one.
    EXPECT_EQ(s.sprite->current_frame()->texture, gold->frame("run", 5)->texture);
    // Three frames end at index 2, so the old frame 5 cannot be kept.
    s.sprite->set_sprite_frames(strip_frames("run", 3, 10.0f, true));
    EXPECT_EQ(s.sprite->frame(), 2) << "kept inside a shorter animation";
}

TEST(SpriteFrames, AnimationsByNameWithSpeedAndLoop) {
    SpriteFrames frames;
    EXPECT_TRUE(frames.has_animation("default"));
    // Adding a frame to an unknown name creates the animation, with 5 fps and looping as its
    // defaults. A null texture is accepted here.
    frames.add_frame("idle", nullptr, {0, 0, 4, 4});
    EXPECT_EQ(frames.frame_count("idle"), 1);
    EXPECT_FLOAT_EQ(frames.animation_speed("idle"), 5.0f);
    EXPECT_TRUE(frames.animation_loop("idle"));
    frames.set_animation_loop("idle", false);
    EXPECT_FALSE(frames.animation_loop("idle"));
    // Index 1 is just past the single frame; a bad index and an unknown name both give null
    // instead of failing.
    EXPECT_EQ(frames.frame("idle", 1), nullptr);
    EXPECT_EQ(frames.frame("missing", 0), nullptr);
    EXPECT_EQ(frames.frame_count("missing"), 0);
    frames.remove_animation("idle");
    EXPECT_FALSE(frames.has_animation("idle"));
}

// Strips under a disabled node (things asleep far off) are set aside and not looked at; they
// run again, in the order they came, when a mode changes them back or they move out from under it.
TEST(AnimatedSprite2D, AStripUnderADisabledNodeHoldsAndRunsAgainWhereverItIsWoken) {
    SceneTree tree;
    Node* asleep = tree.root()->make_child<Node>();
    Node* awake = tree.root()->make_child<Node>();
    std::vector<AnimatedSprite2D*> strips;
    std::vector<int> finished_order;
    for (int i = 0; i < 3; ++i) {
        auto* strip = asleep->make_child<AnimatedSprite2D>();
        // Only strip 1 plays once; strips 0 and 2 loop.
        strip->set_sprite_frames(strip_frames("idle", 4, 10.0f, i != 1));
        strip->play("idle");
        strip->animation_finished.connect([&finished_order, i] { finished_order.push_back(i); });
        strips.push_back(strip);
    }
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) tree.process_step(0.1, 0.1);
    };
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::vector<int> frames_after_two;  // each strip's frame after two more steps
    };
    // Each case starts from the state the one before left, and its two steps are worth two frames.
    // On the first waking the looping strips go 2, 3, 0, while strip 1 reaches 3 and then finishes
    // there. Strip 2 later runs alone from 0 to 2 under its new parent, and wraps to 0 in the last
    // case while strip 0 catches up to 2.
    const std::vector<Case> cases = {
        {"running", [] {}, {2, 2, 2}},
        {"put to sleep", [&] { asleep->set_process_mode(ProcessMode::DISABLED); }, {2, 2, 2}},
        {"woken by a mode", [&] { asleep->set_process_mode(ProcessMode::INHERIT); }, {0, 3, 0}},
        {"asleep again", [&] { asleep->set_process_mode(ProcessMode::DISABLED); }, {0, 3, 0}},
        {"one moved out from under it", [&] { strips[2]->reparent(awake); }, {0, 3, 2}},
        {"the rest woken", [&] { asleep->set_process_mode(ProcessMode::PAUSABLE); }, {2, 3, 0}},
    };
    for (const Case& c : cases) {
        c.edit();
        frames(2);
        for (size_t i = 0; i < strips.size(); ++i)
            EXPECT_EQ(strips[i]->frame(), c.frames_after_two[i]) << c.what << ", strip " << i;
    }
    // Checked after the last waking, so it also shows that a strip already finished does not
    // signal again when its parent wakes.
    EXPECT_EQ(finished_order, std::vector<int>{1}) << "the strip that plays once finished once, when woken";
}
