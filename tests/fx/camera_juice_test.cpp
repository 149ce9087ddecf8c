/*
 * Steps a CameraJuice node in a real SceneTree and checks what it does to the tree's time scale,
 * to a camera, and to two rectangles bound for flash and drain. Each test builds its own
 * JuiceScene, makes its requests on the juice, steps to a time and reads the result from the tree,
 * the camera or the rectangle. Times given to run_to are absolute on the scene's own clock, so a
 * request made later ends at that clock plus its length. The clock counts real time; shake and
 * sustain run on game time, so their figures hold because those tests leave the scale at 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/fx_shaders.hpp"
#include "src/ui/lib/ui_ink.hpp"

using engine::Camera2D;
using engine::Color;
using engine::ColorRect;
using engine::Node2D;
using engine::SceneTree;
using engine::Vector2;

namespace {

// Steps are whole, so a check can land up to one frame (8.3 ms) late: a run to 0.11 s stops after
// 14 frames at 0.1167 s, still inside a hold of 0.12 s. Keep checks near an expiry that far away
// from it.
constexpr double FRAME = 1.0 / 120.0;  // s of real time per step

// The tree is declared first because the juice is made from its root, and it owns the nodes; the
// pointers handed out here are borrowed.
struct JuiceScene {
    SceneTree tree;
    CameraJuice* juice = tree.root()->make_child<CameraJuice>();
    double clock = 0.0;  // real seconds stepped

    // Steps real frames until `real_seconds` have passed since the scene began.
    void run_to(double real_seconds) {
        // The 1e-9 absorbs the rounding of the summed frames, so a target of a whole number of
        // frames, such as 0.1 s for 12, does not take one step more. A target already passed steps
        // nothing.
        while (clock + 1e-9 < real_seconds) {
            tree.step(FRAME);
            clock += FRAME;
        }
    }
    double scale() const { return tree.time_scale(); }

    // The rectangle starts visible and opaque red, so a test can see that binding hides and clears
    // it.
    ColorRect* bind_flash() {
        auto* rect = tree.root()->make_child<ColorRect>(Color(1, 0, 0, 1));
        juice->bind_flash(rect);
        return rect;
    }
    // The drain needs this material: its strength is written to the shader's "amount", and a
    // rectangle without one is ignored.
    ColorRect* bind_drain() {
        auto* rect = tree.root()->make_child<ColorRect>(Color(1, 1, 1, 1));
        rect->set_material(engine::Material::create(FxShaders::desaturate()));
        juice->bind_drain(rect);
        return rect;
    }
    // The position is put on the holder, so the camera's own offset and rotation are zero until a
    // shake writes them.
    Camera2D* camera_at(Vector2 at) {
        auto* holder = tree.root()->make_child<Node2D>("Hero");
        holder->set_position(at);
        return holder->make_child<Camera2D>();
    }
};

}  // namespace

TEST(CameraJuice, ArbitratesTheTimeScaleInRealTime) {
    struct Check {
        double at;  // real seconds since the requests
        double scale;
    };
    // The requests are made at clock zero. In the last row the second request comes at 0.1 s, when
    // 0.32 s of the first is left: that outlasts the new 0.1 s, so the end stays at 0.42 s while
    // the scale changes to 0.8.
    struct Row {
        const char* name;
        std::function<void(CameraJuice&)> ask;
        std::vector<Check> checks;
        std::function<void(CameraJuice&)> later = nullptr;  // asked after the first check
    };
    // clang-format off
    const Row rows[] = {
        {"a hit-stop is held at most 0.12 s", [](CameraJuice& j) { j.hit_stop(0.3); },
         {{0.05, 0.22}, {0.11, 0.22}, {0.13, 1.0}}},
        {"a freeze wins over a hit-stop, which runs out under it",
         [](CameraJuice& j) { j.hit_stop(0.1); j.freeze(0.3); }, {{0.05, 0.06}, {0.2, 0.06}, {0.31, 1.0}}},
        {"a freeze is held at most 0.35 s", [](CameraJuice& j) { j.freeze(2.0); }, {{0.34, 0.06}, {0.36, 1.0}}},
        {"a hit-stop wins over a slow motion", [](CameraJuice& j) { j.slow_mo(0.5, 0.4); j.hit_stop(0.1); },
         {{0.05, 0.22}, {0.15, 0.5}, {0.41, 1.0}}},
        {"a scale below 0.05 slows to 0.05 for at most 0.9 s", [](CameraJuice& j) { j.slow_mo(0.01, 2.0); },
         {{0.1, 0.05}, {0.89, 0.05}, {0.91, 1.0}}},
        {"a slow motion never speeds up", [](CameraJuice& j) { j.slow_mo(1.5, 0.5); }, {{0.1, 1.0}}},
        {"no time asked changes nothing",
         [](CameraJuice& j) { j.hit_stop(0.0); j.freeze(-1.0); j.slow_mo(0.5, 0.0); }, {{0.05, 1.0}}},
        {"the latest slow motion's scale wins until the longest time is up",
         [](CameraJuice& j) { j.slow_mo(0.35, 0.42); }, {{0.1, 0.35}, {0.15, 0.8}, {0.4, 0.8}, {0.43, 1.0}},
         [](CameraJuice& j) { j.slow_mo(0.8, 0.1); }},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        JuiceScene s;
        r.ask(*s.juice);
        bool first = true;
        for (const Check& c : r.checks) {
            s.run_to(c.at);
            EXPECT_NEAR(s.scale(), c.scale, 1e-9) << "at " << c.at << " s";
            // Asked after the check, so the first check sees the first request alone.
            if (first && r.later) r.later(*s.juice);
            first = false;
        }
    }
}

TEST(CameraJuice, RequestsMergeByTheLongerTime) {
    JuiceScene s;
    s.juice->hit_stop(0.05);
    s.juice->hit_stop(0.03);
    // The longer time is kept: the two are not added to 0.08, and the later one does not shorten
    // the first.
    EXPECT_DOUBLE_EQ(s.juice->hit_stop_left(), 0.05);
    s.juice->slow_mo(0.5, 0.0);
    EXPECT_DOUBLE_EQ(s.juice->slow_mo_scale(), 0.5) << "a slow motion of no length still sets the scale";
    EXPECT_DOUBLE_EQ(s.juice->slow_mo_left(), 0.0);
}

TEST(CameraJuice, PutsBackAScaleSetByOtherCode) {
    JuiceScene s;
    // Nothing is requested here, yet one step writes 1.0 again. Code that wants its own scale must
    // first have the juice yield.
    s.tree.set_time_scale(0.5);
    s.run_to(FRAME);
    EXPECT_DOUBLE_EQ(s.scale(), 1.0);
}

TEST(CameraJuice, YieldedRequestsRunInFullAfterTheHandBack) {
    JuiceScene s;
    s.juice->hit_stop(0.1);
    s.juice->yield_time_scale(true);
    EXPECT_DOUBLE_EQ(s.juice->hit_stop_left(), 0.0) << "the yield drops what was pending";
    // Set after the yield, since a juice still in charge would put it back at the next step.
    s.tree.set_time_scale(0.35);  // the other owner's slow motion
    for (int i = 0; i < 7; ++i) s.juice->hit_stop(0.05);
    s.run_to(0.5);
    EXPECT_DOUBLE_EQ(s.scale(), 0.35) << "nothing is written while yielded";
    EXPECT_DOUBLE_EQ(s.juice->hit_stop_left(), 0.05) << "nor counted down";

    s.tree.set_time_scale(1.0);
    s.juice->yield_time_scale(false);
    EXPECT_DOUBLE_EQ(s.scale(), 1.0) << "the hand-back itself writes nothing";
    // The stop kept at 0.05 s starts counting at the hand-back, at 0.5 s, and ends near 0.55 s.
    // Seven added stops would last 0.35 s and still hold at 0.56 s.
    s.run_to(0.54);
    EXPECT_DOUBLE_EQ(s.scale(), 0.22) << "seven stops became one";
    s.run_to(0.56);
    EXPECT_DOUBLE_EQ(s.scale(), 1.0);
}

TEST(CameraJuice, RunsAndCountsWhilePaused) {
    JuiceScene s;
    s.tree.set_paused(true);
    s.juice->freeze(0.2);
    s.run_to(0.1);
    EXPECT_DOUBLE_EQ(s.scale(), 0.06);
    s.run_to(0.21);
    EXPECT_DOUBLE_EQ(s.scale(), 1.0) << "the freeze ran out behind the pause menu";
}

TEST(CameraJuice, LeavingTheTreeRestoresFullSpeedAndTheCamera) {
    JuiceScene s;
    Camera2D* camera = s.camera_at({1000, 1000});
    ColorRect* drain = s.bind_drain();
    s.juice->freeze(0.3);
    s.juice->add_trauma(1.0f);
    s.juice->drain(0.8f, 1.0);
    s.run_to(0.05);
    ASSERT_DOUBLE_EQ(s.scale(), 0.06);
    ASSERT_NE(camera->offset(), Vector2());

    s.juice->queue_free();
    // The node is only marked by queue_free and leaves the tree here. The juice pointer must not
    // be used afterwards, so the checks read the tree, the camera and the drain.
    s.tree.flush_end_of_frame();
    EXPECT_DOUBLE_EQ(s.tree.time_scale(), 1.0);
    EXPECT_EQ(camera->offset(), Vector2());
    EXPECT_EQ(camera->rotation(), 0.0f);
    // The -1 is the answer for a missing value, so 0 shows that the amount was really written.
    EXPECT_EQ(drain->material()->uniform_float("amount", -1.0f), 0.0f);
}

TEST(CameraJuice, TraumaIsCappedAndRestsExactly) {
    JuiceScene s;
    Camera2D* camera = s.camera_at({1000, 1000});
    s.juice->add_trauma(0.7f);
    s.juice->add_trauma(0.7f);
    EXPECT_FLOAT_EQ(s.juice->trauma(), 1.0f);

    // (1 - 0.004) / 1.9 ≈ 0.524 s of game time at full speed.
    s.run_to(0.5);
    EXPECT_GT(s.juice->trauma(), 0.0f);
    s.run_to(0.54);
    // Exactly zero, not merely near it: the last 0.004 is dropped at once, so the camera comes to
    // a full rest instead of keeping a tiny offset.
    EXPECT_EQ(s.juice->trauma(), 0.0f);
    EXPECT_EQ(camera->offset(), Vector2());
    EXPECT_EQ(camera->rotation(), 0.0f);
}

TEST(CameraJuice, ShakeStaysWithinItsSizeAndTheCameraLimits) {
    struct Row {
        const char* name;
        Vector2 camera_at;
        bool limit_left_top;  // limits at 0, 0 on the left and top
    };
    const Row rows[] = {
        {"open field", {1000, 1000}, false},
        {"at the top-left limits", {240, 135}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        JuiceScene s;
        Camera2D* camera = s.camera_at(r.camera_at);
        if (r.limit_left_top) {
            camera->set_limit(engine::Side::LEFT, 0);
            camera->set_limit(engine::Side::TOP, 0);
        }
        // Trauma gains 6 per second against a decay of 1.9, so it soon reaches 1 and stays there;
        // 3 s outlasts the 240 frames (2 s) checked below.
        s.juice->sustain(1.0f, 3.0);
        bool moved_left = false, moved_up = false;
        for (int i = 0; i < 240; ++i) {
            s.run_to(s.clock + FRAME);
            // The bounds grow with the square of trauma: at 0.5 the shake may use a quarter of its
            // full size. Stepping one frame at a time keeps trauma and offset from the same step.
            const float t2 = s.juice->trauma() * s.juice->trauma();
            const Vector2 o = camera->offset();
            EXPECT_LE(std::abs(o.x), CameraJuice::MAX_OFFSET * t2 + 1e-4f);
            EXPECT_LE(std::abs(o.y), CameraJuice::MAX_OFFSET * 0.7f * t2 + 1e-4f);
            EXPECT_LE(std::abs(camera->rotation()), 1.1f * 3.14159265f / 180.0f * t2 + 1e-6f);
            if (r.limit_left_top) {
                const engine::Rect2 view = camera->visible_world_rect();
                EXPECT_GE(view.position.x, -1e-3f) << "the shaken view never shows beyond a limit";
                EXPECT_GE(view.position.y, -1e-3f);
            }
            moved_left |= o.x < -0.5f;
            moved_up |= o.y < -0.5f;
        }
        // In the open the shake must reach left and up, which shows the bounds were not met by
        // standing still. At the limits the view already touches both edges, so it may do neither.
        EXPECT_EQ(moved_left, !r.limit_left_top);
        EXPECT_EQ(moved_up, !r.limit_left_top);
    }
}

TEST(CameraJuice, SustainFeedsTraumaOnGameTime) {
    JuiceScene s;
    s.juice->sustain(0.5f, 0.5);
    // A weaker and shorter sustain changes neither the level nor the time left.
    s.juice->sustain(0.1f, 0.2);
    EXPECT_FLOAT_EQ(s.juice->sustain_level(), 0.5f);
    EXPECT_DOUBLE_EQ(s.juice->sustain_left(), 0.5);
    s.run_to(FRAME);
    // 6 × 0.5 per second against a decay of 1.9 per second.
    EXPECT_NEAR(s.juice->trauma(), (0.5f * 6.0f - 1.9f) * FRAME, 1e-5f);
    s.run_to(0.51);
    EXPECT_EQ(s.juice->sustain_level(), 0.0f);
}

TEST(CameraJuice, FlashFadesQuadraticallyAndIsReplaced) {
    JuiceScene s;
    s.juice->flash(UiInk::CRIMSON, 0.5f, 1.0);  // unbound: nothing
    EXPECT_EQ(s.juice->flash_left(), 0.0);

    ColorRect* rect = s.bind_flash();
    EXPECT_FALSE(rect->is_visible());
    EXPECT_EQ(rect->color(), Color(1, 1, 1, 0));

    s.juice->flash(UiInk::CRIMSON, 0.5f, 0.4);
    EXPECT_TRUE(rect->is_visible());
    s.run_to(0.2);
    // Strength falls with the square of the time left: 0.2 of 0.4 s gives 0.5 × 0.25 = 0.125.
    EXPECT_NEAR(rect->color().a, 0.5f * 0.25f, 1e-3f) << "half the time left: a quarter of the strength";
    EXPECT_NEAR(rect->color().r, UiInk::CRIMSON.r, 1e-6f);

    s.juice->flash(UiInk::LAPIS, 0.18f, 0.15);
    EXPECT_EQ(rect->color(), UiInk::LAPIS.with_alpha(0.18f)) << "a second flash replaces the first at once";
    s.run_to(0.36);
    EXPECT_FALSE(rect->is_visible());

    s.juice->flash(UiInk::GOLD, 0.5f, 0.0);
    EXPECT_DOUBLE_EQ(s.juice->flash_time(), CameraJuice::FLASH_MIN);
    // Two frames take 0.0167 s, inside the 0.02 s minimum; the two after them reach 0.0333 s, past
    // it.
    s.run_to(s.clock + 0.015);
    EXPECT_TRUE(rect->is_visible()) << "a flash of no length lasts 0.02 s";
    s.run_to(s.clock + 0.01);
    EXPECT_FALSE(rect->is_visible());
}

TEST(CameraJuice, DrainPulseFollowsItsCurve) {
    JuiceScene s;
    ColorRect* plain = s.tree.root()->make_child<ColorRect>();
    s.juice->bind_drain(plain);
    s.juice->drain(1.0f, 1.0);  // no shader material: nothing
    EXPECT_EQ(s.juice->drain_left(), 0.0);

    ColorRect* rect = s.bind_drain();
    const auto amount = [&] { return rect->material()->uniform_float("amount", -1.0f); };
    s.juice->drain(1.4f, 1.0);
    EXPECT_FLOAT_EQ(s.juice->drain_peak(), 1.0f);
    EXPECT_FLOAT_EQ(amount(), 1.0f);
    EXPECT_TRUE(rect->is_visible());

    struct Check {
        double at;
        float f;  // time left / time
    };
    for (Check c : {Check{0.1, 0.9f}, Check{0.25, 0.75f}, Check{0.5, 0.5f}, Check{0.9, 0.1f}}) {
        s.run_to(c.at);
        // Linear down to 0.72, then a square root that meets it there and falls more slowly at
        // first: with half the time left the amount is 0.72 × √(0.5 / 0.72) = 0.6.
        const float want = c.f > 0.72f ? c.f : 0.72f * std::sqrt(c.f / 0.72f);
        EXPECT_NEAR(amount(), want, 2e-3f) << "at " << c.at;
    }
    s.run_to(1.01);
    EXPECT_EQ(amount(), 0.0f);
    EXPECT_FALSE(rect->is_visible());

    s.juice->drain(1.0f, 0.0);
    EXPECT_DOUBLE_EQ(s.juice->drain_time(), CameraJuice::DRAIN_MIN) << "a drain of no length lasts 0.05 s";
}

TEST(CameraJuice, NoCameraChangesNothingButTraumaDecays) {
    JuiceScene s;
    s.juice->add_trauma(0.5f);
    s.run_to(0.1);
    EXPECT_LT(s.juice->trauma(), 0.5f);
    // Added only after the juice has stepped without one. Trauma is still about 0.26 at the next
    // check, enough to move the camera.
    Camera2D* camera = s.camera_at({1000, 1000});
    s.run_to(0.12);
    EXPECT_NE(camera->offset(), Vector2()) << "a camera that arrives later is found";
}
