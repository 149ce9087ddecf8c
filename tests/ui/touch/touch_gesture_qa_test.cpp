/*
 * Drives the scripted touch replay through a whole TouchScene and judges it by its log lines, its
 * node in the touch layer and the process exit code. The first test only builds scenes; the second
 * steps one without a hero through the wait, the failure, the summary and the quit.
 */
#include "src/ui/touch/touch_gesture_qa.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "touch_scene.hpp"

using touch_test::TouchScene;

TEST(TouchGestureQa, OnlyTheScriptSwitchAddsIt) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool added;
    };
    const Row rows[] = {
        {"plain fake touch", {"--fake-touch"}, false},
        {"the script", {"--fake-touch=script"}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The capture has to exist before the scene, since the armed line is expected without a
        // single frame being stepped.
        engine::LogCapture log;
        TouchScene s(r.args);
        EXPECT_EQ(s.layer->find_child("TouchGestureQa", false) != nullptr, r.added);
        EXPECT_EQ(log.contains("[qa-touch] scripted gesture replay armed"), r.added);
    }
}

TEST(TouchGestureQa, WithoutAHeroItFailsBootOnceAndQuits) {
    engine::LogCapture log;
    TouchScene s({"--fake-touch=script"}, false);
    auto* qa = dynamic_cast<TouchGestureQa*>(s.layer->find_child("TouchGestureQa", false));
    ASSERT_NE(qa, nullptr);
    s.frames(TouchGestureQa::SETTLE_FRAMES + TouchGestureQa::HERO_WAIT_FRAMES - 5);
    EXPECT_EQ(log.count_containing("[qa-touch] FAIL"), 0u) << "still looking for the hero";
    // Stepping one frame at a time stops the loop on the frame that logs the summary, so the
    // countdown to the quit is measured from there.
    for (int i = 0; i < 20 && log.count_containing("SUMMARY") == 0; ++i) s.frames(1);
    EXPECT_TRUE(log.contains("[qa-touch] FAIL boot: player found in time  [no player]"));
    EXPECT_TRUE(log.contains("[qa-touch] SUMMARY: 0 passed, 1 failed -> FAIL"));
    EXPECT_FALSE(s.tree.is_quitting()) << "12 frames after the summary";
    s.pause(true);  // it counts the frames of a paused game too
    // pause() has already stepped one frame, so QUIT_FRAMES + 2 frames have passed since the
    // summary.
    s.frames(TouchGestureQa::QUIT_FRAMES + 1);
    EXPECT_TRUE(s.tree.is_quitting());
    EXPECT_EQ(s.tree.exit_code(), 1) << "a failed check fails the process";
    EXPECT_EQ(log.count_containing("[qa-touch] FAIL"), 1u);
}
