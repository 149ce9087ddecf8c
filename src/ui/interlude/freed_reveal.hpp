#pragma once
// FreedReveal: after a won mission that freed civilians, the mission's payout and then one card
// per freed civilian, each held HOLD_TIME or until the player presses anything (a mouse button,
// a touch, a key, a pad button), then on to the robe screen when robe drops are pending, else
// to the campaign map. The cards are a copy of InterludeContext::freed_this_run taken when the
// screen opens; it changes nothing in the context or the save.
#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {
class Label;
class Panel;
class TextureRect;
}  // namespace engine

class FreedReveal : public engine::Control {
public:
    static constexpr const char* SCENE = "src/ui/interlude/freed_reveal";
    static constexpr const char* KHALAT_SCENE = "src/ui/meta/khalat_reveal";
    static constexpr double HOLD_TIME = 2.0;  // s per card
    static constexpr double FADE_IN = 0.25;   // s, a card from transparent
    static constexpr const char* FALLBACK_KIND = "dancer";
    static constexpr const char* PAYOUT_JOIN = "  \u00B7  ";

    // Layout, design-canvas px.
    static constexpr float TITLE_TOP = 30.0f;
    static constexpr float PAYOUT_TOP = 48.0f;
    static constexpr engine::Vector2 CARD{140.0f, 90.0f};
    static constexpr float CARD_ABOVE_CENTRE = 40.0f;
    static constexpr float PICTURE_TOP = 10.0f;
    static constexpr float KIND_TOP = 46.0f;
    static constexpr float COUNT_TOP = 68.0f;
    static constexpr float CARD_GAP = 2.0f;  // px between the picture, the name and the count
    static constexpr float HINT_ABOVE_FOOT = 22.0f;

    FreedReveal();

    // The card shown (0 for the first; -1 before it) and the cards, in order of freeing.
    int index() const { return _index; }
    const std::vector<std::string>& cards() const { return _cards; }
    double hold_left() const { return _hold; }
    std::string kind_key() const;
    std::string count_text() const;
    std::string payout_text() const;
    engine::TextureRect* picture() const { return _picture; }

    // The civilian's kind in a rescue id "<node>:<kind>:<index>"; FALLBACK_KIND without one.
    static std::string kind_of(const std::string& rescue_id);
    // The payout line for the context's darics and pages ("" when both are 0).
    static std::string payout_line();

    // Shows the next card; past the last one, leaves.
    void next_card();

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void lay_out();
    void leave();

    std::vector<std::string> _cards;
    int _index = -1;
    double _hold = 0.0;
    double _shown_for = 0.0;  // s since the card came up
    bool _left = false;

    engine::Label* _title = nullptr;
    engine::Label* _payout = nullptr;
    engine::Panel* _card = nullptr;
    engine::TextureRect* _picture = nullptr;
    engine::Label* _kind = nullptr;
    engine::Label* _count = nullptr;
    engine::Label* _hint = nullptr;
};
