#pragma once
// FreedScreen: the roster of freed civilians. Every row of the roster catalogue stands in a grid
// as a portrait, in colour once the player has freed that civilian and as a dark silhouette
// before; under the grid the freed-civilian milestones with their darics and whether each is
// paid, and a detail plate that names the selected civilian and, once freed, tells their story.
// Showing a freed civilian there for the first time marks them viewed in the save (the only
// thing the screen stores). Opened from the muster screen; Back returns there.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/control.hpp"
#include "src/ui/meta/meta_freed_data.hpp"

namespace engine {
class Label;
class Panel;
class TextureRect;
}  // namespace engine

class FreedScreen : public engine::Control {
public:
    static constexpr const char* SCENE = "src/ui/meta/freed_screen";
    static constexpr const char* MUSTER_SCENE = "src/ui/interlude/muster";
    static constexpr int COLS = 8;
    static constexpr float ICON_SCALE = 0.5f;
    static constexpr engine::Color SILHOUETTE_TINT{0.16f, 0.155f, 0.19f, 1.0f};
    static constexpr float CELL_W = 24.0f;
    static constexpr float CELL_H = 24.0f;
    static constexpr const char* MILESTONE_JOIN = "  \u00B7  ";

    // Layout, design-canvas px.
    static constexpr float MARGIN = 8.0f;  // the screen's edge
    static constexpr float GRID_TOP = 26.0f;
    static constexpr float MILESTONE_GAP = 2.0f;  // below the grid
    static constexpr int MILESTONE_SHRINK = 2;    // sizes the line may lose to stay on one line
    static constexpr float DETAIL_GAP = 4.0f;     // below the milestone line
    static constexpr float DETAIL_MIN_H = 30.0f;
    static constexpr float DETAIL_FOOT = 6.0f;  // above Back
    static constexpr engine::Vector2 PORTRAIT_AT{8.0f, 4.0f};
    static constexpr float NAME_X = 36.0f;
    static constexpr engine::Vector2 BACK{60.0f, 16.0f};
    static constexpr float BACK_FOOT = 6.0f;

    FreedScreen();

    const std::vector<MetaFreedData::Civilian>& civilians() const { return _civilians; }
    int selected() const { return _selected; }
    // What the screen shows.
    std::string count_text() const;
    std::string milestone_text() const;
    std::string name_text() const;
    std::string story_key() const;
    engine::Control* cell(int i) const { return _cells[static_cast<size_t>(i)]; }
    engine::TextureRect* cell_portrait(int i) const { return _portraits[static_cast<size_t>(i)]; }
    engine::TextureRect* frame() const { return _frame; }
    engine::Panel* back_button() const { return _back; }

    // The milestone line for the save: each milestone, paid or pending, joined by MILESTONE_JOIN.
    static std::string milestone_line();

    void select(int index);
    void go_back();
    // One interface action; false for one the screen does not take.
    bool press(std::string_view action);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void build();
    void lay_out();
    void repaint();
    void refresh_detail();
    bool freed(int index) const;

    std::vector<MetaFreedData::Civilian> _civilians;
    int _selected = 0;
    float _laid_at_scale = 0.0f;  // the window scale of the last layout

    engine::Label* _title = nullptr;
    engine::Label* _count = nullptr;
    std::vector<engine::Control*> _cells;
    std::vector<engine::TextureRect*> _portraits;
    engine::TextureRect* _frame = nullptr;
    engine::Label* _milestones = nullptr;
    engine::Panel* _detail = nullptr;
    engine::TextureRect* _detail_portrait = nullptr;
    engine::Label* _name = nullptr;
    engine::Label* _story = nullptr;
    engine::Panel* _back = nullptr;
    engine::Label* _back_label = nullptr;
};
