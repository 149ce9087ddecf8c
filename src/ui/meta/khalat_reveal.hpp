#pragma once
// KhalatReveal: the robe screen, in one of two modes chosen when it opens. In reveal mode,
// after a won mission, it shows the robe roll's drop records (InterludeContext::pending_khalat)
// one card at a time, each held by its rarity or until any press, and then opens the campaign
// map. In browse mode, opened from the muster screen, it shows the robes the player owns and
// equips or takes one off at each press on it; Back returns to the muster screen. The arrow
// keys (or the pad) move a focus frame over the cells, the focused robe's name and rarity show
// under the grid, and accept wears or takes off the focused robe.
//
// Reveal mode writes nothing (the roll granted the robes and paid the conversions at the
// settlement); it empties the pending records as it leaves. Each toggle of browse mode stores
// the equipped list.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/control.hpp"
#include "src/meta/khalat.hpp"

namespace engine {
class Label;
class Node2D;
class Panel;
class TextureRect;
}  // namespace engine

class KhalatReveal : public engine::Control {
public:
    static constexpr const char* SCENE = "src/ui/meta/khalat_reveal";
    static constexpr const char* MAP_SCENE = "src/ui/map/campaign_map";
    static constexpr const char* MUSTER_SCENE = "src/ui/interlude/muster";
    static constexpr int BROWSE_COLS = 6;
    static constexpr float CELL = 34.0f;  // px, one browse cell, square

    enum class Mode { REVEAL, BROWSE };

    // Seconds a card stays: camp 1.4, honored 2.0, royal 2.8, any other rarity 1.4.
    static double hold_for(std::string_view rarity);

    // Layout, design-canvas px.
    static constexpr float TITLE_TOP = 20.0f;  // the middle of the title's band
    static constexpr float CARD_W = 170.0f;
    static constexpr float CARD_ABOVE_CENTRE = 10.0f;
    static constexpr int GEM_R = 8;
    static constexpr float GEM_SCALE = 1.8f;
    static constexpr float GEM_TOP = 8.0f;
    static constexpr float KIND_SCALE = 1.2f;
    static constexpr float KIND_GAP = 2.0f;
    static constexpr float RARITY_GAP = 4.0f;
    static constexpr float TEXT_INSET = 12.0f;  // the name's and conversion's room less than the card
    static constexpr float CARD_FOOT = 8.0f;
    static constexpr float COUNT_GAP = 6.0f;
    static constexpr float HINT_ABOVE_FOOT = 22.0f;
    static constexpr float GRID_TOP = 40.0f;
    static constexpr engine::Vector2 CELL_KIND_AT{12.0f, 4.0f};
    static constexpr engine::Vector2 CELL_GEM_AT{2.0f, 2.0f};
    static constexpr int CELL_GEM_R = 3;
    static constexpr engine::Vector2 CELL_MARK_AT{26.0f, 2.0f};
    static constexpr int MARK_SIDE = 6;
    static constexpr float MARK_R = 2.5f;
    static constexpr float EMPTY_ABOVE_MIDDLE = 6.0f;
    static constexpr float DETAIL_GAP = 8.0f;  // the focused robe's name below the grid
    static constexpr engine::Vector2 BACK{60.0f, 16.0f};
    static constexpr float MARGIN = 8.0f;
    static constexpr float BACK_FOOT = 6.0f;
    // The card's entrance: from transparent and smaller, about its top-left corner.
    static constexpr double FADE_IN = 0.15;  // s, linear
    static constexpr double POP_IN = 0.22;   // s, back easing in and out
    static constexpr float POP_FROM = 0.85f;
    static constexpr float POP_FROM_ROYAL = 0.7f;

    KhalatReveal();

    Mode mode() const { return _mode; }
    const std::vector<Khalat::DropRecord>& cards() const { return _cards; }
    int index() const { return _index; }
    double hold_left() const { return _hold; }
    // The shown card as it reads.
    std::string rarity_text() const;
    std::string name_key() const;
    std::string conversion_text() const;
    std::string count_text() const;
    bool kind_icon_shown() const;
    float card_scale() const;
    float card_opacity() const;
    // Browse mode.
    const std::vector<std::string>& owned() const { return _owned; }
    engine::Control* robe_cell(int i) const { return _cells[static_cast<size_t>(i)]; }
    bool marked(int i) const;
    bool empty_shown() const;
    // The focused cell (-1 with no robe) and what the lines under the grid say of it.
    int focused() const { return _focus; }
    std::string focus_name_key() const;
    std::string focus_rarity_text() const;
    engine::TextureRect* focus_frame() const { return _frame; }
    engine::Panel* back_button() const { return _back; }

    void next_card();
    // Equips the robe of browse cell i, or takes it off when it is worn.
    void toggle(int i);
    void go_back();
    // The focus on cell i, held to the owned robes.
    void focus(int i);
    // The robe a step down from `i`: the one under it, the last of a shorter row below, or `i`.
    int row_below(int i) const;
    bool press(std::string_view action);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void build_reveal();
    void build_browse();
    void lay_out();
    void lay_out_card();
    void paint_marks();
    void paint_focus();
    void leave();

    Mode _mode = Mode::BROWSE;
    std::vector<Khalat::DropRecord> _cards;
    int _index = -1;
    double _hold = 0.0;
    double _shown_for = 0.0;
    float _pop_from = POP_FROM;
    bool _left = false;
    float _laid_at_scale = 0.0f;  // the window scale of the last layout
    std::vector<std::string> _owned;
    std::vector<std::string> _owned_names;  // their name keys
    std::vector<std::string> _owned_rarities;
    int _focus = -1;

    engine::Label* _title = nullptr;
    engine::Node2D* _pop = nullptr;
    engine::Panel* _card = nullptr;
    engine::TextureRect* _gem = nullptr;
    engine::TextureRect* _kind = nullptr;
    engine::Label* _rarity = nullptr;
    engine::Label* _name = nullptr;
    engine::Label* _conversion = nullptr;
    engine::Label* _count = nullptr;
    engine::Label* _hint = nullptr;
    std::vector<engine::Control*> _cells;
    std::vector<engine::TextureRect*> _marks;
    engine::TextureRect* _frame = nullptr;
    engine::Label* _focus_name = nullptr;
    engine::Label* _focus_rarity = nullptr;
    engine::Label* _empty = nullptr;
    engine::Panel* _back = nullptr;
    engine::Label* _back_label = nullptr;
};
