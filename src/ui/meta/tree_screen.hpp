#pragma once
// TreeScreen: where the player spends darics and pages on upgrade nodes. Each playable hero has
// a tree of ten slots in four tiers; the screen decides each slot's state from the save, the
// upgrade catalogue and the campaign graph, draws the tree with its prerequisite lines, shows a
// detail plate for the selected slot, and buys its node through Economy once Buy is pressed a
// second time within CONFIRM_WINDOW. The screen writes nothing itself: the purchase does.
//
// The screen shows a slot's tier gate by the economy's own rule (the packaged graph's bosses:
// a downloaded graph never moves the gates), so what it shows locked is what cannot be bought,
// and Buy acts only on a slot it shows affordable.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Label;
class Panel;
class TextureRect;
}  // namespace engine

class TreeScreen : public engine::Control {
public:
    static constexpr const char* SCENE = "src/ui/meta/tree_screen";
    static constexpr const char* MUSTER_SCENE = "src/ui/interlude/muster";
    static constexpr std::array<std::string_view, 2> HEROES = {"gordafarid", "arda"};
    static constexpr double CONFIRM_WINDOW = 2.5;  // s between the two presses of a purchase
    static constexpr int SLOTS = 10;
    static constexpr std::array<float, 4> TIER1_X = {0.0f, 1.0f, 2.4f, 3.4f};  // column units
    static constexpr std::array<float, 3> TIER2_X = {0.5f, 1.5f, 2.5f};
    static constexpr std::array<float, 2> TIER3_X = {0.5f, 2.5f};
    static constexpr float CAPSTONE_X = 1.5f;
    static constexpr std::array<float, 4> ROW_Y = {0.0f, 55.0f, 110.0f, 165.0f};  // px
    static constexpr float COL_UNIT = 38.0f;                                      // px per unit
    static constexpr engine::Vector2 GRAPH_PAD{14.0f, 12.0f};
    static constexpr engine::Vector2i GRAPH_SIZE{172, 205};
    static constexpr float SILHOUETTE_OPACITY = 0.14f;
    static constexpr engine::Vector2 TAB{70.0f, 16.0f};
    static constexpr float TAB_GAP = 4.0f;
    static constexpr engine::Vector2 BUY{90.0f, 16.0f};
    static constexpr engine::Vector2 BACK{60.0f, 16.0f};
    static constexpr float ZONE = 20.0f;  // px, a slot's press zone
    static constexpr float DIM = 0.6f;    // opacity of Buy when the node is open but not affordable

    enum class SlotState { OWNED, LOCKED_PREREQ, LOCKED_TIER, AFFORDABLE, OPEN };
    static std::string_view state_name(SlotState state);

    TreeScreen();

    const std::string& shown_hero() const { return _hero; }
    int selected() const { return _selected; }
    bool is_armed() const { return _armed; }
    // The node id in slot n (1 to 10) of the shown hero: "G3", "A10".
    std::string node_in(int slot) const;
    SlotState slot_state(int slot) const;
    // The detail plate as shown.
    std::string name_key() const;
    std::string state_text() const;
    std::string cost_text() const;  // "" while hidden
    bool buy_shown() const;
    std::string buy_key() const;
    engine::Panel* buy_button() const { return _buy; }
    engine::Panel* back_button() const { return _back; }
    engine::Panel* tab(int i) const { return _tabs[static_cast<size_t>(i)]; }
    engine::Control* slot_zone(int slot) const { return _zones[static_cast<size_t>(slot - 1)]; }
    // The screen's parts as laid out.
    engine::Label* title() const { return _title; }
    engine::Label* purse() const { return _purse; }
    engine::Control* graph_frame() const { return _graph_frame; }
    engine::Panel* detail() const { return _detail; }
    engine::Label* slot_number(int slot) const { return _numbers[static_cast<size_t>(slot - 1)]; }
    engine::TextureRect* lines() const { return _lines; }
    std::string purse_text() const;

    // A slot's centre inside the graph area.
    static engine::Vector2 slot_centre(int slot);

    void show_hero(const std::string& hero);
    void select(int slot);
    void buy_step();
    void go_back();
    bool press(std::string_view action);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void build();
    void lay_out();
    void repaint_slots();
    void refresh_detail();
    void disarm();

    std::string _hero{HEROES[0]};
    int _selected = 1;
    bool _armed = false;
    double _arm_left = 0.0;

    engine::Control* _graph_frame = nullptr;
    engine::Control* _graph = nullptr;
    engine::TextureRect* _silhouette = nullptr;
    engine::TextureRect* _lines = nullptr;
    engine::TextureRect* _ring = nullptr;
    std::array<engine::Control*, SLOTS> _zones{};
    std::array<engine::TextureRect*, SLOTS> _badges{};
    std::array<engine::Label*, SLOTS> _numbers{};
    engine::Label* _title = nullptr;
    engine::Label* _purse = nullptr;
    std::array<engine::Panel*, 2> _tabs{};
    std::array<engine::Label*, 2> _tab_labels{};
    engine::Panel* _detail = nullptr;
    engine::Label* _name = nullptr;
    engine::Label* _desc = nullptr;
    engine::Label* _state = nullptr;
    engine::Label* _cost = nullptr;
    engine::Panel* _buy = nullptr;
    engine::Label* _buy_label = nullptr;
    engine::Panel* _back = nullptr;
    engine::Label* _back_label = nullptr;
};
