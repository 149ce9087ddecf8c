/*
 * Creates one text line in a plate that starts hidden; each new count shows the plate, rewrites
 * the line and resizes the plate around it. The line exists only once _ready has run, so counts
 * must come after that.
 */
#include "src/ui/hud/arena_plate.hpp"

#include <algorithm>
#include <string>

#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_text.hpp"

ArenaPlate::ArenaPlate() : engine::Panel("ArenaPlate") {}

void ArenaPlate::_ready() {
    HudKit::dress(this);
    _arena_text = UiText::label(this, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    hide();
}

void ArenaPlate::set_count(int count) {
    show();
    UiText::raw(_arena_text, engine::fill_template(UiKit::tr("UI_ARENA_COUNTER"), {std::to_string(count)}));
    // Measured after the new text is set, because the width follows the digits; the height never
    // drops below the body band.
    float w = HudKit::text_w(_arena_text) + 2 * HudKit::PAD;
    float h = std::max(float(UiInk::band(UiI18n::SIZE_BODY)), UiText::text_height(_arena_text) + 2 * HudKit::LEAD);
    set_size({w, h});
    HudKit::put_text(_arena_text, HudKit::PAD, w - HudKit::PAD, 0, h);
    HudKit::size_check(this, {14, float(UiInk::band(UiI18n::SIZE_BODY))});
}
