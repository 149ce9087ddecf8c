/*
 * Checks the easing curves as plain numbers, then whole tweens by stepping a scene tree by hand
 * and reading the variables their setters write. No real time passes: the delta given to step is
 * the only clock, so the expected values follow from adding up the steps. Tweens made from a node
 * end with it, while those made from the tree run until done or killed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"

using namespace engine;

TEST(Tween, CurvesAtKnownPoints) {
    struct Row {
        const char* name;
        Trans trans;
        Ease ease;
        float t;
        float want;
    };
    // Quad in-out at 0.25 is halfway through its first half: 0.5 squared, then halved, is 0.125.
    // Back out mirrors back in: in(0.2) is about -0.046, so out(0.8) is about 1.046.
    const Row rows[] = {
        {"linear mid", Trans::LINEAR, Ease::IN_OUT, 0.25f, 0.25f},
        {"sine in mid", Trans::SINE, Ease::IN, 0.5f, 1.0f - 0.70710678f},
        {"sine out mid", Trans::SINE, Ease::OUT, 0.5f, 0.70710678f},
        {"quad in", Trans::QUAD, Ease::IN, 0.5f, 0.25f},
        {"quad out", Trans::QUAD, Ease::OUT, 0.5f, 0.75f},
        {"quad in-out quarter", Trans::QUAD, Ease::IN_OUT, 0.25f, 0.125f},
        {"cubic in", Trans::CUBIC, Ease::IN, 0.5f, 0.125f},
        {"cubic out", Trans::CUBIC, Ease::OUT, 0.5f, 0.875f},
        {"back in dips below zero", Trans::BACK, Ease::IN, 0.2f, 2.70158f * 0.008f - 1.70158f * 0.04f},
        {"back out overshoots", Trans::BACK, Ease::OUT, 0.8f, 1.0f - (2.70158f * 0.008f - 1.70158f * 0.04f)},
        {"any curve ends at one", Trans::BACK, Ease::IN_OUT, 1.0f, 1.0f},
        {"any curve starts at zero", Trans::CUBIC, Ease::OUT_IN, 0.0f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(ease_value(r.t, r.trans, r.ease), r.want, 1e-5f);
    }
}

TEST(Tween, SequenceParallelCallbacksAndEndValues) {
    SceneTree tree;
    auto* n = tree.root()->make_child<Node2D>("n");
    float a = 0.0f, b = 0.0f;
    std::vector<std::string> log;
    auto* tw = n->create_tween();
    tw->tween_method<float>([&](float v) { a = v; }, 0.0f, 10.0f, 1.0);
    // Makes the next tweener run beside the one before it. The callback after them waits for the
    // longer of the two, 1.0 s and not 0.5 s.
    tw->parallel();
    tw->tween_method<float>([&](float v) { b = v; }, 0.0f, 4.0f, 0.5);
    tw->tween_callback([&] { log.push_back("after both"); });
    tw->tween_interval(0.5);
    tw->tween_callback([&] { log.push_back("end"); });
    int finished = 0;
    tw->finished.connect([&] { ++finished; });
    tree.step(0.5);
    EXPECT_NEAR(a, 5.0f, 1e-4f);
    EXPECT_NEAR(b, 4.0f, 1e-4f);
    tree.step(0.5);
    EXPECT_NEAR(a, 10.0f, 1e-4f);
    EXPECT_EQ(log, (std::vector<std::string>{"after both"}));
    // The interval starts at 1.0 s and ends at 1.5 s, so the last callback and `finished` both
    // come in this step.
    tree.step(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"after both", "end"}));
    EXPECT_EQ(finished, 1);
}

TEST(Tween, BoundTweenDiesWithNodeAndKillModes) {
    SceneTree tree;
    float v = 0.0f;
    auto* n = tree.root()->make_child<Node2D>("n");
    auto* tw = n->create_tween();
    tw->tween_method<float>([&](float x) { v = x; }, 0.0f, 1.0f, 1.0);
    tree.step(0.25);
    n->queue_free();
    // With a delta of 0 the value cannot move in the frame that frees the node. A tween that
    // outlived the node would reach 0.75 in the step after.
    tree.step(0.0);
    tree.step(0.5);
    EXPECT_NEAR(v, 0.25f, 1e-4f);

    float w = 0.0f;
    auto* t2 = tree.create_tween();
    t2->tween_method<float>([&](float x) { w = x; }, 0.0f, 1.0f, 1.0);
    tree.step(0.1);
    // FINISH jumps to the end value at once, with no further step. The plain kill below leaves u
    // at the 0.1 it had reached.
    t2->kill(KillMode::FINISH);
    EXPECT_FLOAT_EQ(w, 1.0f);
    float u = 0.0f;
    auto* t3 = tree.create_tween();
    t3->tween_method<float>([&](float x) { u = x; }, 0.0f, 1.0f, 1.0);
    tree.step(0.1);
    t3->kill();
    tree.step(0.5);
    EXPECT_NEAR(u, 0.1f, 1e-4f);
}

TEST(Tween, PauseModeTimeScaleAndLoops) {
    SceneTree tree;
    float paused_v = 0.0f, always_v = 0.0f, real_v = 0.0f;
    auto* t1 = tree.create_tween();
    t1->tween_method<float>([&](float x) { paused_v = x; }, 0.0f, 1.0f, 1.0);
    auto* t2 = tree.create_tween();
    t2->set_pause_mode(TweenPauseMode::PROCESS);
    t2->tween_method<float>([&](float x) { always_v = x; }, 0.0f, 1.0f, 1.0);
    tree.set_paused(true);
    tree.step(0.5);
    EXPECT_FLOAT_EQ(paused_v, 0.0f);
    EXPECT_NEAR(always_v, 0.5f, 1e-4f);
    tree.set_paused(false);

    tree.set_time_scale(0.5);
    auto* t3 = tree.create_tween();
    t3->set_ignore_time_scale();
    t3->tween_method<float>([&](float x) { real_v = x; }, 0.0f, 1.0f, 1.0);
    // At time scale 0.5 this step is worth only 0.25 s to an ordinary tween; t3 gets the full 0.5
    // s.
    tree.step(0.5);
    EXPECT_NEAR(real_v, 0.5f, 1e-4f);

    int loops = 0;
    auto* t4 = tree.create_tween();
    t4->set_loops(3);
    t4->tween_interval(0.1);
    t4->loop_finished.connect([&](int) { ++loops; });
    // The scale is still 0.5, so these steps give 1.0 s of tween time, far more than the 0.3 s
    // that three loops take. The count therefore tests the limit and not a lack of time.
    for (int i = 0; i < 20; ++i) tree.step(0.1);
    EXPECT_EQ(loops, 3);
}
