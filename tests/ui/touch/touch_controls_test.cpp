/*
 * Drives the touch layer with scripted fingers and checks what reaches the game: held actions, the
 * aims and pot drags the scene's hero records, and which finger owns each gesture slot. Each test
 * builds its own TouchScene, runs a frame or more, then sends down, move and up calls with a
 * finger number and a canvas point. The calls return whether the layer took the event, which is
 * false for a press on one of the buttons. Time passes through frames and seconds at 60 frames a
 * second, so the frames run between two calls decide whether a movement is a flick, a tap or a
 * hold.
 */
#include "src/ui/touch/touch_controls.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/sprite_2d.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/touch/touch_button.hpp"
#include "touch_scene.hpp"

using engine::Vector2;
using touch_test::TouchScene;

namespace {

// On the 480 x 270 canvas: the left side is x < 216, the HUD strip y < 40.5, the sling band
// y < 94.5. The pot button's square is (364, 166)-(404, 206), its centre (384, 186).
constexpr Vector2 RUN_PLANT{96, 167};
// Right of x 216, under the sling band's 94.5 and left of the pot square that starts at 364, so
// the aim stick is the gesture that gets this point.
constexpr Vector2 AIM_PLANT{330, 130};
constexpr Vector2 POT_CENTRE{384, 186};
constexpr Vector2 SLING_POINT{300, 40};

}  // namespace

TEST(TouchControls, WithoutTouchItIsHiddenAndTakesNoFinger) {
    // The explicit empty list leaves out --fake-touch, so the layer stays inactive. The hero is
    // still there, so the empty aims at the end mean that nothing was sent, not that no one could
    // receive it.
    TouchScene s(std::vector<std::string>{});
    s.frames(2);
    EXPECT_FALSE(s.layer->is_active());
    EXPECT_FALSE(s.layer->is_visible());
    for (TouchButton* b :
         {s.layer->jump_button(), s.layer->melee_button(), s.layer->grenade_button(), s.layer->pause_button()})
        EXPECT_FALSE(b->is_visible()) << b->name();
    EXPECT_FALSE(s.down(0, RUN_PLANT));
    s.move(0, RUN_PLANT + Vector2{40, 0});
    EXPECT_FALSE(s.down(1, s.layer->jump_button()->centre()));
    s.frames(2);
    EXPECT_FALSE(s.held("move_right"));
    EXPECT_FALSE(s.held("jump"));
    EXPECT_TRUE(s.hero->aims.empty());
}

TEST(TouchControls, ButtonsArePlacedFromTheCornersAndPressTheirActions) {
    TouchScene s;
    s.frames(1);
    // Positions are top-left corners. Jump stands 64 px from the right edge and 68 px from the
    // bottom, and its centre (446, 232) is 30 px further in on both axes, which is where the first
    // row below presses.
    EXPECT_EQ(s.layer->jump_button()->position(), Vector2(416, 202));
    EXPECT_EQ(s.layer->melee_button()->position(), Vector2(362, 208));
    EXPECT_EQ(s.layer->grenade_button()->position(), Vector2(364, 166));
    // In the margin right of the HUD's score plate, which stands TOUCH_MARGIN from the edge.
    EXPECT_EQ(s.layer->pause_button()->position(), Vector2(462, 8));
    EXPECT_GE(s.layer->pause_button()->position().x, 480.0f - Hud::TOUCH_MARGIN);
    struct Row {
        const char* name;
        Vector2 at;
        const char* action;
    };
    // The pause row touches x 452, 10 px left of the button's position at 462, so its touch square
    // reaches out beyond that corner.
    const Row rows[] = {
        {"jump at its centre", {446, 232}, "jump"},
        {"melee at its centre", {384, 230}, "melee"},
        {"pause at the edge of its 36 px square", {452, 31}, "pause"},
    };
    // All rows share one scene and finger 3, so each row has to lift the finger before the next
    // can press.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        s.down(3, r.at);
        EXPECT_TRUE(s.held(r.action));
        EXPECT_EQ(s.layer->finger(TouchControls::Slot::AIM), -1) << "a button is no aim";
        EXPECT_EQ(s.layer->finger(TouchControls::Slot::SLING), -1) << "nor a sling tap";
        s.up(3, r.at);
        EXPECT_FALSE(s.held(r.action));
    }
}

