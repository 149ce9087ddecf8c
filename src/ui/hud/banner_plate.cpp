/*
 * Mirrors another label by polling it: take_text compares the label with what was last seen, and a
 * true result is meant to be followed by a fit and then fade_in. The last text and liveness are
 * remembered between calls, so an unchanged banner costs only the comparison.
 */
#include "src/ui/hud/banner_plate.hpp"

#include <algorithm>

#include "engine/text/label.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_text.hpp"

BannerPlate::BannerPlate() : engine::Panel("BannerPlate") {}

void BannerPlate::_ready() {
    HudKit::dress(this);
    _banner_text = UiText::label(this, UiI18n::SIZE_HEAD, UiInk::GOLD_LIGHT);
    hide();
}

void BannerPlate::follow(engine::Label* banner_label) {
    _banner_label = banner_label;
    // Made transparent rather than hidden, because take_text reads the label's visibility as the
    // sign that a banner is up.
    if (banner_label) UiKit::set_alpha(banner_label, 0.0f);
}

bool BannerPlate::take_text() {
    engine::Label* label = _banner_label.get();
    std::string text = label ? label->text() : std::string();
    bool live = label && label->is_visible() && !text.empty();
    // Liveness is compared as well as text, so the same words hidden and shown again count as a
    // new banner.
    if (live == _banner_live_seen && text == _banner_seen) return false;
    _banner_live_seen = live;
    _banner_seen = text;
    // A fade still running belongs to the old text and would go on changing the plate's alpha.
    HudKit::kill(_banner_fade);
    if (!live) {
        hide();
        _banner_shown = false;
        return false;
    }
    UiText::raw(_banner_text, text);
    return true;
}

void BannerPlate::fade_in() {
    show();
    _banner_shown = true;
    UiKit::set_alpha(this, 0.0f);
    engine::Tween* t = create_tween();
    HudKit::fade(t, this, 1.0f, BANNER_FADE);
    _banner_fade = t;
    HudKit::size_check(this, {14, float(UiInk::band(UiI18n::SIZE_BODY))});
}

bool BannerPlate::fit_within(float max_w) {
    UiText::fit_width(_banner_text, max_w, UiText::MIN_FIT_SIZE);
    // The text has already been shrunk by now; only the plate's box is untouched, so the caller
    // still has to fit again, for instance with fit.
    if (UiText::width(_banner_text) > max_w) return false;  // clipped even at the least size
    fit_box();
    return true;
}

void BannerPlate::fit(float max_w) {
    UiText::fit_width(_banner_text, max_w, UiText::MIN_FIT_SIZE);
    fit_box();
}

void BannerPlate::fit_box() {
    // Takes the width the fitting left on the label, so it must run after fit_width.
    float w = _banner_text->size().x;
    float h = std::max(float(UiInk::band(UiI18n::SIZE_DISPLAY)), UiText::text_height(_banner_text) + 2 * HudKit::LEAD);
    set_size({w + 2 * HudKit::PAD, h});
    _banner_text->set_position({HudKit::PAD, 0});
    _banner_text->set_size({w, h});
}
