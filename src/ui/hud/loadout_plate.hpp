#pragma once
// LoadoutPlate: the HUD's loadout: row one the weapon's icon, name and ammunition (or the
// endless glyph), row two the pots carried (five icons, then "+n") and the shield charges. It
// keeps what was last announced and sizes itself to it; the HUD places it under the column.
#include <array>
#include <string>

#include "engine/ui/panel.hpp"

namespace engine {
class Label;
class TextureRect;
}  // namespace engine

class LoadoutPlate : public engine::Panel {
public:
    static constexpr int POT_ICONS_MAX = 5;
    static constexpr int SHIELD_PIPS = 3;

    LoadoutPlate();

    // The held weapon kind and its ammunition, -1 for endless.
    void set_weapon(const std::string& kind, int ammo);
    void set_shield(int charges);
    void set_grenades(int count);
    // Lays both rows out again and sizes the plate (after a change of locale too).
    void layout();

    int pots() const { return _pots; }
    int shield() const { return _shield; }
    engine::Label* weapon_name() const { return _weapon_name; }
    engine::Label* ammo() const { return _ammo; }
    engine::TextureRect* endless_glyph() const { return _endless; }
    engine::TextureRect* pot_icon(int i) const { return _pot_icons[size_t(i)]; }
    engine::Label* extra_pots() const { return _extra_pots; }
    engine::TextureRect* shield_pip(int i) const { return _pips[size_t(i)]; }

protected:
    void _ready() override;

private:
    engine::TextureRect* _weapon_icon = nullptr;
    engine::Label* _weapon_name = nullptr;
    engine::Label* _ammo = nullptr;
    engine::TextureRect* _endless = nullptr;
    std::array<engine::TextureRect*, POT_ICONS_MAX> _pot_icons{};
    engine::Label* _extra_pots = nullptr;
    std::array<engine::TextureRect*, SHIELD_PIPS> _pips{};
    int _pots = 0;
    int _shield = 0;
    bool _ammo_endless = true;
    std::string _kind;     // the weapon shown, and its ammunition
    int _ammo_count = -2;  // none yet
};
