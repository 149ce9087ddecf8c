#pragma once
// InterludeKit: the small helpers every interlude and meta screen shares: which interface
// action a key or pad event presses, a text field of a catalogue record, and the Back button
// of a meta screen (what every screen shares is in UiKit). Static, without state.
#include <functional>
#include <string>
#include <string_view>

#include "engine/io/json.hpp"

namespace engine {
class Control;
class InputEvent;
class Label;
class Node;
class Panel;
}  // namespace engine

class InterludeKit {
public:
    // The first of "ui_left", "ui_right", "ui_up", "ui_down", "ui_accept", "ui_cancel" that the
    // event presses in the screen's tree, "" for none (or outside a tree).
    static std::string_view ui_action(const engine::Node& screen, const engine::InputEvent& event);
    // record[key] when it is a text, else "".
    static std::string text_of(const engine::JsonValue& record, const char* key);
    // A `button`-style plate "Back" under `screen`, labelled "UI_BACK" (its label in `label`),
    // that calls `go` on a left-button press or a touch. The screen places it.
    static engine::Panel* back_button(engine::Control* screen, std::function<void()> go, engine::Label*& label);
};
