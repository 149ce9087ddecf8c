/*
 * Resolves actions through the input map of the screen's own tree, reads record texts without
 * failing on a wrong type, and builds a Back plate that runs the caller's function.
 */
#include "src/ui/lib/interlude_kit.hpp"

#include <array>

#include "engine/core/input_event.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/panel.hpp"
#include "src/ui/lib/interlude_ink.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

// The order is the priority: an event bound to two of these counts as the earlier one.
constexpr std::array<std::string_view, 6> ACTIONS = {"ui_left", "ui_right",  "ui_up",
                                                     "ui_down", "ui_accept", "ui_cancel"};

}  // namespace

std::string_view InterludeKit::ui_action(const engine::Node& screen, const engine::InputEvent& event) {
    // The input map is reached through the tree, so a screen outside one has nothing to ask.
    if (!screen.tree()) return {};
    const engine::InputMap& map = engine::Input::of(*screen.tree()).map();
    for (std::string_view action : ACTIONS)
        if (map.is_event_action_pressed(event, action)) return action;
    return {};
}

std::string InterludeKit::text_of(const engine::JsonValue& record, const char* key) {
    // The tests run from left to right: the key is looked up only in an object, and its type is
    // read only once it is known to exist.
    return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>()
                                                                                 : std::string();
}

engine::Panel* InterludeKit::back_button(engine::Control* screen, std::function<void()> go, engine::Label*& label) {
    auto* back = screen->add_child(std::make_unique<engine::Panel>("Back"));
    back->set_style(InterludeInk::button(false));
    label = UiText::label(back, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    UiText::key(label, "UI_BACK");
    back->pressed.connect(screen, [go = std::move(go)](const engine::PointerPress& p) {
        // A touch passes whatever its button number is.
        if (p.button == 1 || p.touch) go();
    });
    return back;
}
