#pragma once
// Muster: the screen between the campaign map and a mission. It shows the node about to be
// played and its orders, lets the player choose the hero who leads the column (saved at once),
// shows the purse, the column, the worn perks and the fixed kit, and offers the four meta
// screens, Back to the map and Embark into the node's mission.
//
// The node is InterludeContext::embark_node_id (filled on opening from the save's current node,
// else the graph's first node, when empty); the hero choice lives in the save and GameState.
// The screen keeps only its focus: a row (NAV, BOTTOM, HEROES), the focused navigation button
// and the focused bottom button.
#include <array>
#include <string>
#include <string_view>

#include "engine/ui/control.hpp"

namespace engine {
class Label;
class Panel;
class TextureRect;
}  // namespace engine

class Muster : public engine::Control {
public:
    static constexpr const char* SCENE = "src/ui/interlude/muster";
    static constexpr const char* LEVELS_PREFIX = "src/levels/";

    struct Nav {
        std::string_view key;
        std::string_view scene;
    };
    static constexpr std::array<Nav, 4> NAV_KEYS = {{
        {"UI_MUSTER_TREE", "src/ui/meta/tree_screen"},
        {"UI_PERKS_TITLE", "src/ui/meta/perk_screen"},
        {"UI_MUSTER_FREED", "src/ui/meta/freed_screen"},
        {"UI_KHALAT_TITLE", "src/ui/meta/khalat_reveal"},
    }};

    enum class Row { NAV = 0, BOTTOM = 1, HEROES = 2 };
    enum class Bottom { BACK, EMBARK };

    // Layout, design-canvas px.
    static constexpr engine::Vector2 PLATE_SIZE{464.0f, 254.0f};
    static constexpr float HEADER_H = 26.0f;
    static constexpr float HEADER_INSET = 8.0f;
    static constexpr float SECTION_TOP = HEADER_H + 6.0f;
    static constexpr float SECTION_GAP = 6.0f;
    static constexpr float SECTION_H = 184.0f;
    static constexpr float HERO_W = 104.0f;
    static constexpr float COLUMN_W = 204.0f;
    static constexpr float ORDERS_W = 128.0f;
    static constexpr float SECTION_X0 = 8.0f;
    static constexpr engine::Vector2 BOTTOM_BUTTON{104.0f, 22.0f};
    static constexpr float BOTTOM_GAP = 8.0f;
    static constexpr float BOTTOM_FOOT = 10.0f;  // above the plate's foot
    // The hero cards stand at their image's own size (UiIcons::card_size), CARD_STEP apart.
    static constexpr float CARD_STEP = 48.0f;
    static constexpr float HERO_NAME_W = 96.0f;
    static constexpr float PORTRAIT_GAP = 2.0f;
    static constexpr float KIT_ICON = 20.0f;
    static constexpr float KIT_GAP = 8.0f;
    static constexpr engine::Vector2 NAV_BUTTON{44.0f, 20.0f};
    static constexpr float NAV_GAP = 4.0f;
    static constexpr float PERK_LINE_W = 194.0f;
    static constexpr int ORDERS_SIZE = 10;
    static constexpr engine::Vector2 ORDERS_BOX{116.0f, 108.0f};
    static constexpr float DISABLED_LABEL = 0.4f;  // opacity of Embark's label without a level
    static constexpr engine::Color BACKDROP_TINT{0.34f, 0.28f, 0.31f, 1.0f};
    static constexpr float WASH_OPACITY = 0.42f;
    static constexpr engine::Vector2i MAP_WORLD{420, 210};
    static constexpr const char* PERK_SEPARATOR = " \u00B7 ";

    Muster();

    // What the screen shows and where its focus is.
    const std::string& node_id() const { return _node; }
    int chosen_hero() const { return _hero; }
    bool can_embark() const { return _can_embark; }
    Row focus_row() const { return _row; }
    int focused_nav() const { return _nav; }
    Bottom focused_bottom() const { return _bottom; }
    std::string hero_name_key() const;
    std::string purse_text() const;
    std::string perk_line() const;
    std::string orders_text() const;
    engine::Panel* nav_button(int i) const { return _nav_buttons[static_cast<size_t>(i)]; }
    engine::Panel* back_button() const { return _back; }
    engine::Panel* embark_button() const { return _embark; }
    engine::Control* hero_card(int i) const;
    // The member id shown at each place of the column strip, the front first.
    const std::string& strip_member(int place) const { return _strip[static_cast<size_t>(place)]; }

    // The screen's acts, as keys and presses reach them.
    void choose_hero(int index);
    void open_nav(int index);
    void go_back();
    void embark();
    // One interface action: "ui_left", "ui_right", "ui_up", "ui_down", "ui_accept", "ui_cancel".
    bool press(std::string_view action);

    // The purse, the perk line and the orders as text (also for the map's route card).
    static std::string purse_for_save();
    static std::string perk_line_for_save();
    static std::string orders_for(const std::string& node_id);

protected:
    void _ready() override;
    void _input(engine::InputEvent& event) override;

private:
    void settle_node();
    void build();
    void lay_out();
    void paint_focus();
    void paint_column();
    void place(engine::Control* element, engine::Control* container, float x, float y, float w, float h) const;

    std::string _node;
    int _hero = 0;
    bool _can_embark = false;
    Row _row = Row::BOTTOM;
    int _nav = 0;
    Bottom _bottom = Bottom::BACK;
    std::array<std::string, 8> _strip{};

    engine::TextureRect* _backdrop = nullptr;
    engine::Control* _wash = nullptr;
    engine::Panel* _plate = nullptr;
    engine::Panel* _header = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _purse = nullptr;
    engine::Panel* _hero_section = nullptr;
    engine::Panel* _column_section = nullptr;
    engine::Panel* _orders_section = nullptr;
    engine::Label* _hero_name = nullptr;
    std::array<engine::TextureRect*, 2> _cards{};
    engine::Label* _column_caption = nullptr;
    std::array<engine::TextureRect*, 8> _portraits{};
    engine::Label* _perks = nullptr;
    engine::Label* _kit_caption = nullptr;
    std::array<engine::TextureRect*, 3> _kit{};
    std::array<engine::Panel*, 4> _nav_buttons{};
    std::array<engine::Label*, 4> _nav_labels{};
    engine::Label* _city = nullptr;
    engine::Label* _orders_title = nullptr;
    engine::Label* _orders = nullptr;
    engine::Panel* _back = nullptr;
    engine::Panel* _embark = nullptr;
    engine::Label* _back_label = nullptr;
    engine::Label* _embark_label = nullptr;
};
