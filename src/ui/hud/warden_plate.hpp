#pragma once
// WardenPlate: the HUD's plate of the shrine boss (BONE border): the title (the boss's own
// name, or "WARDEN" for a boss without one), the phase numeral (Roman, or Persian digits in
// Persian) and the pip bar of the boss's health. It fades in when the boss comes, flashes on
// every hit, punches in a new numeral and fades out gold when the boss dies. It sizes itself;
// the HUD centres it in the top band.
#include <array>
#include <string>

#include "engine/ui/panel.hpp"

namespace engine {
class Label;
class TextureRect;
}  // namespace engine
class HudBox;

class WardenPlate : public engine::Panel {
public:
    static constexpr float WARDEN_Y = 4.0f;  // the plate's top
    static constexpr int WARDEN_PIPS = 20;
    static constexpr float PHASE_LANE = 14.0f;  // px
    static constexpr std::array<const char*, 4> PHASE_NUMERALS = {"", "I", "II", "III"};

    WardenPlate();

    // The boss came: the plate fades in.
    void enter();
    // The title: the boss's shown `name`, or the plain "UI_WARDEN" when it is "".
    void set_title(const std::string& name);
    engine::Label* title() const { return _warden_title; }
    // The bar shows `hp` of `max_hp` (in at most WARDEN_PIPS pips); a shown plate flashes.
    void set_health(int hp, int max_hp);
    // Shows the numeral of `phase` with a punch: false, the numeral hidden, for a phase
    // without one (0, a blink).
    bool set_phase(int phase);
    // The warden died: the plate flashes gold and fades out.
    void leave();
    // Lays out the title row and the bar and sizes the plate (after a change of locale too).
    void layout();

    int lit_pips() const { return _warden_lit; }
    int pip_total() const { return _warden_total; }
    engine::Label* phase_numeral() const { return _phase; }

    // Lit pips of the warden's bar: 0 at hp <= 0, else max(1, ceil(hp / max_hp * total)).
    static int warden_lit(int hp, int max_hp, int total);

protected:
    void _ready() override;

private:
    engine::Label* _warden_title = nullptr;
    HudBox* _phase_box = nullptr;
    engine::Label* _phase = nullptr;
    engine::TextureRect* _warden_bar = nullptr;
    int _warden_lit = WARDEN_PIPS;
    int _warden_total = WARDEN_PIPS;
};
