/*
 * Keeps two lines of text centred on the meter's origin and shows or hides them by alpha. For a
 * chain long enough, set_chain() rewrites and measures both lines, restarts the scale punch and
 * then calls set_shown(), which starts a fade only when the state flips.
 */
#include "src/ui/hud/combo_meter.hpp"

#include <cmath>
#include <string>

#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_text.hpp"

ComboMeter::ComboMeter() : HudBox("ComboMeter") { set_mouse_filter(engine::MouseFilter::IGNORE); }

void ComboMeter::_ready() {
    _combo_mult = UiText::label(this, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    _combo_chain = UiText::label(this, UiI18n::SIZE_BODY, UiInk::SAFFRON, true);
    UiKit::set_alpha(this, 0.0f);
}

void ComboMeter::set_shown(bool on) {
    // A chain growing from 2 to 3 leaves a running fade alone.
    if (on == _combo_shown) return;
    _combo_shown = on;
    HudKit::kill(_combo_fade);
    engine::Tween* t = create_tween();
    HudKit::fade(t, this, on ? 1.0f : 0.0f, on ? 0.08 : 0.3);
    _combo_fade = t;
}

void ComboMeter::set_chain(int count, int mult) {
    if (count < COMBO_MIN) {
        // The texts are left as they were, so the last chain's figures are what fades out.
        set_shown(false);
        return;
    }
    UiText::raw(_combo_mult, "\u00D7" + std::to_string(mult));
    UiText::raw(_combo_chain, engine::fill_template(UiKit::tr("UI_COMBO_CHAIN"), {std::to_string(count)}));
    float mh = HudKit::text_h(_combo_mult);
    // Rounding keeps the line on whole pixels: a width of 41 starts at -21.
    _combo_mult->set_position({-std::round(HudKit::text_w(_combo_mult) / 2), 0});
    _combo_mult->set_size({HudKit::text_w(_combo_mult), mh});
    _combo_chain->set_position({-std::round(HudKit::text_w(_combo_chain) / 2), mh});
    _combo_chain->set_size({HudKit::text_w(_combo_chain), HudKit::text_h(_combo_chain)});
    show();
    set_scale({1.35f, 1.35f});
    HudKit::settle(create_tween(), this, 1.0f, 0.25).set_trans(engine::Trans::BACK).set_ease(engine::Ease::OUT);
    set_shown(true);
}
