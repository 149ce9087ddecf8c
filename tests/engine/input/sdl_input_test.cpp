// Device-level tests: real SDL events (a virtual game controller, pushed key, mouse and
// finger events) through SdlInput into a tree's Input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/platform_input.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/input/sdl_test_events.hpp"
#include "engine/input/virtual_pad.hpp"

using namespace engine;

namespace {

// Writes down every event it hears, one line each.
class Journal : public Node {
public:
    std::vector<std::string> lines;

protected:
    // The branches are tried in turn and the first matching type writes the line. An event of a
    // type not listed here, such as a pad button or axis, leaves no line.
    void _input(InputEvent& e) override {
        // The casts cut fractions off, so the expected positions are whole numbers.
        auto p = [](Vector2 v) { return std::to_string(int(v.x)) + "," + std::to_string(int(v.y)); };
        if (auto* k = dynamic_cast<InputEventKey*>(&e))
            lines.push_back(strfmt("key %d/%c %s%s", int(k->scancode), char(k->keycode), k->pressed ? "down" : "up",
                                   k->echo ? " echo" : ""));
        else if (auto* c = dynamic_cast<InputEventPadConnection*>(&e))
            lines.push_back(strfmt("pad %d %s", c->device, c->connected ? "connected" : "gone"));
        else if (auto* t = dynamic_cast<InputEventTouch*>(&e))
            lines.push_back(strfmt("finger %d %s ", t->index, t->pressed ? "down" : "up") + p(t->position));
        else if (auto* d = dynamic_cast<InputEventDrag*>(&e))
            lines.push_back(strfmt("finger %d drag ", d->index) + p(d->position));
        else if (auto* b = dynamic_cast<InputEventMouseButton*>(&e))
            lines.push_back(strfmt("mouse %d %s ", int(b->button), b->pressed ? "down" : "up") + p(b->position));
        else if (auto* m = dynamic_cast<InputEventMouseMotion*>(&e))
            lines.push_back("mouse move " + p(m->position));
    }
};

// Joins the pushed SDL events to the journal. A test queues events, calls sdl.pump() to deliver
// them, then reads the input state and the journal's lines. Nothing queued shows up before that
// pump.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here skips the test body, so no test runs with a null journal.
        ASSERT_TRUE(SdlTestEvents::start(&error)) << error;
        journal = tree.root()->make_child<Journal>();
        // Finger positions run from 0 to 1 and are scaled by this size: 0.25, 0.5 becomes 120,135.
        sdl.attach(tree, nullptr, {480.0f, 270.0f});
        // The pump comes before the clear, so lines from leftover events are dropped with the
        // rest.
        sdl.pump();  // whatever SDL had queued before the test
        journal->lines.clear();
    }
    void TearDown() override {
        sdl.detach();
        SdlTestEvents::stop();
    }
    // The order of these members matters: input is a reference obtained from tree, so tree must be
    // built first. Destruction runs backwards, so sdl goes before the tree it was attached to.
    SceneTree tree;
    Input& input = Input::of(tree);
    SdlInput sdl;
    // Points at a node made under the tree's root; the fixture does not delete it.
    Journal* journal = nullptr;
};

}  // namespace

