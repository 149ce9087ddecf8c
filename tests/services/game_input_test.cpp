/*
 * Each test builds its own InputMap, runs GameInput::register_actions on it and reads the result
 * back, either as stored bindings or by asking whether a made-up event presses an action.
 * Registration works on a map that may already hold actions: it adds what is absent, leaves
 * present bindings single, and extends the interface actions without creating them. The later
 * tests feed stick and key events through the same map, so they depend on both the bindings and
 * the dead zone set at registration.
 */
#include <gtest/gtest.h>

#include "engine/input/input_events.hpp"
#include "engine/input/input_map.hpp"
#include "services/game_input.hpp"

using engine::InputBinding;
using engine::InputMap;
using engine::PadAxis;
using engine::PadButton;
using engine::Scancode;

namespace {

// Counts equal bindings over the whole list, since a plain has-binding check answers the same for
// one copy as for two.
int count_of(const InputMap& map, std::string_view action, const InputBinding& binding) {
    int n = 0;
    for (const InputBinding& b : map.action_bindings(action)) n += b == binding ? 1 : 0;
    return n;
}

}  // namespace

TEST(GameInput, RegistersEveryActionWithItsBindings) {
    InputMap map;
    GameInput::register_actions(map);
    // clang-format off
    struct Row { const char* action; std::vector<InputBinding> bindings; };
    const Row rows[] = {
        {"move_left", {InputBinding::physical_key(Scancode::A), InputBinding::pad_button(PadButton::DPAD_LEFT),
                       InputBinding::pad_axis(PadAxis::LEFT_X, -1)}},
        {"move_right", {InputBinding::physical_key(Scancode::D), InputBinding::pad_button(PadButton::DPAD_RIGHT),
                        InputBinding::pad_axis(PadAxis::LEFT_X, +1)}},
        {"jump", {InputBinding::physical_key(Scancode::SPACE), InputBinding::physical_key(Scancode::W),
                  InputBinding::pad_button(PadButton::A)}},
        {"prone", {InputBinding::physical_key(Scancode::S), InputBinding::pad_button(PadButton::DPAD_DOWN),
                   InputBinding::pad_axis(PadAxis::LEFT_Y, +1)}},
        {"aim_up", {InputBinding::physical_key(Scancode::I)}},
        {"melee", {InputBinding::physical_key(Scancode::J), InputBinding::pad_button(PadButton::X)}},
        {"grenade", {InputBinding::physical_key(Scancode::K), InputBinding::pad_button(PadButton::B)}},
        {"pause", {InputBinding::physical_key(Scancode::ESCAPE), InputBinding::pad_button(PadButton::START)}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        // Compares whole lists, so an extra binding, a lost one or a changed order all fail here.
        EXPECT_EQ(map.action_bindings(r.action), r.bindings);
        EXPECT_FLOAT_EQ(map.action_deadzone(r.action), GameInput::STICK_DEADZONE);
    }
    // The interface actions gain a pad button but keep the map's default dead zone; only the
    // game's own actions take STICK_DEADZONE.
    EXPECT_TRUE(map.action_has_binding("ui_accept", InputBinding::pad_button(PadButton::A)));
    EXPECT_TRUE(map.action_has_binding("ui_cancel", InputBinding::pad_button(PadButton::B)));
    EXPECT_FLOAT_EQ(map.action_deadzone("ui_accept"), InputMap::DEFAULT_DEADZONE);
}

TEST(GameInput, BindingsAreAddedOnce) {
    InputMap map;
    map.add_action("jump");
    map.action_add_binding("jump", InputBinding::physical_key(Scancode::SPACE));  // the project's own
    GameInput::register_actions(map);
    GameInput::register_actions(map);  // start-up again changes nothing
    EXPECT_EQ(count_of(map, "jump", InputBinding::physical_key(Scancode::SPACE)), 1);
    EXPECT_EQ(count_of(map, "jump", InputBinding::physical_key(Scancode::W)), 1);
    // One binding was there before and registration adds W and the pad button, which makes 3.
    // Appending blindly would give 1 + 3 + 3 = 7.
    EXPECT_EQ(map.action_bindings("jump").size(), 3u);
    EXPECT_EQ(count_of(map, "ui_accept", InputBinding::pad_button(PadButton::A)), 1);
    // An action that existed before registration still ends up with the game's dead zone.
    EXPECT_FLOAT_EQ(map.action_deadzone("jump"), GameInput::STICK_DEADZONE);
}

TEST(GameInput, MissingInterfaceActionsAreNotCreated) {
    InputMap map;
    // A new map already holds ui_accept, so it has to be erased to set up the case.
    map.erase_action("ui_accept");
    GameInput::register_actions(map);
    EXPECT_FALSE(map.has_action("ui_accept"));
    // One absent interface action must not stop the other from getting its button.
    EXPECT_TRUE(map.action_has_binding("ui_cancel", InputBinding::pad_button(PadButton::B)));
}

TEST(GameInput, StickPressesOnlyBeyondTheDeadZone) {
    InputMap map;
    GameInput::register_actions(map);
    struct Row {
        PadAxis axis;
        float value;
        const char* action;
        bool pressed;
    };
    // The first two rows pin the threshold between 0.3 and 0.4. The others check direction: -0.4
    // on LEFT_X presses move_left but not move_right, and on LEFT_Y only the positive side means
    // prone.
    const Row rows[] = {
        {PadAxis::LEFT_X, -0.3f, "move_left", false},  {PadAxis::LEFT_X, -0.4f, "move_left", true},
        {PadAxis::LEFT_X, -0.4f, "move_right", false}, {PadAxis::LEFT_X, 0.9f, "move_right", true},
        {PadAxis::LEFT_Y, 0.5f, "prone", true},        {PadAxis::LEFT_Y, -0.5f, "prone", false},
    };
    for (const Row& r : rows) {
        // The value joins the trace because several rows share an action name.
        SCOPED_TRACE(std::string(r.action) + " " + std::to_string(r.value));
        engine::InputEventPadAxis event(3, r.axis, r.value);  // any pad
        EXPECT_EQ(map.is_event_action_pressed(event, r.action), r.pressed);
    }
}

TEST(GameInput, KeysFollowTheirPositionOnAnyLayout) {
    InputMap map;
    GameInput::register_actions(map);
    // AZERTY: the key where a US "A" sits prints "q"; it still moves left.
    engine::InputEventKey azerty_a(Scancode::A, engine::Keycode::Q, true);
    // The event carries both a position and a printed letter, and they disagree here, so a match
    // can only come from the scancode.
    EXPECT_TRUE(map.is_event_action_pressed(azerty_a, "move_left"));
    // The key printing "a" on AZERTY sits where a US "Q" does: not bound.
    engine::InputEventKey azerty_q(Scancode::Q, engine::Keycode::A, true);
    EXPECT_FALSE(map.is_event_action_pressed(azerty_q, "move_left"));
}
