#pragma once
// PerkScreen: every perk of the catalogue in two columns of eight, locked, unlocked or worn,
// with how far the lifetime feats are from a locked perk's thresholds, and the wearing and
// taking off of unlocked perks within the slot budget (through Perks, which stores the worn
// list in the save). The perk order is taken once when the screen opens; states are read from
// the save at every repaint.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Label;
class Panel;
class TextureRect;
}  // namespace engine

class PerkScreen : public engine::Control {
public:
    static constexpr const char* SCENE = "src/ui/meta/perk_screen";
    static constexpr const char* MUSTER_SCENE = "src/ui/interlude/muster";
    static constexpr int COLS = 2;
    static constexpr int ROWS = 8;
    static constexpr double FLASH_TIME = 1.6;  // s the "no room" answer stays
    static constexpr float ROW_H = 18.0f;      // px
    static constexpr float ROW_GAP = 1.0f;
    static constexpr float COLUMN_GAP = 8.0f;
    static constexpr float SIDE = 12.0f;  // px, each side of the grid (canvas width - 24)
    static constexpr float ROW_INSET = 6.0f;
    static constexpr engine::Vector2 ACTION{90.0f, 20.0f};
    static constexpr engine::Vector2 BACK{60.0f, 16.0f};
    static constexpr engine::Vector2i PIP_CELL{6, 9};
    static constexpr const char* JOIN = " \u00B7 ";

    enum class PerkState { EQUIPPED, UNLOCKED, LOCKED };

    PerkScreen();

    const std::vector<std::string>& order() const { return _order; }
    int selected() const { return _selected; }
    PerkState state_of(const std::string& perk_id) const;
    // The slots the worn perks take (an id the catalogue lacks counts 1).
    static int64_t used_slots();
    std::string slot_text() const;
    std::string value_text(int index) const;
    std::string detail_text() const;
    bool action_shown() const;
    std::string action_key() const;
    bool is_flashing() const { return _flash > 0.0; }
    engine::Panel* row(int index) const { return _rows[static_cast<size_t>(index)]; }
    engine::Panel* action_button() const { return _action; }
    engine::Panel* back_button() const { return _back; }

    void select(int index);
    void toggle();
    void go_back();
    bool press(std::string_view action);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    struct RowLabels {
        engine::Label* name = nullptr;
        engine::Label* value = nullptr;
    };
    void build();
    void lay_out();
    void repaint();
    void refresh_detail();
    std::string locked_value(const std::string& perk_id) const;
    std::string locked_detail(const std::string& perk_id) const;

    std::vector<std::string> _order;
    int _selected = 0;
    double _flash = 0.0;

    engine::Label* _title = nullptr;
    engine::Label* _slots = nullptr;
    engine::TextureRect* _pips = nullptr;
    std::vector<engine::Panel*> _rows;
    std::vector<RowLabels> _row_labels;
    engine::Panel* _detail = nullptr;
    engine::Label* _detail_text = nullptr;
    engine::Panel* _action = nullptr;
    engine::Label* _action_label = nullptr;
    engine::Panel* _back = nullptr;
    engine::Label* _back_label = nullptr;
};
