/*
 * Drives the input system with injected device events inside a real scene tree and reads back
 * actions, events and positions. Most tests build a Fixture, whose reader node logs each step that
 * finds "jump" just pressed or just released. An injected event updates the held state and reaches
 * the nodes' handlers at once, without a step. The just-pressed and just-released answers belong
 * to physics and frame steps, so tests of those must also call tree.step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/input_injector.hpp"

using namespace engine;

namespace {

// A node whose steps and input handlers run the given functions.
class Hooks : public Node {
public:
    explicit Hooks(std::string name) : Node(std::move(name)) {}
    // An empty function is skipped, so a test sets only the hooks it needs.
    std::function<void()> on_physics, on_process;
    std::function<void(InputEvent&)> on_input, on_unhandled;

protected:
    void _physics_process(double) override {
        if (on_physics) on_physics();
    }
    void _process(double) override {
        if (on_process) on_process();
    }
    void _input(InputEvent& e) override {
        if (on_input) on_input(e);
    }
    void _unhandled_input(InputEvent& e) override {
        if (on_unhandled) on_unhandled(e);
    }
};

struct Fixture {
    SceneTree tree;
    // Members are built in the order they are declared, so `tree` must stay above `input` and
    // `inject`, which are made from it.
    Input& input = Input::of(tree);
    InputInjector inject{tree};
    Hooks* reader = nullptr;
    std::vector<std::string> seen;  // "P<step>" / "F<frame>" for each step that read "jump" as just pressed

    Fixture() {
        input.map().add_action("jump", 0.35f);
        input.map().action_add_binding("jump", InputBinding::physical_key(Scancode::SPACE));
        // Two keys on one action, so that a test can hand the hold over from one key to the other.
        input.map().action_add_binding("jump", InputBinding::physical_key(Scancode::W));
        reader = tree.root()->make_child<Hooks>("reader");
        // Pressed is asked before released, so a tap that falls within one step logs "P1 p1" in
        // that order.
        reader->on_physics = [this] {
            if (input.is_action_just_pressed("jump")) seen.push_back("P" + std::to_string(tree.physics_frames()));
            if (input.is_action_just_released("jump")) seen.push_back("p" + std::to_string(tree.physics_frames()));
        };
        // The frame step asks the same questions but gets its own answers: one press is logged
        // once by physics and once here.
        reader->on_process = [this] {
            if (input.is_action_just_pressed("jump")) seen.push_back("F" + std::to_string(tree.process_frames()));
            if (input.is_action_just_released("jump")) seen.push_back("f" + std::to_string(tree.process_frames()));
        };
    }
    // The length of one physics step, so step(2 * TICK) runs two of them and then one frame step.
    static constexpr double TICK = 1.0 / 60.0;
};

// Gives an empty string for an empty log, which is what the row that expects no press compares
// with.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

}  // namespace

// P = just pressed in that physics step, F = in that frame step; lower case for just released.
TEST(Input, JustPressedFrameSemantics) {
    struct Row {
        const char* name;
        std::function<void(Fixture&)> run;
        const char* expected;
    };
    const Row rows[] = {
        {"a device press counts in the first physics step and the first frame step after it",
         [](Fixture& f) {
             // The key stays down for the rest of this row. Physics 2 and 3 and frame 2 still see
             // it held, but must not log it as just pressed again.
             f.inject.key(Scancode::SPACE, true);
             f.tree.step(2 * Fixture::TICK);  // physics 1 and 2, frame 1
             f.tree.step(Fixture::TICK);      // physics 3, frame 2
         },
         "P1 F1"},
        {"a press before a frame without physics steps waits for the next physics step",
         [](Fixture& f) {
             f.inject.key(Scancode::SPACE, true);
             // 4 ms is less than the 16.7 ms of a tick, so only the frame step runs. The press
             // must stay pending for physics even though the frame has already read it.
             f.tree.step(0.004);          // no physics step, frame 1
             f.tree.step(Fixture::TICK);  // physics 1, frame 2
         },
         "F1 P1"},
        {"a release is just released once, like a press",
         [](Fixture& f) {
             f.inject.key(Scancode::SPACE, true);
             f.tree.step(Fixture::TICK);
             f.inject.key(Scancode::SPACE, false);
             // Two physics steps run here, numbers 2 and 3, and only the first of them may report
             // the release.
             f.tree.step(2 * Fixture::TICK);
         },
         "P1 F1 p2 f2"},
        {"a tap inside one frame is both pressed and released, never lost",
         [](Fixture& f) {
             f.inject.key(Scancode::SPACE, true);
             // The key is already up when the step runs, so the held state alone would show
             // nothing. Both changes have to be remembered until each kind of step has read them.
             f.inject.key(Scancode::SPACE, false);
             f.tree.step(Fixture::TICK);
         },
         "P1 p1 F1 f1"},
        {"a second key of the held action is no new press",
         [](Fixture& f) {
             f.inject.key(Scancode::SPACE, true);
             f.tree.step(Fixture::TICK);
             // W must go down before SPACE comes up, so that the action is held without a gap. In
             // the other order it would be released in between.
             f.inject.key(Scancode::W, true);
             f.inject.key(Scancode::SPACE, false);
             f.tree.step(Fixture::TICK);
         },
         "P1 F1"},
        {"key echoes never press again",
         [](Fixture& f) {
             f.inject.key(Scancode::SPACE, true);
             f.tree.step(Fixture::TICK);
             // The last argument marks the event as a repeat sent while a key is held down.
             f.inject.key(Scancode::SPACE, true, true);
             f.inject.key(Scancode::SPACE, true, true);
             f.tree.step(Fixture::TICK);
         },
         "P1 F1"},
        {"an echo of a key never seen going down presses nothing",
         [](Fixture& f) {
             f.inject.key(Scancode::SPACE, true, true);
             f.tree.step(Fixture::TICK);
         },
         ""},
        {"code's press in a later physics step of the frame reads in that step, after the presser",
         [](Fixture& f) {
             auto* bot = f.tree.root()->make_child<Hooks>("bot");
             // Lower priorities run first. Without this the reader, which was added to the tree
             // earlier, would ask before the bot has pressed in the same step.
             bot->set_process_priority(-100);
             bot->on_physics = [&f] {
                 if (f.tree.physics_frames() == 2) f.input.action_press("jump");
                 if (f.tree.physics_frames() == 3) f.input.action_release("jump");
             };
             f.tree.step(3 * Fixture::TICK);  // physics 1..3, frame 1
             // This frame adds nothing to the log: the press and the release were both read by
             // frame 1, after physics 3.
             f.tree.step(Fixture::TICK);
         },
         "P2 p3 F1 f1"},
        {"code's press from an input handler reads in the first physics step of the frame",
         [](Fixture& f) {
             auto* pad = f.tree.root()->make_child<Hooks>("touch");
             pad->on_input = [&f](InputEvent& e) {
                 // No touch is bound to "jump", so only this call presses it. It runs inside
                 // finger_down, before the tree steps, and so counts for physics step 1.
                 if (dynamic_cast<InputEventTouch*>(&e)) f.input.action_press("jump");
             };
             f.inject.finger_down(0, {10, 10});
             f.tree.step(2 * Fixture::TICK);
         },
         "P1 F1"},
        {"code's press in the frame step reads there and in the next frame's first physics step",
         [](Fixture& f) {
             auto* ui = f.tree.root()->make_child<Hooks>("ui");
             // Puts this node ahead of the reader, which can then see the press within the same
             // frame step.
             ui->set_process_priority(-1);
             ui->on_process = [&f] {
                 // Physics step 1 of this frame is already over, so the physics side of the press
                 // waits for step 2. The action is never released, so the log has no lower-case
                 // entries.
                 if (f.tree.process_frames() == 1) f.input.action_press("jump");
             };
             f.tree.step(Fixture::TICK);
             f.tree.step(2 * Fixture::TICK);
         },
         "F1 P2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new fixture for each row, so that step counts start over and no held key carries on
        // into the next one.
        Fixture f;
        r.run(f);
        EXPECT_EQ(joined(f.seen), r.expected);
    }
}

TEST(Input, CodeReleaseLeavesAHeldKeyPressing) {
    Fixture f;
    f.inject.key(Scancode::SPACE, true);
    // Code's press is a hold of its own beside the key's. Its release drops only that hold, so the
    // action stays pressed until SPACE comes up as well.
    f.input.action_press("jump");
    f.input.action_release("jump");
    EXPECT_TRUE(f.input.is_action_pressed("jump"));
    f.inject.key(Scancode::SPACE, false);
    EXPECT_FALSE(f.input.is_action_pressed("jump"));
}

TEST(Input, StickDeadZoneAndStrength) {
    struct Row {
        const char* name;
        float value;
        int device;
        bool left_pressed;
        float left_strength;
        bool right_pressed;
    };
    // The strength is the stick's value without its sign, not stretched from the edge of the dead
    // zone: -0.4 reads as 0.4, where stretching would give (0.4 - 0.35) / 0.65, about 0.08.
    const Row rows[] = {
        {"inside the dead zone", -0.3f, 0, false, 0.0f, false},
        {"exactly on the dead zone is not beyond it", -0.35f, 0, false, 0.0f, false},
        {"just beyond it presses with the stick's own strength", -0.4f, 0, true, 0.4f, false},
        {"full tilt", -1.0f, 0, true, 1.0f, false},
        {"the other half of the axis", 0.8f, 0, false, 0.0f, true},
        {"a second pad counts too (any device)", -0.6f, 3, true, 0.6f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        InputMap& m = f.input.map();
        m.add_action("move_left", 0.35f);
        m.add_action("move_right", 0.35f);
        // The sign picks the half of the axis that counts. With no device given, the binding also
        // answers to pad 3, as the last row shows.
        m.action_add_binding("move_left", InputBinding::pad_axis(PadAxis::LEFT_X, -1));
        m.action_add_binding("move_right", InputBinding::pad_axis(PadAxis::LEFT_X, +1));
        f.inject.pad_axis(PadAxis::LEFT_X, r.value, r.device);
        EXPECT_EQ(f.input.is_action_pressed("move_left"), r.left_pressed);
        EXPECT_FLOAT_EQ(f.input.action_strength("move_left"), r.left_strength);
        EXPECT_EQ(f.input.is_action_pressed("move_right"), r.right_pressed);
    }
}

TEST(Input, StickFlungAcrossReleasesTheSideItLeft) {
    Fixture f;
    InputMap& m = f.input.map();
    m.add_action("move_left", 0.35f);
    m.add_action("move_right", 0.35f);
    m.action_add_binding("move_left", InputBinding::pad_axis(PadAxis::LEFT_X, -1));
    m.action_add_binding("move_right", InputBinding::pad_axis(PadAxis::LEFT_X, +1));
    f.inject.pad_axis(PadAxis::LEFT_X, -1.0f);
    // One event goes from full left to full right, with no reading near the middle that could
    // release the left side.
    InputEventPadAxis across(0, PadAxis::LEFT_X, 1.0f);
    // The map answers from the event alone: a value on the other half counts as a release of this
    // one. It is asked before the event is parsed, so the held state plays no part.
    EXPECT_TRUE(m.is_event_action_released(across, "move_left"));
    f.input.parse_event(across);
    EXPECT_FALSE(f.input.is_action_pressed("move_left"));
    EXPECT_TRUE(f.input.is_action_pressed("move_right"));
}

TEST(Input, UnpluggedPadLetsGoOfItsActions) {
    Fixture f;
    f.input.map().add_action("move_right", 0.35f);
    f.input.map().action_add_binding("move_right", InputBinding::pad_button(PadButton::DPAD_RIGHT));
    f.input.map().action_add_binding("move_right", InputBinding::pad_axis(PadAxis::LEFT_X, 1));
    f.inject.pad_connection(0, true);
    f.inject.pad_button(PadButton::DPAD_RIGHT, true);
    f.inject.pad_axis(PadAxis::LEFT_X, 0.9f);
    // Neither the button nor the stick sends a release of its own here. The disconnect has to let
    // go of both, or the action would stay pressed with no pad left to end it.
    f.inject.pad_connection(0, false);
    EXPECT_FALSE(f.input.is_action_pressed("move_right"));
    EXPECT_TRUE(f.input.connected_pads().empty());
}

TEST(InputMap, BindingsAddedOnceComparedAndErased) {
    InputMap m;
    m.add_action("jump", 0.35f);
    EXPECT_TRUE(m.action_add_binding("jump", InputBinding::physical_key(Scancode::SPACE)));
    EXPECT_FALSE(m.action_add_binding("jump", InputBinding::physical_key(Scancode::SPACE)));
    EXPECT_TRUE(m.action_add_binding("jump", InputBinding::key(Keycode::SPACE)));  // by layout: another binding
    EXPECT_TRUE(m.action_add_binding("jump", InputBinding::pad_button(PadButton::A)));
    EXPECT_TRUE(m.action_add_binding("jump", InputBinding::pad_button(PadButton::A, 1)));  // one pad only
    EXPECT_TRUE(m.action_add_binding("jump", InputBinding::pad_axis(PadAxis::LEFT_Y, -1)));
    EXPECT_FALSE(m.action_add_binding("jump", InputBinding::pad_axis(PadAxis::LEFT_Y, -5)));  // same half
    EXPECT_TRUE(m.action_add_binding("jump", InputBinding::pad_axis(PadAxis::LEFT_Y, +1)));
    // Two keys, button A for any pad and for pad 1, and the two halves of the axis make six; the
    // two refused duplicates add nothing.
    EXPECT_EQ(m.action_bindings("jump").size(), 6u);
    // Binding to an unknown action fails and does not create the action.
    EXPECT_FALSE(m.action_add_binding("nothing", InputBinding::physical_key(Scancode::SPACE)));
    // Adding an action that exists changes nothing: it keeps the old dead zone of 0.35 and its
    // bindings.
    EXPECT_FALSE(m.add_action("jump", 0.9f));
    EXPECT_FLOAT_EQ(m.action_deadzone("jump"), 0.35f);

    // Takes buttons and both axis halves, for any pad or for one. The key bindings stay in the
    // order they were added.
    m.action_erase_pad_bindings("jump");
    std::vector<InputBinding> keys{InputBinding::physical_key(Scancode::SPACE), InputBinding::key(Keycode::SPACE)};
    EXPECT_EQ(m.action_bindings("jump"), keys);
}

TEST(Input, BindingAddedTwiceGoesWithOneErase) {
    Fixture f;
    InputMap& m = f.input.map();
    // The fixture has already bound SPACE, so this call must add nothing. With a second copy
    // stored, the single erase below would leave one behind and SPACE would still press.
    m.action_add_binding("jump", InputBinding::physical_key(Scancode::SPACE));  // already there
    m.action_erase_binding("jump", InputBinding::physical_key(Scancode::SPACE));
    f.inject.key(Scancode::SPACE, true);
    EXPECT_FALSE(f.input.is_action_pressed("jump"));
}

TEST(Input, KeysByPositionStayOnOtherLayouts) {
    Fixture f;
    InputMap& m = f.input.map();
    m.add_action("move_left", 0.35f);
    // Bound by place on the keyboard, while "quit" below is bound by the letter the key prints.
    // One key event carries both and can press both actions.
    m.action_add_binding("move_left", InputBinding::physical_key(Scancode::A));
    m.add_action("quit", 0.5f);
    m.action_add_binding("quit", InputBinding::key(Keycode::Q));
    // AZERTY: the key where a US "A" sits prints Q; the one where "Q" sits prints A.
    f.inject.key_as(Scancode::A, Keycode::Q, true);
    EXPECT_TRUE(f.input.is_action_pressed("move_left"));
    EXPECT_TRUE(f.input.is_action_pressed("quit"));
    f.inject.key_as(Scancode::A, Keycode::Q, false);
    // The reverse case: this key prints A but sits in the place of Q, so neither binding may match
    // it.
    f.inject.key_as(Scancode::Q, Keycode::A, true);
    EXPECT_FALSE(f.input.is_action_pressed("move_left"));
    EXPECT_FALSE(f.input.is_action_pressed("quit"));
}

// The aim input takes the arrows off the movement actions and gives them to aiming.
TEST(Input, ArrowsTakenOffMovementWhileAimKeysStay) {
    Fixture f;
    InputMap& m = f.input.map();
    const struct {
        const char* move;
        const char* aim;
        Scancode arrow;
        Scancode letter;
    } pairs[] = {{"move_left", "aim_left", Scancode::LEFT, Scancode::A},
                 {"move_right", "aim_right", Scancode::RIGHT, Scancode::D}};
    for (const auto& p : pairs) {
        m.add_action(p.move, 0.35f);
        m.action_add_binding(p.move, InputBinding::physical_key(p.letter));
        m.action_add_binding(p.move, InputBinding::physical_key(p.arrow));
        m.add_action(p.aim, 0.3f);
        m.action_add_binding(p.aim, InputBinding::physical_key(p.arrow));
    }
    f.inject.key(Scancode::LEFT, true);  // held while the map changes
    for (const auto& p : pairs) m.action_erase_binding(p.move, InputBinding::physical_key(p.arrow));
    // No key event follows the erase, so the erase itself must let go of an action that the held
    // arrow was pressing. aim_left has the same arrow bound and must stay pressed.
    EXPECT_FALSE(f.input.is_action_pressed("move_left"));
    EXPECT_TRUE(f.input.is_action_pressed("aim_left"));
    f.inject.key(Scancode::RIGHT, true);
    EXPECT_FALSE(f.input.is_action_pressed("move_right"));
    EXPECT_TRUE(f.input.is_action_pressed("aim_right"));
    // The letter's binding was not touched by the erase and still moves.
    f.inject.key(Scancode::A, true);
    EXPECT_TRUE(f.input.is_action_pressed("move_left"));
    EXPECT_EQ(m.action_bindings("aim_left").size(), 1u);
}

TEST(Input, InterfaceActionsExistFromTheStart) {
    struct Row {
        const char* action;
        std::function<void(InputInjector&, bool)> press;
    };
    // None of these actions is added by the test; a new input map brings them. Where an action
    // appears twice, each row tries another of its bindings.
    const Row rows[] = {
        {"ui_accept", [](InputInjector& i, bool d) { i.key(Scancode::RETURN, d); }},
        {"ui_accept", [](InputInjector& i, bool d) { i.key(Scancode::SPACE, d); }},
        {"ui_cancel", [](InputInjector& i, bool d) { i.key(Scancode::ESCAPE, d); }},
        {"ui_left", [](InputInjector& i, bool d) { i.key(Scancode::LEFT, d); }},
        {"ui_left", [](InputInjector& i, bool d) { i.pad_button(PadButton::DPAD_LEFT, d); }},
        {"ui_right", [](InputInjector& i, bool d) { i.pad_button(PadButton::DPAD_RIGHT, d); }},
        {"ui_up", [](InputInjector& i, bool d) { i.key(Scancode::UP, d); }},
        {"ui_down", [](InputInjector& i, bool d) { i.pad_button(PadButton::DPAD_DOWN, d); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        Fixture f;
        r.press(f.inject, true);
        EXPECT_TRUE(f.input.is_action_pressed(r.action));
        r.press(f.inject, false);
        EXPECT_FALSE(f.input.is_action_pressed(r.action));
    }
    // Pad button A is not among the bindings that ui_accept starts with.
    EXPECT_FALSE(InputMap().action_has_binding("ui_accept", InputBinding::pad_button(PadButton::A)));
}

TEST(Input, EventsMatchActionsWithoutEchoes) {
    // A map alone is enough here, since it judges each event by itself and knows nothing of held
    // keys.
    InputMap m;
    InputEventKey enter(Scancode::RETURN, Keycode::RETURN, true);
    InputEventKey repeat(Scancode::RETURN, Keycode::RETURN, true, true);
    InputEventKey up(Scancode::RETURN, Keycode::RETURN, false);
    EXPECT_TRUE(m.is_event_action_pressed(enter, "ui_accept"));
    EXPECT_FALSE(m.is_event_action_pressed(repeat, "ui_accept"));
    // The last argument lets repeats count, which they do not by default.
    EXPECT_TRUE(m.is_event_action_pressed(repeat, "ui_accept", true));
    EXPECT_TRUE(m.is_event_action_released(up, "ui_accept"));
    EXPECT_FALSE(m.is_event_action(enter, "ui_cancel"));
}

TEST(Input, UnknownActionReadsReleasedAndIsReportedOnce) {
    // Made before the fixture, so that it is listening before the first question about the unknown
    // action.
    LogCapture log;
    Fixture f;
    EXPECT_FALSE(f.input.is_action_pressed("fly"));
    EXPECT_FALSE(f.input.is_action_just_pressed("fly"));
    // Pressing an unknown action is harmless and adds no line: three calls of different kinds
    // leave one report for the name.
    f.input.action_press("fly");
    EXPECT_EQ(log.texts(),
              std::vector<std::string>{"Input: no action 'fly' in the input map; it reads as never pressed."});
}

TEST(Input, HandledEventGoesNoFurther) {
    Fixture f;
    std::vector<std::string> heard;
    auto* under = f.tree.root()->make_child<Hooks>("under");
    auto* over = f.tree.root()->make_child<Hooks>("over");  // later in the tree: hears first
    under->on_input = [&](InputEvent&) { heard.push_back("under input"); };
    under->on_unhandled = [&](InputEvent&) { heard.push_back("under unhandled"); };
    over->on_input = [&](InputEvent& e) {
        heard.push_back("over input");
        if (dynamic_cast<InputEventTouch*>(&e)) e.set_handled();
    };
    // The result tells whether some node marked the event as handled. The touch stops at `over`,
    // so `under` hears it neither as input nor as unhandled input.
    EXPECT_TRUE(f.inject.finger_down(0, {1, 1}));
    EXPECT_EQ(heard, (std::vector<std::string>{"over input"}));
    heard.clear();
    EXPECT_FALSE(f.inject.key(Scancode::SPACE, true));
    // Unhandled input comes only after the nodes' input handlers have had the event and none has
    // marked it.
    EXPECT_EQ(heard, (std::vector<std::string>{"over input", "under input", "under unhandled"}));
}

TEST(Input, MousePositionsInCanvasAndWorld) {
    Fixture f;
    std::vector<InputEventMouseMotion> motions;
    auto* n = f.tree.root()->make_child<Hooks>("n");
    n->on_input = [&](InputEvent& e) {
        if (auto* m = dynamic_cast<InputEventMouseMotion*>(&e)) motions.push_back(*m);
    };
    // A window point becomes a canvas point by taking off the offset and dividing by the scale:
    // (48, 70) gives (48 / 4, (70 - 30) / 4) = (12, 10).
    f.input.set_canvas_placement(4.0f, {0.0f, 30.0f});  // a 1920x1140 window with bars of 30
    Transform2D camera;
    camera.origin = {100.0f, -20.0f};
    f.input.set_canvas_to_world(camera);
    f.inject.mouse_motion({40.0f, 70.0f});
    // A second motion, since `relative` needs a position before it. The 8 window pixels become 2
    // on the canvas, and the offset does not count in a difference.
    f.inject.mouse_motion({48.0f, 70.0f});
    ASSERT_EQ(motions.size(), 2u);
    EXPECT_EQ(motions[1].position, (Vector2{12.0f, 10.0f}));
    EXPECT_EQ(motions[1].relative, (Vector2{2.0f, 0.0f}));
    // The camera's origin is added to the canvas point: 12 + 100 and 10 - 20.
    EXPECT_EQ(motions[1].world_position, (Vector2{112.0f, -10.0f}));
    EXPECT_EQ(f.input.mouse_position(), (Vector2{12.0f, 10.0f}));
    camera.origin = {0.0f, 0.0f};
    f.input.set_canvas_to_world(camera);  // the camera moved under a still mouse
    // No motion event came in between, so the world position must follow from the present camera
    // and not from the one at the last motion.
    EXPECT_EQ(f.input.mouse_world_position(), (Vector2{12.0f, 10.0f}));
    // The way back: 12 * 4 + 0 and 10 * 4 + 30.
    EXPECT_EQ(f.input.canvas_to_window({12.0f, 10.0f}), (Vector2{48.0f, 70.0f}));
}

TEST(Input, MouseButtonsAndWheel) {
    Fixture f;
    f.input.map().add_action("fire", 0.5f);
    f.input.map().action_add_binding("fire", InputBinding::mouse_button(MouseButton::LEFT));
    std::vector<std::string> heard;
    auto* n = f.tree.root()->make_child<Hooks>("n");
    n->on_input = [&](InputEvent& e) {
        if (auto* b = dynamic_cast<InputEventMouseButton*>(&e))
            heard.push_back(std::to_string(static_cast<int>(b->button)) + (b->pressed ? "+" : "-"));
    };
    f.inject.mouse_button(MouseButton::LEFT, true, {5, 5});
    EXPECT_TRUE(f.input.is_action_pressed("fire"));
    EXPECT_TRUE(f.input.is_mouse_button_pressed(MouseButton::LEFT));
    // One call sends a press and a release of the wheel button, logged as "5+" and "5-". They fall
    // between the two events of the left button, which stays held meanwhile.
    f.inject.mouse_wheel(MouseButton::WHEEL_DOWN);
    f.inject.mouse_button(MouseButton::LEFT, false, {5, 5});
    EXPECT_FALSE(f.input.is_action_pressed("fire"));
    EXPECT_EQ(heard, (std::vector<std::string>{"1+", "5+", "5-", "1-"}));
}

TEST(Input, TwoFingerPinchKeepsFingersApart) {
    Fixture f;
    f.input.set_canvas_placement(2.0f, {0.0f, 0.0f});
    std::vector<std::string> heard;
    auto* n = f.tree.root()->make_child<Hooks>("n");
    n->on_input = [&](InputEvent& e) {
        auto p = [](Vector2 v) { return std::to_string(int(v.x)) + "," + std::to_string(int(v.y)); };
        if (auto* t = dynamic_cast<InputEventTouch*>(&e))
            heard.push_back((t->pressed ? "down " : "up ") + std::to_string(t->index) + " " + p(t->position));
        if (auto* d = dynamic_cast<InputEventDrag*>(&e))
            heard.push_back("drag " + std::to_string(d->index) + " " + p(d->position) + " by " + p(d->relative));
    };
    f.inject.finger_down(0, {100, 100});
    f.inject.finger_down(1, {300, 100});
    // Each finger is measured from its own last place. Finger 0 goes from 50 to 40, and finger 1
    // from 150 to 160. With one shared last place, finger 1 would seem to jump by 120.
    f.inject.finger_drag(0, {80, 100});
    f.inject.finger_drag(1, {320, 100});
    f.inject.finger_up(0, {80, 100});
    EXPECT_EQ(f.input.fingers_down(), std::vector<int>{1});
    // The finger that is left keeps its index and its last place after the other lifts: 340 / 2 =
    // 170, which is 10 on from 160.
    f.inject.finger_drag(1, {340, 100});
    EXPECT_EQ(heard,
              (std::vector<std::string>{"down 0 50,50", "down 1 150,50", "drag 0 40,50 by -10,0",
                                        "drag 1 160,50 by 10,0", "up 0 40,50", "drag 1 170,50 by 10,0"}));
}

TEST(Input, TouchMakesNoMouseEventsUnlessEmulating) {
    for (bool emulate : {false, true}) {
        SCOPED_TRACE(emulate ? "emulating" : "default");
        Fixture f;
        f.input.set_emulate_mouse_from_touch(emulate);
        int mouse_events = 0;
        auto* n = f.tree.root()->make_child<Hooks>("n");
        n->on_input = [&](InputEvent& e) {
            if (dynamic_cast<InputEventMouseButton*>(&e) || dynamic_cast<InputEventMouseMotion*>(&e)) ++mouse_events;
        };
        f.inject.finger_down(0, {10, 10});
        f.inject.finger_drag(0, {20, 10});
        f.inject.finger_down(1, {50, 10});  // only the first finger stands for the mouse
        // Asked while both fingers are down, so the second one must not have released the button.
        EXPECT_EQ(f.input.is_mouse_button_pressed(MouseButton::LEFT), emulate);
        f.inject.finger_up(0, {20, 10});
        // The three are the button press, one motion and the button release, all from finger 0.
        // Finger 1 adds none.
        EXPECT_EQ(mouse_events, emulate ? 3 : 0);
        // When emulating, the mouse stays where finger 0 lifted. Otherwise touches leave it at its
        // start.
        EXPECT_EQ(f.input.mouse_position(), emulate ? Vector2(20, 10) : Vector2(0, 0));
    }
}

namespace {
// Logs what reaches the pads, that is, the values after the input system has limited them. Two
// decimals keep the comparison free of float rounding.
class FakeVibrator : public PadVibrator {
public:
    std::vector<std::string> calls;
    bool rumble(int device, float weak, float strong, double seconds) override {
        calls.push_back(strfmt("%d %.2f %.2f %.2f", device, weak, strong, seconds));
        return true;
    }
};
}  // namespace

TEST(Input, PadVibrationReachesThePads) {
    Fixture f;
    EXPECT_FALSE(f.input.start_pad_vibration(0, 1.0f, 1.0f, 0.2));  // nothing to rumble with
    FakeVibrator v;
    f.input.set_pad_vibrator(&v);
    f.inject.pad_connection(0, true);
    f.inject.pad_connection(2, true);
    // Strengths are limited to 0 to 1, so 1.5 arrives as 1.00 and the -1.0 below as 0.00. The
    // negative time becomes 0.00.
    EXPECT_TRUE(f.input.start_pad_vibration(2, 0.25f, 1.5f, 0.09));
    // ANY_DEVICE turns into one call for each connected pad, here 0 and then 2, with none for the
    // number between them.
    EXPECT_TRUE(f.input.start_pad_vibration(ANY_DEVICE, -1.0f, 0.5f, -3.0));
    // Stopping reaches the vibrator as a rumble with no strength and no time, so there is no
    // separate stop call to implement.
    f.input.stop_pad_vibration(ANY_DEVICE);
    EXPECT_EQ(v.calls,
              (std::vector<std::string>{"2 0.25 1.00 0.09", "0 0.00 0.50 0.00", "2 0.00 0.50 0.00", "0 0.00 0.00 0.00",
                                        "2 0.00 0.00 0.00"}));
}
