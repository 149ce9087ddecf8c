#pragma once
// RouteCard: the plate that opens over the campaign map for one node: its city and province,
// the beats that await there, the captives and beat stones it holds (and the captives already
// freed), the expected darics, and where the road rejoins or what landmark stands there; then
// Back and Embark. A full-screen overlay that lets the pointer through except on its plate,
// hidden until opened, running while the game is paused. The map hands it every input event
// first while it is visible (handle_input) and hears its two events.
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class InputEvent;
class Label;
class Panel;
}  // namespace engine

class RouteCard : public engine::Control {
public:
    static constexpr int WIDTH = 226;          // px, the plate
    static constexpr int PAD = 7;              // px, inner margin
    static constexpr int ROW_GAP = 5;          // px
    static constexpr int PIP_CAP = 8;          // the most pips drawn in one count
    static constexpr int BUTTON_H = 20;        // px
    static constexpr int BUTTON_GAP = 6;       // px
    static constexpr int EDGE = 6;             // px, the plate's distance from the screen's edges
    static constexpr int TOP = 34;             // px, the plate's top on a tall enough screen
    static constexpr double FADE_TIME = 0.18;  // s
    static constexpr float FADE_DROP = 10.0f;  // px, the start of the slide in
    enum Action { BACK = 0, EMBARK = 1 };

    // What a card shows for a node (its rows, before layout).
    struct Contents {
        std::string city;
        std::string province;            // "" when it equals the city
        std::vector<std::string> beats;  // the beat words, in order
        int captives = 0;
        int freed = 0;  // entries in the saved "captives_freed"
        int stones = 0;
        int64_t daric_low = 0, daric_high = 0;
        std::string consequence_key;   // a translation key, or "" for raw text
        std::string consequence_text;  // the rejoin text or the landmark
        bool has_level = false;
    };
    static Contents contents_of(const std::string& node_id);
    // The pips of a count: one entry per pip, true when drawn freed. Up to PIP_CAP a pip per
    // count, the first `freed` freed; above it one pip (freed when any is).
    static std::vector<bool> pips(int count, int freed);
    // Breadth first over the node's descendants: the first with more than one parent, or "".
    static std::string merge_point(const std::string& node_id);
    // The plate's left edge: the half of the screen away from the node.
    static float plate_left(float screen_width, float node_screen_x);
    static float plate_top(float screen_height, float plate_height);

    RouteCard();

    void open(const std::string& node_id, float node_screen_x = 0.0f);
    void close();
    bool is_open() const { return is_visible(); }
    bool covers(engine::Vector2 screen_point) const;
    bool handle_input(const engine::InputEvent& event);

    const std::string& node_id() const { return _node_id; }
    bool embark_enabled() const { return _embark_enabled; }
    int selected() const { return _selected; }
    const Contents& contents() const { return _contents; }
    engine::Panel* plate() const { return _plate; }
    engine::Panel* back_button() const { return _back; }
    engine::Panel* embark_button() const { return _embark; }
    engine::Label* header_label() const { return _header; }
    engine::Label* province_label() const { return _province; }
    engine::Label* daric_label() const { return _daric; }
    engine::Label* consequence_label() const { return _consequence; }
    engine::Label* embark_label() const { return _embark_text; }
    engine::Control* shape_row() const { return _shape_row; }
    engine::Control* reward_row() const { return _reward_row; }

    engine::Signal<> back_pressed;
    engine::Signal<> embark_pressed;

protected:
    void _ready() override;

private:
    void build();
    void fill();
    void reflow();
    void paint_buttons();
    void press_back();
    void press_embark();
    float lay_chips(engine::Control* row, float gap);

    std::string _node_id;
    float _node_x = 0.0f;
    bool _embark_enabled = false;
    int _selected = BACK;
    Contents _contents;
    engine::Panel* _plate = nullptr;
    engine::Panel* _header_band = nullptr;
    engine::Label* _header = nullptr;
    engine::Label* _province = nullptr;
    engine::Control* _shape_row = nullptr;
    engine::Control* _reward_row = nullptr;
    engine::Control* _daric_row = nullptr;
    engine::Label* _daric = nullptr;
    engine::Label* _consequence = nullptr;
    engine::Panel* _back = nullptr;
    engine::Panel* _embark = nullptr;
    engine::Label* _back_text = nullptr;
    engine::Label* _embark_text = nullptr;
    float _slide = 0.0f;  // px, the fade-in's downward offset
};
