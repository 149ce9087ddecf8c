#pragma once
// InterludeInk: the panel styles of the screens between missions (the campaign map and its
// route card, the muster screen, the reveals and the meta screens). Each call returns a new
// style in the shared palette: crisp edges, a 5 px inner margin, 2 px corners. Static.
#include "engine/ui/style_box_flat.hpp"

class InterludeInk {
public:
    static constexpr float PAD = 5.0f;     // px, inner margin on every side
    static constexpr float RADIUS = 2.0f;  // px

    static engine::StyleBoxFlat card(bool raised = false);
    static engine::StyleBoxFlat section(bool focused = false);
    static engine::StyleBoxFlat header();
    // A disabled primary button is grey and flat whether focused or not.
    static engine::StyleBoxFlat button_primary(bool focused, bool enabled = true);
    static engine::StyleBoxFlat button(bool focused);
    static engine::StyleBoxFlat card_sealed(bool focused = false);
};