TEST_F(SdlInputTest, VirtualPadPressesActionsAndKeepsDeviceNumbers) {
    InputMap& m = input.map();
    m.add_action("jump", 0.35f);
    m.action_add_binding("jump", InputBinding::pad_button(PadButton::A));
    m.add_action("move_left", 0.35f);
    // The -1 picks the negative half of the axis, so pushing left gives a positive strength.
    m.action_add_binding("move_left", InputBinding::pad_axis(PadAxis::LEFT_X, -1));

    auto first = VirtualPad::attach("First");
    auto second = VirtualPad::attach("Second");
    ASSERT_TRUE(first && second);
    sdl.pump();
    EXPECT_EQ(input.connected_pads(), (std::vector<int>{0, 1}));
    EXPECT_EQ(input.pad_name(1), "Second");

    // The binding names no pad, so a button on pad 1 presses the action as well as one on pad 0
    // would.
    second->set_button(PadButton::A, true);
    first->set_axis(PadAxis::LEFT_X, -0.4f);
    sdl.pump();
    EXPECT_TRUE(input.is_action_pressed("jump"));
    EXPECT_TRUE(input.is_pad_button_pressed(1, PadButton::A));
    // The strength is the plain deflection, not rescaled from the 0.35 threshold, which would give
    // about 0.08. SDL carries axes as 16-bit integers, hence the tolerance.
    EXPECT_NEAR(input.action_strength("move_left"), 0.4f, 0.001f);

    // A deflection of 0.3 is under the action's 0.35, so the action is released although the stick
    // is not centred.
    first->set_axis(PadAxis::LEFT_X, -0.3f);
    sdl.pump();
    EXPECT_FALSE(input.is_action_pressed("move_left"));

    // The first pad goes; a new one takes the freed number, the second keeps its own.
    first.reset();
    sdl.pump();
    // Numbers are not closed up when a pad leaves: the list is {1}, not {0}.
    EXPECT_EQ(input.connected_pads(), std::vector<int>{1});
    auto third = VirtualPad::attach("Third");
    ASSERT_TRUE(third);
    sdl.pump();
    EXPECT_EQ(input.connected_pads(), (std::vector<int>{0, 1}));
    EXPECT_EQ(input.pad_name(0), "Third");
    // Button A is still held on this pad and no release is sent, so the disconnection itself has
    // to end the press.
    second.reset();
    sdl.pump();
    EXPECT_FALSE(input.is_action_pressed("jump"));  // let go with its pad
    EXPECT_EQ(journal->lines,
              (std::vector<std::string>{"pad 0 connected", "pad 1 connected", "pad 0 gone", "pad 0 connected",
                                        "pad 1 gone"}));
}

TEST_F(SdlInputTest, PadVibrationRumblesTheController) {
    auto pad = VirtualPad::attach();
    ASSERT_TRUE(pad);
    sdl.pump();
    ASSERT_EQ(input.connected_pads(), std::vector<int>{0});
    // The weak motor comes before the strong one; the unequal values 0.25 and 1.0 would show a
    // swap.
    EXPECT_TRUE(input.start_pad_vibration(0, 0.25f, 1.0f, 0.09));
    // No pump is needed here: the call reaches the pad directly, unlike input coming the other
    // way.
    EXPECT_NEAR(pad->weak_rumble(), 0.25f, 0.001f);
    EXPECT_NEAR(pad->strong_rumble(), 1.0f, 0.001f);
    input.stop_pad_vibration(0);
    EXPECT_EQ(pad->strong_rumble(), 0.0f);
    EXPECT_FALSE(input.start_pad_vibration(5, 1.0f, 1.0f, 0.1));  // no such pad
}

TEST_F(SdlInputTest, KeysCarryPositionLayoutAndEcho) {
    input.map().add_action("move_left", 0.35f);
    // Bound to the key's place on the board, so the action must answer although the layout calls
    // the key Q.
    input.map().action_add_binding("move_left", InputBinding::physical_key(Scancode::A));
    SdlTestEvents::key(Scancode::A, Keycode::Q, true);  // AZERTY's Q sits where a US A does
    sdl.pump();
    EXPECT_TRUE(input.is_action_just_pressed("move_left"));
    // Moves on to a new frame, which ends "just pressed" for the first press. What is checked
    // after the echo is then the echo's own doing.
    tree.step(1.0 / 60.0);
    SdlTestEvents::key(Scancode::A, Keycode::Q, true, true);
    sdl.pump();
    EXPECT_TRUE(input.is_action_pressed("move_left"));
    EXPECT_FALSE(input.is_action_just_pressed("move_left"));  // the echo is no new press
    SdlTestEvents::key(Scancode::A, Keycode::Q, false);
    sdl.pump();
    EXPECT_FALSE(input.is_action_pressed("move_left"));
    // The echo still reaches the nodes, marked as one; it is the action state that ignores it.
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"key 4/q down", "key 4/q down echo", "key 4/q up"}));
}

