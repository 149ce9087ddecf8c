/*
 * Builds each panel style through one helper, style(), which fixes the corners, margin and hard
 * edges; the public calls choose only colours, border width and shadow strength, and header() then
 * adjusts its corners.
 */
#include "src/ui/lib/interlude_ink.hpp"

#include "src/ui/lib/ui_ink.hpp"

namespace {

// `halo` is the opacity of the shadow and also its switch: 0.55 gives a 3 px shadow dropped by 1
// px, while 0 sets the shadow size to 0.
engine::StyleBoxFlat style(engine::Color fill, engine::Color border, float width, float halo) {
    engine::StyleBoxFlat s;
    s.bg_color = fill;
    s.border_color = border;
    s.border = engine::Sides::all(width);
    s.radius = engine::Corners::all(InterludeInk::RADIUS);
    s.anti_aliased = false;
    s.content_margin = engine::Sides::all(InterludeInk::PAD);
    if (halo > 0.0f) {
        s.shadow_color = UiInk::VOID.with_alpha(halo);
        s.shadow_size = 3.0f;
        s.shadow_offset = {0.0f, 1.0f};
    } else {
        s.shadow_size = 0.0f;
    }
    return s;
}

}  // namespace

engine::StyleBoxFlat InterludeInk::card(bool raised) {
    return style(UiInk::INK, raised ? UiInk::GOLD_LIGHT : UiInk::GOLD, 1.0f, 0.55f);
}

engine::StyleBoxFlat InterludeInk::section(bool focused) {
    return style(UiInk::INK, focused ? UiInk::GOLD : UiInk::LEATHER, 1.0f, 0.0f);
}

engine::StyleBoxFlat InterludeInk::header() {
    engine::StyleBoxFlat s = style(UiInk::OXBLOOD, UiInk::GOLD, 1.0f, 0.0f);
    // Squares the two lower corners; the upper ones keep the shared radius.
    s.radius.bottom_left = 0.0f;
    s.radius.bottom_right = 0.0f;
    return s;
}

engine::StyleBoxFlat InterludeInk::button_primary(bool focused, bool enabled) {
    if (!enabled) return style(UiInk::ASH_DEEP, UiInk::ASH, 1.0f, 0.0f);
    // Focus changes fill and border colour and also widens the border from 1 to 2 px.
    return style(focused ? UiInk::CRIMSON : UiInk::OXBLOOD, focused ? UiInk::GOLD_LIGHT : UiInk::GOLD,
                 focused ? 2.0f : 1.0f, 0.4f);
}

engine::StyleBoxFlat InterludeInk::button(bool focused) {
    return style(focused ? UiInk::LEATHER : UiInk::MUDBRICK, focused ? UiInk::GOLD_LIGHT : UiInk::LEATHER,
                 focused ? 2.0f : 1.0f, 0.4f);
}

engine::StyleBoxFlat InterludeInk::card_sealed(bool focused) {
    // Focus shows in the border colour alone.
    return style(UiInk::VOID, focused ? UiInk::ASH : UiInk::ASH_DEEP, 1.0f, 0.0f);
}
