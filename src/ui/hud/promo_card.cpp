/*
 * Sizes a panel around two translated lines, then runs it through one tween: in, hold, out, hide.
 * _ready builds the labels that present writes to, so it has to have run first.
 */
#include "src/ui/hud/promo_card.hpp"

#include <algorithm>

#include "engine/text/label.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

constexpr float PAD = HudKit::PAD;
constexpr float LEAD = HudKit::LEAD;

}  // namespace

PromoCard::PromoCard() : engine::Panel("PromoCard") {}

void PromoCard::_ready() {
    HudKit::dress(this);
    _promo_name = UiText::label(this, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, false, true);
    _promo_passive = UiText::label(this, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    hide();
}

void PromoCard::present(const std::string& name_key, const std::string& blurb_key) {
    UiText::key(_promo_name, name_key);
    UiText::key(_promo_passive, blurb_key);
    float nh = HudKit::text_h(_promo_name);
    float ph = HudKit::text_h(_promo_passive);
    float w = 2 * PAD + std::max(HudKit::text_w(_promo_name), HudKit::text_w(_promo_passive));
    set_size({w, 2 * LEAD + nh + ph});
    HudKit::put_text(_promo_name, PAD, w - PAD, LEAD, nh);
    HudKit::put_text(_promo_passive, PAD, w - PAD, LEAD + nh, ph);
    show();
    // The width must be known by now: a card 120 wide starts at x -120, its right edge on the
    // screen's edge. y is left as it was set from outside.
    set_position({-w, position().y});
    HudKit::size_check(this, {14, 14});

    // The old tween goes first, or its closing callback would hide the card in the middle of the
    // new showing.
    HudKit::kill(_promo_slide);
    engine::Tween* t = create_tween();
    HudKit::slide_x(t, this, PROMO_LEFT, PROMO_SLIDE).set_trans(engine::Trans::BACK).set_ease(engine::Ease::OUT);
    t->tween_interval(PROMO_HOLD);
    HudKit::slide_x(t, this, -w, PROMO_SLIDE).set_trans(engine::Trans::BACK).set_ease(engine::Ease::IN);
    t->tween_callback([this] { hide(); });
    _promo_slide = t;
}
