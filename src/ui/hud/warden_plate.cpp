/*
 * Holds the boss's title, phase numeral and pip bar and lays them out anew whenever one of them
 * changes. The setters work on a hidden plate too, so it can be filled before enter shows it.
 * enter and leave animate the whole plate, while set_phase animates only the numeral's box. The
 * labels and the bar come from _ready, which has to run before any of these calls.
 */
#include "src/ui/hud/warden_plate.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/text/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/hud/hud_box.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

constexpr float PAD = HudKit::PAD;
constexpr float LEAD = HudKit::LEAD;

}  // namespace

WardenPlate::WardenPlate() : engine::Panel("WardenPlate") {}

void WardenPlate::_ready() {
    HudKit::dress(this, UiInk::BONE);
    _warden_title = UiText::label(this, UiI18n::SIZE_BODY, UiInk::BONE);
    UiText::key(_warden_title, "UI_WARDEN");
    _phase_box = make_child<HudBox>("Phase");
    _phase_box->set_mouse_filter(engine::MouseFilter::IGNORE);
    _phase = UiText::label(_phase_box, UiI18n::SIZE_BODY, UiInk::BONE);
    _phase_box->hide();
    _warden_bar =
        UiKit::picture(this, "PipBar", UiIcons::boss_pip_bar(WARDEN_PIPS, WARDEN_PIPS), engine::StretchMode::KEEP);
    hide();
}

void WardenPlate::layout() {
    float th = HudKit::text_h(_warden_title);
    engine::Vector2 bar = _warden_bar->size();
    // PHASE_LANE is reserved whether or not a numeral shows, so the plate keeps its width when a
    // phase begins.
    float w = std::max(2 * PAD + HudKit::text_w(_warden_title) + HudKit::GUTTER + PHASE_LANE, 2 * PAD + bar.x);
    float h = 9 + th + bar.y;
    set_size({w, h});
    HudKit::put_text(_warden_title, PAD, w - PAD, LEAD, th);
    float pw = HudKit::text_w(_phase);
    _phase->set_position({0, 0});
    _phase->set_size({pw, th});
    _phase_box->set_size({pw, th});
    // The pivot in the middle makes the numeral's punch shrink toward its own centre.
    _phase_box->set_pivot({pw / 2, th / 2});
    // The numeral stands at the end of the row: the right in left-to-right text, the left
    // otherwise.
    _phase_box->set_position({UiI18n::is_rtl() ? PAD : w - PAD - pw, LEAD});
    // The bar starts 6 + th down in a plate 9 + th + bar.y tall, which leaves 3 px under it.
    _warden_bar->set_position({std::round((w - bar.x) / 2), 6 + th});
}

int WardenPlate::warden_lit(int hp, int max_hp, int total) {
    if (hp <= 0) return 0;
    double share = double(hp) / double(std::max(max_hp, 1));
    // With 20 pips, 45 of 300 health lights 3 and 46 lights 4; 1 of 300 still lights 1, so a
    // living boss does not show an empty bar. The small subtraction keeps a product a hair above a
    // whole number from lighting one pip more.
    return std::max(1, int(std::ceil(share * total - 1e-9)));
}

void WardenPlate::set_title(const std::string& name) {
    if (name.empty())
        UiText::key(_warden_title, "UI_WARDEN");
    else
        UiText::raw(_warden_title, name);
    layout();
}

void WardenPlate::enter() {
    show();
    UiKit::set_alpha(this, 0.0f);
    HudKit::fade(create_tween(), this, 1.0f, 0.5);
    HudKit::size_check(this, {40, 20});
}

void WardenPlate::set_health(int hp, int max_hp) {
    // A boss with 8 health gets 8 pips and one with 300 gets 20; a maximum of 0 or less gives 1.
    _warden_total = std::clamp(max_hp, 1, WARDEN_PIPS);
    _warden_lit = warden_lit(hp, max_hp, _warden_total);
    UiKit::set_picture(_warden_bar, UiIcons::boss_pip_bar(_warden_lit, _warden_total));
    // The new picture may have another size, so the layout has to come after it.
    layout();
    // Health set before enter brings no flash. On a shown plate the flash comes with every call,
    // whether or not the numbers changed.
    if (!is_visible()) return;
    engine::Tween* t = create_tween();
    HudKit::tint(t, this, engine::Color(1.6f, 1.6f, 1.6f, 1.0f), 0.04);
    HudKit::tint(t, this, HudKit::WHITE, 0.14);
}

bool WardenPlate::set_phase(int phase) {
    std::string numeral;
    // Right-to-left text takes any positive phase as a number; otherwise only phases 1 to 3 have a
    // numeral, and phase 4 ends in the hidden case below.
    if (phase > 0 && UiI18n::is_rtl())
        numeral = std::to_string(phase);
    else if (phase > 0 && phase < int(PHASE_NUMERALS.size()))
        numeral = PHASE_NUMERALS[size_t(phase)];
    if (numeral.empty()) {
        _phase_box->hide();
        return false;
    }
    UiText::raw(_phase, numeral);  // Persian digits in Persian
    _phase_box->show();
    layout();
    _phase_box->set_scale({1.6f, 1.6f});
    HudKit::settle(create_tween(), _phase_box, 1.0f, 0.22).set_trans(engine::Trans::BACK).set_ease(engine::Ease::OUT);
    return true;
}

void WardenPlate::leave() {
    // The numeral goes at once, even when the plate is already hidden and nothing else is left to
    // do.
    _phase_box->hide();
    if (!is_visible()) return;
    engine::Tween* t = create_tween();
    HudKit::tint(t, this, UiInk::GOLD_LIGHT, 0.12);
    HudKit::fade(t, this, 0.0f, 0.5);
    t->tween_callback([this] {
        hide();
        // The gold tint must be taken off again, as enter resets only the alpha and the next
        // boss's plate would start gold.
        HudKit::set_rgb(this, HudKit::WHITE);
    });
}
