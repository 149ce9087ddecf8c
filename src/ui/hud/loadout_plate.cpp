/*
 * Shows the weapon with its ammo on a first row and the pots and shield charges on a second.
 * _ready creates the pictures and labels, so it must run before any setter. Each setter stores its
 * value, updates texts, pictures and visibility, and calls layout last, because layout measures
 * the labels and sizes the plate from what they then hold.
 */
#include "src/ui/hud/loadout_plate.hpp"

#include <algorithm>
#include <cmath>

#include "engine/text/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/weapons/loadout.hpp"

namespace {

constexpr float PAD = HudKit::PAD;
constexpr float GUTTER = HudKit::GUTTER;
constexpr float LEAD = HudKit::LEAD;

}  // namespace

LoadoutPlate::LoadoutPlate() : engine::Panel("LoadoutPlate") {}

void LoadoutPlate::_ready() {
    HudKit::dress(this);
    _weapon_icon = UiKit::picture(this, "WeaponIcon", UiIcons::weapon_icon(Loadout::BOW), engine::StretchMode::KEEP);
    _weapon_name = UiText::label(this, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    _ammo = UiText::label(this, UiI18n::SIZE_BODY, UiInk::GOLD);
    _endless = UiKit::picture(this, "Endless", UiIcons::endless(), engine::StretchMode::KEEP);
    for (int i = 0; i < POT_ICONS_MAX; ++i)
        _pot_icons[size_t(i)] =
            UiKit::picture(this, "Pot" + std::to_string(i), UiIcons::pot_icon(), engine::StretchMode::KEEP);
    _extra_pots = UiText::label(this, UiI18n::SIZE_BODY, UiInk::GOLD);
    for (int i = 0; i < SHIELD_PIPS; ++i)
        _pips[size_t(i)] =
            UiKit::picture(this, "Pip" + std::to_string(i), UiIcons::shield_pip(false), engine::StretchMode::KEEP);
}

void LoadoutPlate::layout() {
    bool rtl = UiI18n::is_rtl();
    engine::Vector2 icon = _weapon_icon->size();
    float h1 = std::max(HudKit::text_h(_weapon_name), icon.y);
    float name_w = HudKit::text_w(_weapon_name);
    // The endless sign and the ammo label share one place, and only the one in use counts towards
    // the width.
    float ammo_w = _ammo_endless ? _endless->size().x : HudKit::text_w(_ammo);
    float w1 = PAD + icon.x + LEAD + name_w + GUTTER + ammo_w + PAD;
    // Right to left, the first row is mirrored within w1: the icon goes to the right and the ammo
    // to the left. The second row below keeps one order in both directions.
    float icon_x = rtl ? w1 - PAD - icon.x : PAD;
    float name_x = rtl ? w1 - PAD - icon.x - LEAD - name_w : PAD + icon.x + LEAD;
    float ammo_x = rtl ? PAD : w1 - PAD - ammo_w;
    const float y1 = LEAD;
    _weapon_icon->set_position({icon_x, std::round(y1 + (h1 - icon.y) / 2)});
    _weapon_name->set_position({name_x, y1});
    _weapon_name->set_size({name_w, h1});
    _ammo->set_position({ammo_x, y1});
    _ammo->set_size({HudKit::text_w(_ammo), h1});
    _endless->set_position({ammo_x, std::round(y1 + (h1 - _endless->size().y) / 2)});

    float y2 = LEAD + h1 + LEAD;
    // The row grows to text height only while the "+n" label shows; otherwise the pot's height is
    // enough.
    float h2 = std::max(float(UiIcons::POT_SIZE.y),
                        _extra_pots->is_visible() ? float(UiInk::row_height(UiI18n::SIZE_BODY)) : 0.0f);
    for (int i = 0; i < POT_ICONS_MAX; ++i)
        _pot_icons[size_t(i)]->set_position({PAD + 8.0f * float(i), std::round(y2 + (h2 - UiIcons::POT_SIZE.y) / 2)});
    // pen is the right end of what the second row shows so far. Hidden pots take no room: with 2
    // pots it starts at PAD + 16.
    float pen = PAD + 8.0f * float(std::min(_pots, POT_ICONS_MAX));
    if (_extra_pots->is_visible()) {
        _extra_pots->set_position({pen, y2});
        _extra_pots->set_size({HudKit::text_w(_extra_pots), h2});
        pen += HudKit::text_w(_extra_pots) + 2;
    }
    if (_shield > 0) {
        pen += 6;
        for (int i = 0; i < SHIELD_PIPS; ++i)
            _pips[size_t(i)]->set_position(
                {pen + 6.0f * float(i), std::round(y2 + (h2 - _pips[size_t(i)]->size().y) / 2)});
        // This width is fixed, not worked out from SHIELD_PIPS, so a change to the number or
        // spacing of the pips has to change it too.
        pen += 17;
    }
    // The wider row decides the width, so a long weapon name and a full second row both fit.
    set_size({std::max(w1, pen + PAD), y2 + h2 + LEAD});
}

void LoadoutPlate::set_weapon(const std::string& kind, int ammo) {
    // Every shot tells the weapon again; the plate is laid out only when what it shows changed.
    if (kind == _kind && ammo == _ammo_count) return;
    _kind = kind;
    _ammo_count = ammo;
    UiKit::set_picture(_weapon_icon, UiIcons::weapon_icon(kind));
    UiText::key(_weapon_name, Loadout::display_key(kind));
    // Any negative ammo means endless. The label then keeps its old number, but it is hidden and
    // layout leaves it out of the width.
    _ammo_endless = ammo < 0;
    _endless->set_visible(_ammo_endless);
    _ammo->set_visible(!_ammo_endless);
    if (!_ammo_endless) UiText::raw(_ammo, std::to_string(ammo));
    layout();
}

void LoadoutPlate::set_shield(int charges) {
    _shield = charges;
    for (int i = 0; i < SHIELD_PIPS; ++i) {
        UiKit::set_picture(_pips[size_t(i)], UiIcons::shield_pip(i < charges));
        // The pips show or hide together: with 1 charge the first is lit and the others stay
        // visible but dark, with 0 all vanish and layout gives their room back.
        _pips[size_t(i)]->set_visible(charges > 0);
    }
    layout();
}

void LoadoutPlate::set_grenades(int count) {
    _pots = count;
    for (int i = 0; i < POT_ICONS_MAX; ++i) _pot_icons[size_t(i)]->set_visible(i < std::min(count, POT_ICONS_MAX));
    bool extra = count > POT_ICONS_MAX;
    // Set before layout, which reads this visibility for the row's height and width. Two pots
    // above POT_ICONS_MAX fill all the icons and add "+2".
    _extra_pots->set_visible(extra);
    if (extra) UiText::raw(_extra_pots, "+" + std::to_string(count - POT_ICONS_MAX));
    layout();
}