TEST(TouchControls, RunPadPressesAndReleasesMovementWithHysteresis) {
    struct Row {
        const char* name;
        std::vector<float> offsets;  // finger x from the plant, one drag each
        bool left, right;
    };
    // Offsets count from the plant, but the pad measures from an origin that follows the finger at
    // 26 px. After -80 the origin is at -54, so -38 is 16 px to its right and reverses the run,
    // while -50 is only 4 px to its right and just stops it. With {-20, 20} the origin has not
    // moved, so 20 counts in full.
    const Row rows[] = {
        {"a plant alone", {}, false, false},
        {"a wobble within 12 px", {5, 11, -11}, false, false},
        {"20 px right", {20}, false, true},
        {"back to 8 px keeps it", {20, 8}, false, true},
        {"back to 5 px lets go", {20, 5}, false, false},
        {"20 px left", {-20}, true, false},
        {"left then right across", {-20, 20}, false, true},
        {"80 px left then 42 back reverses", {-20, -40, -60, -80, -38}, false, true},
        {"80 px left then 30 back only stops", {-80, -50}, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TouchScene s;
        s.frames(1);
        EXPECT_TRUE(s.down(0, RUN_PLANT)) << "the run pad takes and consumes the finger";
        // A move is consumed even when it changes nothing, as in the wobble row: the pad owns the
        // finger, whatever its motion does.
        for (float dx : r.offsets) EXPECT_TRUE(s.move(0, RUN_PLANT + Vector2{dx, 0}));
        EXPECT_EQ(s.held("move_left"), r.left);
        EXPECT_EQ(s.held("move_right"), r.right);
        EXPECT_FALSE(s.held("jump"));
        EXPECT_TRUE(s.hero->aims.empty()) << "the run pad never turns the hero";
        s.up(0, RUN_PLANT + Vector2{r.offsets.empty() ? 0.0f : r.offsets.back(), 0});
        EXPECT_FALSE(s.held("move_left"));
        EXPECT_FALSE(s.held("move_right"));
    }
}

TEST(TouchControls, RunPadOriginTrailsTheFingerAtTwentySixPixels) {
    TouchScene s;
    s.frames(1);
    s.down(0, RUN_PLANT);
    // The origin ends 26 px behind the finger, at -80 + 26 = -54. The 5 px of height is dropped
    // from both origin and knob, so the pad stays on the line where it was planted.
    s.move(0, RUN_PLANT + Vector2{-80, -5});
    EXPECT_EQ(s.layer->pad_origin(), (RUN_PLANT + Vector2{-54, 0})) << "only sideways";
    engine::Sprite2D* knob = s.layer->piece("RunKnob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->position(), (RUN_PLANT + Vector2{-80, 0}));
    EXPECT_FLOAT_EQ(knob->modulate().a, TouchControls::RUN_KNOB_ALPHA_LIVE);
    s.up(0, RUN_PLANT + Vector2{-80, -5});
    EXPECT_FALSE(knob->is_visible());
}

TEST(TouchControls, FlickJumpsHoldsReArmsAndJumpsAgain) {
    TouchScene s;
    s.frames(1);
    s.down(0, RUN_PLANT);
    s.frames(2);
    // 22 px is too small a rise for a jump. Two frames later, about 0.07 s after the plant, 44 px
    // is enough.
    s.move(0, RUN_PLANT + Vector2{0, -22});
    EXPECT_FALSE(s.held("jump"));
    s.frames(2);
    s.move(0, RUN_PLANT + Vector2{0, -44});
    EXPECT_TRUE(s.held("jump")) << "44 px up within 0.22 s";
    // Half a second at the top does not end the jump: the 0.22 s limit applies to the rise, not to
    // how long the jump is held.
    s.frames(30);
    s.move(0, RUN_PLANT + Vector2{0, -30});
    EXPECT_TRUE(s.held("jump")) << "14 px down from the top is not yet a re-arm";
    // From the top at -44, -30 is 14 px down and -27 is 17 px down. The release point becomes the
    // new base, so the next rise to -62 counts as 35 px, not 62.
    s.move(0, RUN_PLANT + Vector2{0, -27});
    EXPECT_FALSE(s.held("jump")) << "17 px down releases and re-arms";
    s.frames(3);
    s.move(0, RUN_PLANT + Vector2{0, -62});
    EXPECT_TRUE(s.held("jump")) << "35 px above the new base: the air jump";
    s.up(0, RUN_PLANT + Vector2{0, -62});
    EXPECT_FALSE(s.held("jump"));
}

TEST(TouchControls, SlowRiseDoesNotJumpButAQuickLiftTapsJump) {
    {
        TouchScene s;
        s.frames(1);
        s.down(0, RUN_PLANT);
        // Eight steps of two frames take 16 frames, or 0.27 s, to climb 40 px. The distance is
        // enough, as the block below shows with the same 40 px; the slowness is what rules the
        // jump out.
        for (int i = 1; i <= 8; ++i) {
            s.frames(2);
            s.move(0, RUN_PLANT + Vector2{0, -5.0f * float(i)});
        }
        EXPECT_FALSE(s.held("jump")) << "40 px in 0.27 s";
        s.up(0, RUN_PLANT + Vector2{0, -40});
        EXPECT_FALSE(s.held("jump"));
    }
    {
        TouchScene s;
        s.frames(1);
        s.down(0, RUN_PLANT);
        s.frames(3);
        // No move comes before this lift, so the rise has to be read from the lift point. With the
        // finger gone a timer ends the press: 0.08 s is 4.8 frames, so jump is still held after
        // four and free after six.
        s.up(0, RUN_PLANT + Vector2{0, -40});
        EXPECT_TRUE(s.held("jump")) << "a flick without a drag event";
        s.frames(4);
        EXPECT_TRUE(s.held("jump"));
        s.frames(2);
        EXPECT_FALSE(s.held("jump")) << "released 0.08 s later";
    }
}

TEST(TouchControls, RoutesTouchDownsByZone) {
    struct Row {
        const char* name;
        Vector2 at;
        int pots;
        TouchControls::Slot slot;  // which gesture takes it
        bool taken;
    };
    using S = TouchControls::Slot;
    // In a row that is not taken, slot names the gesture that side or band would otherwise give
    // the finger to, so the row shows that the HUD strip or the button comes first.
    const Row rows[] = {
        {"left side below the HUD strip", {96, 68}, 3, S::RUN, true},
        {"the HUD strip of the left side", {96, 30}, 3, S::RUN, false},
        {"the sling band", {300, 60}, 3, S::SLING, true},
        {"the right side below the band", {300, 150}, 3, S::AIM, true},
        {"the pot button", {370, 170}, 3, S::POT, true},
        {"the pot button's square without pots", {370, 170}, 0, S::AIM, true},
        {"the jump button", {420, 210}, 3, S::AIM, false},
        {"the melee button", {366, 212}, 3, S::AIM, false},
        {"the pause square in the sling band", {466, 20}, 3, S::SLING, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TouchScene s;
        s.frames(1);
        // The count is sent before the touch because the routing depends on it: (370, 170) belongs
        // to POT with three pots and to AIM with none.
        s.bus().grenades_changed.emit(r.pots);
        EXPECT_EQ(s.layer->grenade_button()->is_visible(), r.pots > 0);
        bool handled = s.down(5, r.at);
        EXPECT_EQ(s.layer->finger(r.slot) == 5, r.taken);
        // Counting over all four slots catches a finger that went to the wrong gesture or to two
        // at once. A button press has no owner here, and down returns false for it.
        int owners = 0;
        for (S slot : {S::RUN, S::AIM, S::SLING, S::POT}) owners += s.layer->finger(slot) == 5;
        EXPECT_EQ(owners, r.taken ? 1 : 0);
        EXPECT_EQ(handled, r.taken);
    }
}

TEST(TouchControls, AimStickSectorsAndStrength) {
    struct Row {
        const char* name;
        Vector2 v;    // finger from the origin
        Vector2 aim;  // the raw aim sent
    };
    const float d = std::sqrt(0.5f);
    // The length of an aim is the finger's distance over 26 px, at most 1: 13 px gives 0.5 and 22
    // px gives 0.846. (20, 20) is 28.3 px long, so it is a full diagonal with 0.707 on each axis.
    // 9 px lies in the dead zone and sends zero instead of about a third.
    const Row rows[] = {
        {"full right", {30, 0}, {1, 0}},
        {"half strength at 13 px", {13, 0}, {0.5f, 0}},
        {"below the dead zone at 9 px", {9, 0}, {0, 0}},
        {"left 22 px", {-22, 0}, {-22.0f / 26.0f, 0}},
        {"down-right", {20, 20}, {d, d}},
        {"up", {0, -40}, {0, -1}},
        {"up-left, capped at 1", {-50, -50}, {-d, -d}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TouchScene s;
        s.frames(1);
        s.down(1, AIM_PLANT);
        EXPECT_TRUE(s.hero->aims.empty()) << "nothing is sent at the touch-down";
        s.move(1, AIM_PLANT + r.v);
        ASSERT_FALSE(s.hero->aims.empty());
        EXPECT_NEAR(s.hero->aims.back().x, r.aim.x, 1e-4);
        EXPECT_NEAR(s.hero->aims.back().y, r.aim.y, 1e-4);
        EXPECT_EQ(s.layer->piece("AimRing")->is_visible(), r.aim != Vector2{});
        // The lift has to send an explicit zero, not merely stop sending, and it puts the held
        // sector back to -1.
        s.up(1, AIM_PLANT + r.v);
        EXPECT_EQ(s.hero->aims.back(), Vector2{}) << "the lift lets go";
        EXPECT_EQ(s.layer->held_sector(), -1);
    }
}

TEST(TouchControls, AimStickKeepsItsSectorWithinThirtyOneAndAHalfDegrees) {
    struct Row {
        const char* name;
        float degrees;  // below the right (clockwise on screen)
        int sector;
    };
    const Row rows[] = {
        {"30 degrees keeps right", 30.0f, 0},
        {"32 degrees moves to down-right", 32.0f, 1},
        {"-31 degrees keeps right", -31.0f, 0},
        {"-32 degrees moves to up-right", -32.0f, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TouchScene s;
        s.frames(1);
        s.down(1, AIM_PLANT);
        // Eight sectors are 45 degrees wide each, which puts the plain edge at 22.5. The stick
        // must first hold sector 0, because only a held sector gets the extra 9 degrees that move
        // its edge to 31.5.
        s.move(1, AIM_PLANT + Vector2{26, 0});
        ASSERT_EQ(s.layer->held_sector(), 0);
        float a = r.degrees * 3.14159265f / 180.0f;
        // y grows downward, so a positive angle lies below the right and leads to sector 1, while
        // a negative one leads up to sector 7.
        s.move(1, AIM_PLANT + Vector2{std::cos(a), std::sin(a)} * 26.0f);
        EXPECT_EQ(s.layer->held_sector(), r.sector);
    }
}

TEST(TouchControls, HeldAimIsRenewedEveryFrameAndZeroInTheDeadZone) {
    TouchScene s;
    s.frames(1);
    s.down(1, AIM_PLANT);
    s.move(1, AIM_PLANT + Vector2{-26, 0});
    // The finger rests during the next five frames, yet each of them adds one aim. Counting from
    // here keeps what the move itself sent out of the sum.
    size_t before = s.hero->aims.size();
    s.frames(5);
    EXPECT_EQ(s.hero->aims.size(), before + 5);
    EXPECT_NEAR(s.hero->aims.back().x, -1.0f, 1e-5);
    EXPECT_NEAR(s.hero->aims.back().y, 0.0f, 1e-5);
    // 5 px is inside the dead zone: the move sends a zero, and the frames after it send nothing
    // more.
    s.move(1, AIM_PLANT + Vector2{-5, 0});
    EXPECT_EQ(s.hero->aims.back(), Vector2{});
    before = s.hero->aims.size();
    s.frames(5);
    EXPECT_EQ(s.hero->aims.size(), before) << "a zero aim is not renewed";
}

TEST(TouchControls, PotTapThrowsPlainWithAZeroDrag) {
    TouchScene s;
    s.frames(1);
    s.down(2, POT_CENTRE);
    EXPECT_TRUE(s.held("grenade"));
    s.frames(2);
    // The lift is over the button, as in a cancel, but the finger never left it, so the throw goes
    // ahead: every push is zero and no cancel is counted.
    s.up(2, POT_CENTRE);
    EXPECT_FALSE(s.held("grenade"));
    ASSERT_FALSE(s.hero->drags.empty());
    for (const auto& d : s.hero->drags) {
        EXPECT_EQ(d.direction, Vector2{});
        EXPECT_FLOAT_EQ(d.strength, 0.0f);
    }
    EXPECT_TRUE(s.hero->drags.back().grenade_held) << "the last push comes before the release";
    EXPECT_EQ(s.hero->cancels, 0);
}

TEST(TouchControls, PotDragSendsDirectionAndStrength) {
    struct Row {
        const char* name;
        Vector2 to;  // from the touch-down point
        float strength;
    };
    // Strength runs from 0 at 14 px to 1 at 80 px. (56, -40) is 68.8 px long, and (68.8 - 14) / 66
    // = 0.8306. (-30, -20) is 36.1 px out and gives 0.334, while (-100, -40) is 107.7 px out and
    // is capped.
    const Row rows[] = {
        {"56 right and 40 up", {56, -40}, 0.8306f},
        {"just outside the cancel circle", {-30, -20}, (std::sqrt(1300.0f) - 14.0f) / 66.0f},
        {"past 80 px is full", {-100, -40}, 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TouchScene s;
        s.frames(1);
        s.down(2, POT_CENTRE);
        s.move(2, POT_CENTRE + r.to * 0.5f);
        s.move(2, POT_CENTRE + r.to);
        ASSERT_FALSE(s.hero->drags.empty());
        const auto& d = s.hero->drags.back();
        EXPECT_NEAR(d.strength, r.strength, 1e-3);
        EXPECT_NEAR(d.direction.x, r.to.normalized().x, 1e-4);
        EXPECT_NEAR(d.direction.y, r.to.normalized().y, 1e-4);
        s.frames(3);
        EXPECT_NEAR(s.hero->drags.back().strength, r.strength, 1e-3) << "pushed again every frame";
        // The last recorded drag still has grenade_held set although the action is free
        // afterwards, so the drag must be pushed before the release.
        s.up(2, POT_CENTRE + r.to);
        EXPECT_NEAR(s.hero->drags.back().strength, r.strength, 1e-3);
        EXPECT_TRUE(s.hero->drags.back().grenade_held);
        EXPECT_FALSE(s.held("grenade"));
        EXPECT_EQ(s.hero->cancels, 0);
    }
}

TEST(TouchControls, PotDraggedBackOntoTheButtonCancels) {
    TouchScene s;
    s.frames(1);
    s.down(2, POT_CENTRE);
    // The finger first goes 72 px out so that the pot counts as dragged. Without this step the
    // lift near the centre would be a plain tap, which throws.
    s.move(2, POT_CENTRE + Vector2{-60, -40});
    EXPECT_GT(s.hero->drags.back().strength, 0.0f);
    s.move(2, POT_CENTRE + Vector2{-20, -20});  // 28 px from the centre
    EXPECT_EQ(s.hero->drags.back().direction, Vector2{}) << "resting over the cancel circle sends zero";
    s.frames(2);
    EXPECT_EQ(s.hero->drags.back().direction, Vector2{});
    // The grenade action is let go here just as in a throw, so the cancel count is what tells the
    // two apart.
    s.up(2, POT_CENTRE + Vector2{-20, -20});
    EXPECT_EQ(s.hero->cancels, 1);
    EXPECT_FALSE(s.held("grenade"));
    EXPECT_FALSE(s.layer->is_pot_dragged());
}

TEST(TouchControls, SlingTapThrowsTowardThePoint) {
    TouchScene s;
    s.frames(1);
    EXPECT_TRUE(s.down(4, SLING_POINT));
    s.frames(3);
    // About 7 px of drift still counts as a tap. The aim is taken from the lift point, not the
    // plant, and is measured from (100, 100): (305, 45) gives (205, -55), or about (0.966, -0.259)
    // when normalised.
    s.up(4, SLING_POINT + Vector2{5, 5});
    ASSERT_EQ(s.hero->aims.size(), 1u);
    Vector2 want = (SLING_POINT + Vector2{5, 5} - Vector2{100, 100}).normalized();
    EXPECT_NEAR(s.hero->aims[0].x, want.x, 1e-4);
    EXPECT_NEAR(s.hero->aims[0].y, want.y, 1e-4);
    EXPECT_TRUE(s.held("grenade"));
    EXPECT_TRUE(s.layer->piece("SlingMark")->is_visible());
    s.frames(4);
    EXPECT_TRUE(s.held("grenade"));
    s.frames(2);
    EXPECT_FALSE(s.held("grenade")) << "released 0.08 s later";
    s.seconds(0.5);
    EXPECT_FALSE(s.layer->piece("SlingMark")->is_visible());
}

TEST(TouchControls, SlingTapsThatDoNothing) {
    struct Row {
        const char* name;
        int hold_frames;
        Vector2 moved;
        int pots;
        bool with_hero;
    };
    // Each row breaks one condition of the tap. 24 frames are 0.4 s and too long, where three
    // frames pass in the test above; 13 px is too far, where 7 px passes.
    const Row rows[] = {
        {"held 0.4 s", 24, {}, 3, true},
        {"moved 13 px", 2, {13, 0}, 3, true},
        {"no pots", 2, {}, 0, true},
        {"no hero", 2, {}, 3, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The last row has no hero, so s.hero must be checked before each use.
        TouchScene s({"--fake-touch"}, r.with_hero);
        if (s.hero) s.hero->pots = r.pots;
        s.frames(1);
        s.down(4, SLING_POINT);
        s.frames(r.hold_frames);
        s.up(4, SLING_POINT + r.moved);
        EXPECT_FALSE(s.held("grenade"));
        EXPECT_FALSE(s.layer->piece("SlingMark")->is_visible());
        if (s.hero) {
            EXPECT_TRUE(s.hero->aims.empty());
        }
        // A tap that does nothing must still free its slot, or the next finger in the band would
        // go to the aim stick, as a second one does while the slot is taken.
        EXPECT_EQ(s.layer->finger(TouchControls::Slot::SLING), -1);
    }
}

TEST(TouchControls, FingersKeepApartAcrossGestures) {
    TouchScene s;
    s.frames(1);
    s.down(0, RUN_PLANT);
    s.down(1, SLING_POINT);
    s.down(2, SLING_POINT + Vector2{40, 0});  // the band is taken: this one aims
    EXPECT_EQ(s.layer->finger(TouchControls::Slot::RUN), 0);
    EXPECT_EQ(s.layer->finger(TouchControls::Slot::SLING), 1);
    EXPECT_EQ(s.layer->finger(TouchControls::Slot::AIM), 2);
    // The left side has no other gesture to fall back on, unlike the band, so the second finger is
    // refused and its later moves change nothing.
    EXPECT_FALSE(s.down(3, RUN_PLANT + Vector2{30, 0})) << "a second left finger is no one's";
    s.move(3, RUN_PLANT + Vector2{-30, 0});
    EXPECT_FALSE(s.held("move_left"));
    s.move(0, RUN_PLANT + Vector2{20, 0});
    // The aim counts from where finger 2 landed, 40 px right of SLING_POINT, so this is 26 px
    // straight down: full strength at (0, 1).
    s.move(2, SLING_POINT + Vector2{40, 26});
    EXPECT_TRUE(s.held("move_right"));
    EXPECT_NEAR(s.hero->aims.back().x, 0.0f, 1e-5);
    EXPECT_NEAR(s.hero->aims.back().y, 1.0f, 1e-5);
    s.up(2, SLING_POINT + Vector2{40, 26});
    EXPECT_TRUE(s.held("move_right")) << "lifting the aim leaves the run";
    EXPECT_EQ(s.hero->aims.back(), Vector2{});
    s.up(0, RUN_PLANT + Vector2{20, 0});
    EXPECT_FALSE(s.held("move_right"));
}

TEST(TouchControls, PauseLetsGoOfEveryFinger) {
    TouchScene s;
    s.frames(1);
    s.down(0, RUN_PLANT);
    s.frames(1);
    // One drag both runs and jumps: 20 px sideways is past the 12 px wobble, and 40 px up within a
    // frame is a flick.
    s.move(0, RUN_PLANT + Vector2{20, -40});
    s.down(1, AIM_PLANT);
    s.move(1, AIM_PLANT + Vector2{26, 0});
    s.down(2, POT_CENTRE);
    s.move(2, POT_CENTRE + Vector2{-40, -40});
    s.down(4, SLING_POINT);
    ASSERT_TRUE(s.held("move_right"));
    ASSERT_TRUE(s.held("jump"));
    ASSERT_TRUE(s.held("grenade"));
    // The pause must end each gesture without carrying it out. The pot is 57 px out and an
    // ordinary lift would throw it, so it is cancelled, and the sling slot is emptied so that the
    // lift further down finds no tap to finish.
    s.pause(true);
    EXPECT_FALSE(s.held("move_right"));
    EXPECT_FALSE(s.held("jump"));
    EXPECT_FALSE(s.held("grenade"));
    EXPECT_EQ(s.hero->aims.back(), Vector2{});
    EXPECT_EQ(s.hero->drags.back().direction, Vector2{});
    EXPECT_EQ(s.hero->cancels, 1);
    EXPECT_FALSE(s.layer->pads()->is_visible());
    for (auto slot :
         {TouchControls::Slot::RUN, TouchControls::Slot::AIM, TouchControls::Slot::SLING, TouchControls::Slot::POT})
        EXPECT_EQ(s.layer->finger(slot), -1);
    EXPECT_FALSE(s.down(5, RUN_PLANT)) << "no touch is routed while paused";
    s.up(4, SLING_POINT);
    EXPECT_FALSE(s.held("grenade")) << "the sling finger lost its tap";

    s.pause(false);
    EXPECT_TRUE(s.layer->pads()->is_visible());
    // Finger 0 has been down since before the pause, but its slot was emptied, so its moves have
    // no owner.
    s.move(0, RUN_PLANT + Vector2{60, 0});
    EXPECT_FALSE(s.held("move_right")) << "a finger held across the pause is no one's";
    EXPECT_EQ(s.hero->cancels, 1);
}

TEST(TouchControls, PauseButtonWorksWhilePaused) {
    TouchScene s;
    s.frames(1);
    // The pads refuse touches while paused, but this button has to answer, or touch alone could
    // not reach the pause action again.
    s.pause(true);
    Vector2 at = s.layer->pause_button()->centre();
    s.down(6, at);
    EXPECT_TRUE(s.held("pause"));
    s.up(6, at);
    EXPECT_FALSE(s.held("pause"));
}

TEST(TouchControls, PotButtonFollowsThePotCount) {
    TouchScene s;
    s.frames(1);
    EXPECT_TRUE(s.layer->grenade_button()->is_visible());
    // Only the signal is sent; the hero's own pots field is left as it was, so the button is shown
    // to follow the signal.
    s.bus().grenades_changed.emit(0);
    EXPECT_FALSE(s.layer->grenade_button()->is_visible());
    s.down(2, POT_CENTRE);
    EXPECT_FALSE(s.held("grenade"));
    EXPECT_EQ(s.layer->finger(TouchControls::Slot::AIM), 2) << "its square is then no button";
    s.up(2, POT_CENTRE);
    s.bus().grenades_changed.emit(2);
    EXPECT_TRUE(s.layer->grenade_button()->is_visible());
}

TEST(TouchControls, TheWinRetiresTheLayer) {
    TouchScene s;
    s.frames(1);
    s.down(0, RUN_PLANT);
    s.move(0, RUN_PLANT + Vector2{-20, 0});
    s.down(1, AIM_PLANT);
    s.move(1, AIM_PLANT + Vector2{0, -26});
    ASSERT_TRUE(s.held("move_left"));
    s.bus().mission_won.emit();
    EXPECT_TRUE(s.layer->is_retired());
    EXPECT_FALSE(s.held("move_left"));
    EXPECT_EQ(s.hero->aims.back(), Vector2{});
    EXPECT_FALSE(s.layer->pads()->is_visible());
    // The win has already sent its closing zero aim, so the count is taken after it and any later
    // aim shows up as a change in size.
    size_t sent = s.hero->aims.size();
    s.pause(true);
    s.pause(false);
    EXPECT_FALSE(s.layer->pads()->is_visible()) << "no pause comparison after the win";
    EXPECT_EQ(s.hero->aims.size(), sent);

    // New touches after the win go past the layer to what lies under it (the tally's rows):
    // none is taken, none moves the hero, jumps, throws or aims.
    const int pots = s.hero->pots;
    struct Touch {
        const char* name;
        Vector2 at, drag_to;
    };
    const Touch touches[] = {
        {"run pad", RUN_PLANT, RUN_PLANT + Vector2{40, -44}},
        {"aim", AIM_PLANT, AIM_PLANT + Vector2{-26, 0}},
        {"pot button", POT_CENTRE, POT_CENTRE + Vector2{56, -40}},
        {"jump button", s.layer->jump_button()->centre(), s.layer->jump_button()->centre()},
        {"sling band", Vector2{400, 20}, Vector2{400, 20}},
    };
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.name);
        EXPECT_FALSE(s.down(4, t.at)) << "taken by a retired layer";
        EXPECT_FALSE(s.move(4, t.drag_to));
        s.frames(2);
        for (const char* action : {"move_left", "move_right", "jump", "grenade", "melee"})
            EXPECT_FALSE(s.held(action)) << action;
        EXPECT_FALSE(s.up(4, t.drag_to));
        // Ten frames outlast the 0.08 s that a tap keeps its action pressed, so nothing from this
        // finger could run on into the next row.
        s.frames(10);
        EXPECT_FALSE(s.held("grenade"));
    }
    EXPECT_EQ(s.hero->pots, pots);
    // A sling tap would send one aim and a stick drag at least one, so the unchanged count covers
    // all the touches above together.
    EXPECT_EQ(s.hero->aims.size(), sent);
}

TEST(TouchControls, LeavingTheSceneMidGestureReleasesItsActions) {
    TouchScene s;
    s.frames(1);
    s.down(0, RUN_PLANT);
    s.move(0, RUN_PLANT + Vector2{20, 0});
    s.down(2, POT_CENTRE);
    // Jump is pressed through its button and not by a flick, so the test covers the buttons'
    // release as well as the pads'.
    s.down(3, s.layer->jump_button()->centre());
    ASSERT_TRUE(s.held("move_right"));
    ASSERT_TRUE(s.held("grenade"));
    ASSERT_TRUE(s.held("jump"));
    s.layer->queue_free();
    // The free is queued and needs a frame to happen. After it only the actions are read, because
    // s.layer may no longer point at a live layer.
    s.frames(1);
    EXPECT_FALSE(s.held("move_right"));
    EXPECT_FALSE(s.held("grenade"));
    EXPECT_FALSE(s.held("jump"));
}

TEST(TouchControls, WorksWithoutAHero) {
    TouchScene s({"--fake-touch"}, false);
    s.frames(1);
    EXPECT_FALSE(s.layer->grenade_button()->is_visible()) << "no hero holds no pots";
    s.down(0, RUN_PLANT);
    s.move(0, RUN_PLANT + Vector2{20, 0});
    EXPECT_TRUE(s.held("move_right")) << "actions are still pressed";
    s.down(1, AIM_PLANT);
    s.move(1, AIM_PLANT + Vector2{26, 0});
    // These frames would renew the held aim with no hero to receive it. Getting through them is
    // the check, as there are no recorded aims to read.
    s.frames(3);
    s.up(1, AIM_PLANT);
    s.up(0, RUN_PLANT);
    EXPECT_FALSE(s.held("move_right"));
}

TEST(TouchControls, IdleHintShowsAfterTheRunPadRests) {
    TouchScene s;
    s.frames(1);
    engine::Sprite2D* hint = s.layer->piece("IdleHint");
    ASSERT_NE(hint, nullptr);
    // The readings at about 2.4 s and 2.6 s bracket the moment the hint appears.
    s.seconds(2.4);
    EXPECT_FALSE(s.layer->is_hint_shown());
    s.seconds(0.2);
    EXPECT_TRUE(s.layer->is_hint_shown());
    s.seconds(0.5);
    EXPECT_NEAR(hint->modulate().a, TouchControls::HINT_ALPHA, 1e-3);
    s.down(0, RUN_PLANT);
    // The shown flag changes at once, while the picture fades: alpha is full within half a second
    // of appearing and gone 0.2 s after the touch.
    EXPECT_FALSE(s.layer->is_hint_shown());
    s.seconds(0.2);
    EXPECT_NEAR(hint->modulate().a, 0.0f, 1e-3);
}

TEST(TouchControls, GhostsShowOnTheFirstLayerOfTheProcessOnly) {
    TouchScene s;
    s.frames(1);
    EXPECT_GT(s.layer->ghost_time(), 4.9);
    engine::Sprite2D* jump = s.layer->piece("JumpGhost");
    engine::Sprite2D* aim = s.layer->piece("AimGhost");
    engine::Sprite2D* sling = s.layer->piece("SlingGhost");
    // The ghosts come in turn: at 0.5 s jump is up, at 1.5 s aim has joined it, and sling is still
    // waiting for 2.4 s.
    s.seconds(0.5);
    EXPECT_FLOAT_EQ(jump->modulate().a, TouchControls::GHOST_ALPHA);
    EXPECT_FLOAT_EQ(aim->modulate().a, 0.0f) << "the aim ghost waits 1.2 s";
    s.seconds(1.0);
    EXPECT_FLOAT_EQ(aim->modulate().a, TouchControls::GHOST_ALPHA);
    EXPECT_FLOAT_EQ(sling->modulate().a, 0.0f) << "the sling ghost waits 2.4 s";
    s.pause(true);
    double left = s.layer->ghost_time();
    s.seconds(1.0);
    EXPECT_DOUBLE_EQ(s.layer->ghost_time(), left) << "not while paused";
    s.pause(false);
    // Without the paused second, about 5.5 s have now run, which is more than the roughly 5 s that
    // ghost_time starts with.
    s.seconds(4.0);
    EXPECT_FLOAT_EQ(jump->modulate().a, 0.0f);
    EXPECT_FLOAT_EQ(sling->modulate().a, 0.0f);

    // A second layer in the same process (a reload) shows none.
    auto second = std::make_unique<TouchControls>();
    // The root takes over the unique_ptr and hands back a plain pointer, so again is borrowed and
    // must not be deleted here.
    TouchControls* again = s.root->add_child(std::move(second));
    s.frames(1);
    EXPECT_DOUBLE_EQ(again->ghost_time(), 0.0);
}

TEST(TouchControls, AimSweepWalksTheSectorsAndGivesWayToThePause) {
    TouchScene s({"--fake-touch", "--qa-screen=aim"});
    s.seconds(1.4);
    EXPECT_EQ(s.layer->finger(TouchControls::Slot::AIM), -1) << "nothing for the first 1.5 s";
    s.seconds(0.2);
    EXPECT_EQ(s.layer->finger(TouchControls::Slot::AIM), TouchControls::QA_FINGER);
    std::set<int> seen;
    // 240 frames are 4 s, one whole turn. The set must hold exactly eight values, so this also
    // shows that the stick never reported -1, which would be a ninth.
    for (int i = 0; i < 240; ++i) {
        s.frames(1);
        seen.insert(s.layer->held_sector());
    }
    EXPECT_EQ(seen.size(), 8u) << "one turn in 4 s walks all 8 sectors";
    EXPECT_NEAR(s.layer->raw_aim().length(), 1.0f, 1e-4);
    s.pause(true);
    EXPECT_EQ(s.layer->finger(TouchControls::Slot::AIM), -1);
    // The sweep has its finger back one frame after the pause, without a second wait of 1.5 s.
    s.pause(false);
    s.frames(1);
    EXPECT_EQ(s.layer->finger(TouchControls::Slot::AIM), TouchControls::QA_FINGER);
}
