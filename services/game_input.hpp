#pragma once
// GameInput: makes sure, once before the first screen, that the game's eight input actions
// exist with their keys, gamepad buttons and stick directions, and gives the interface's
// accept and cancel actions their gamepad buttons. Everything else reads the actions by name
// (the hero, the pause menu, the menus) and the touch controls, the play bot and the
// reachability probe press them by name. No operations and no state after start-up.
#include <array>
#include <optional>
#include <string_view>

#include "engine/input/input_map.hpp"
#include "services/service_slot.hpp"

class GameInput {
public:
    using Scancode = engine::Scancode;
    using PadButton = engine::PadButton;
    using PadAxis = engine::PadAxis;

    static constexpr float STICK_DEADZONE = 0.35f;  // a stick presses a game action only beyond it

    struct Stick {
        PadAxis axis;
        int direction;  // -1 or +1: the half of the axis that presses
    };
    struct Action {
        std::string_view name;
        std::array<Scancode, 2> keys;     // by physical position (where the letter sits on a US
                                          // layout); UNKNOWN fills an unused place
        std::optional<PadButton> button;  // on every connected pad
        std::optional<Stick> stick;       // on every connected pad
    };
    struct UiButton {
        std::string_view action;
        PadButton button;
    };

    // The game's actions in the order they are set up. `prone` is bound and nothing acts on it.
    static constexpr std::array<Action, 8> ACTIONS = {{
        {"move_left", {Scancode::A}, PadButton::DPAD_LEFT, Stick{PadAxis::LEFT_X, -1}},
        {"move_right", {Scancode::D}, PadButton::DPAD_RIGHT, Stick{PadAxis::LEFT_X, +1}},
        {"jump", {Scancode::SPACE, Scancode::W}, PadButton::A, std::nullopt},
        {"prone", {Scancode::S}, PadButton::DPAD_DOWN, Stick{PadAxis::LEFT_Y, +1}},  // down reads positive
        {"aim_up", {Scancode::I}, std::nullopt, std::nullopt},
        {"melee", {Scancode::J}, PadButton::X, std::nullopt},
        {"grenade", {Scancode::K}, PadButton::B, std::nullopt},
        {"pause", {Scancode::ESCAPE}, PadButton::START, std::nullopt},
    }};
    // The interface actions' pad buttons, bound only where the action already exists.
    static constexpr std::array<UiButton, 2> UI_BUTTONS = {{
        {"ui_accept", PadButton::A},
        {"ui_cancel", PadButton::B},
    }};

    // Runs the start-up on `map`.
    explicit GameInput(engine::InputMap& map) { register_actions(map); }
    GameInput(const GameInput&) = delete;
    GameInput& operator=(const GameInput&) = delete;

    static GameInput* instance() { return ServiceSlot<GameInput>::get(); }

    // The start-up: adds what is missing and nothing twice, so running it again changes
    // nothing and bindings the map already holds are never doubled.
    static void register_actions(engine::InputMap& map);
};
