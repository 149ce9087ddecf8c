/*
 * Fills the input map from two tables: pad buttons for interface actions that already exist, then
 * each game action with its deadzone, keys, button and stick.
 */
#include "services/game_input.hpp"

void GameInput::register_actions(engine::InputMap& map) {
    using engine::InputBinding;
    for (const UiButton& ui : UI_BUTTONS)
        if (map.has_action(ui.action)) map.action_add_binding(ui.action, InputBinding::pad_button(ui.button));

    // The map refuses a binding equal to one the action already has, so nothing is doubled.
    for (const Action& action : ACTIONS) {
        map.add_action(action.name, STICK_DEADZONE);
        // Set on its own as well, so an action that was in the map beforehand also ends up with
        // this deadzone.
        map.action_set_deadzone(action.name, STICK_DEADZONE);
        for (Scancode key : action.keys)
            if (key != Scancode::UNKNOWN) map.action_add_binding(action.name, InputBinding::physical_key(key));
        if (action.button)
            map.action_add_binding(action.name, InputBinding::pad_button(*action.button, engine::ANY_DEVICE));
        if (action.stick)
            map.action_add_binding(
                action.name, InputBinding::pad_axis(action.stick->axis, action.stick->direction, engine::ANY_DEVICE));
    }
}