TEST_F(SdlInputTest, FingersKeepTheirIndexAndTouchMakesNoMouse) {
    // With this placement, mouse positions arrive unchanged: {10, 20} is heard as 10,20.
    input.set_canvas_placement(1.0f, {});
    const int64_t screen = 7;
    SdlTestEvents::finger(SdlTestEvents::DOWN, screen, 1001, 0.25f, 0.5f);
    // The last argument marks the press as made from a touch. It must leave no line, or one tap
    // would count as both a finger and a click.
    SdlTestEvents::mouse_button(MouseButton::LEFT, true, {120, 135}, true);  // what SDL makes of it
    SdlTestEvents::finger(SdlTestEvents::DOWN, screen, 2002, 0.75f, 0.5f);
    // SDL's finger ids are mapped to small indexes in order of landing: 1001 is 0 and 2002 is 1.
    // Here 0.2 of 480 gives 96.
    SdlTestEvents::finger(SdlTestEvents::MOTION, screen, 1001, 0.2f, 0.5f, -0.05f, 0.0f);
    SdlTestEvents::finger(SdlTestEvents::MOTION, screen, 2002, 0.8f, 0.5f, 0.05f, 0.0f);
    SdlTestEvents::finger(SdlTestEvents::UP, screen, 1001, 0.2f, 0.5f);
    SdlTestEvents::finger(SdlTestEvents::DOWN, screen, 3003, 0.5f, 0.1f);  // takes the freed index 0
    // Finger 2002 stays index 1 though 1001 has lifted and 3003 has landed since; 0.9 of 480 gives
    // 432.
    SdlTestEvents::finger(SdlTestEvents::MOTION, screen, 2002, 0.9f, 0.5f, 0.1f, 0.0f);
    SdlTestEvents::finger(SdlTestEvents::DOWN, SdlTestEvents::MOUSE_MADE_TOUCH, 1, 0.5f, 0.5f);  // from the mouse
    SdlTestEvents::finger(SdlTestEvents::UP, screen, 4004, 0.5f, 0.5f);  // never touched down here
    SdlTestEvents::mouse_motion({10, 20}, {1, 1});
    // One pump delivers the whole queue in order. Eleven events went in and eight lines come out:
    // the mouse press made from touch, the touch made from the mouse and the lift of an unknown
    // finger are dropped.
    sdl.pump();
    EXPECT_EQ(journal->lines,
              (std::vector<std::string>{"finger 0 down 120,135", "finger 1 down 360,135", "finger 0 drag 96,135",
                                        "finger 1 drag 384,135", "finger 0 up 96,135", "finger 0 down 240,27",
                                        "finger 1 drag 432,135", "mouse move 10,20"}));
    // Index 0 is now finger 3003 and index 1 is still 2002.
    EXPECT_EQ(input.fingers_down(), (std::vector<int>{0, 1}));
}

TEST_F(SdlInputTest, WithTouchFakedTheLeftButtonIsOneFinger) {
    input.set_canvas_placement(1.0f, {});
    PlatformInput::set_fake_touch(true);
    SdlTestEvents::mouse_motion({10, 20}, {1, 1});                      // the bare pointer stays the mouse
    SdlTestEvents::mouse_button(MouseButton::LEFT, true, {100, 200});   // a finger lands
    SdlTestEvents::mouse_motion({110, 190}, {10, -10});                 // and drags
    SdlTestEvents::mouse_button(MouseButton::RIGHT, true, {110, 190});  // other buttons stay the mouse
    // The lift reports the button event's own position, 112,188, not that of the last drag.
    SdlTestEvents::mouse_button(MouseButton::LEFT, false, {112, 188});  // and lifts
    SdlTestEvents::mouse_motion({120, 180}, {8, -8});
    sdl.pump();
    // The switch is process-wide and TearDown does not reset it, so it goes off here, after the
    // pump that needed it.
    PlatformInput::set_fake_touch(false);
    EXPECT_EQ(journal->lines,
              (std::vector<std::string>{"mouse move 10,20", "finger 0 down 100,200", "finger 0 drag 110,190",
                                        "mouse 2 down 110,190", "finger 0 up 112,188", "mouse move 120,180"}));
    EXPECT_TRUE(input.fingers_down().empty());
    SdlTestEvents::mouse_button(MouseButton::LEFT, true, {5, 5});
    sdl.pump();
    EXPECT_EQ(journal->lines.back(), "mouse 1 down 5,5") << "without faked touch the button is the mouse's";
}
