#pragma once
// MenuPlate: the game's one menu widget: a framed plate of rows with an optional heading and a
// caret beside the selected row, driven by keys, gamepad and pointer. The pause and options
// menus and the results plates are built from it. It covers the whole screen, lets the pointer
// through everywhere but on its selectable rows, runs while the game is paused, is always laid
// out left to right (mirroring its own positions in Persian), and lays itself out again when
// the window changes size or the locale changes.
//
// Making one: create it, set the settings, add the heading and the rows, add it to the owning
// screen (inside a CanvasLayer: it works in screen space), then build(). Rows are never added
// or removed afterwards. The plate does not listen to keys itself: its owner hands it every
// input event (handle_input) and marks the event handled when the answer is true.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "src/ui/lib/ui_ink.hpp"

namespace engine {
class ColorRect;
class InputEvent;
class Label;
class Panel;
class TextureRect;
}  // namespace engine

class MenuPlate : public engine::Control {
public:
    enum class Kind { LINE, ACTION, SLIDER, TOGGLE };

    struct Row {
        std::string id;  // reported by the events; empty for lines
        Kind kind = Kind::LINE;
        std::string text;        // the label's translation key
        int value = 0;           // the slider position, or 0/1 for a toggle
        int max_value = 1;       // at least 1
        std::string value_text;  // lines and actions: shown at the value side when not empty
        float value_zoom = 1.0f;
        bool value_is_key = false;
        float zoom = 1.0f;
        engine::Color tint = UiInk::PARCHMENT;  // the label when not selected
        int height = 0;                         // px
        engine::Control* box = nullptr;
        engine::Label* label = nullptr;
        engine::Control* value_item = nullptr;  // a Label, or a TextureRect for a slider
    };

    // Set before build() (label_zoom and row_lead apply to the rows added after them).
    struct Settings {
        engine::Color fill_color = UiInk::INK;
        engine::Color border_color = UiInk::GOLD;
        bool chisel = false;    // engraved look: INK text with an ENV_DAWN shadow, OXBLOOD values
        int plate_width = 148;  // px, the least width
        int centre_y = 135;     // px, the plate's vertical centre on the canvas
        float label_zoom = 2.0f;
        bool shaded = true;          // a full-screen VOID shade behind the plate
        int bottom_pad = 0;          // px of empty room at the bottom
        int row_lead = UiInk::LEAD;  // px above and below each row's text
        // Labels and values in two columns: every line's label where the selectable rows'
        // labels start, and the plate wide enough that every value stands clear of every label.
        bool columns = false;
    };

    static constexpr int PAD = 2 * UiInk::INSET;      // 10 px, outer margin
    static constexpr int LABEL_X = 3 * UiInk::INSET;  // 15 px
    static constexpr int CARET_X = 6;                 // px
    static constexpr int HEADING_TOP = 7;             // px
    static constexpr float SHADE_ALPHA = 0.78f;
    static constexpr int VALUE_INSET = 2 * UiInk::INSET;  // 10 px
    static constexpr int GUTTER = UiInk::GUTTER;          // 12 px, label to value
    static constexpr int ROW_INSET = 4;                   // px, a row box's inset from the plate's edge
    static constexpr float DISPLAY_ZOOM = 1.9f;           // zooms from here show at the display size

    MenuPlate();

    Settings& settings() { return _settings; }

    void set_heading(std::string key);
    void add_line(std::string text, std::string value = {}, engine::Color tint = UiInk::PARCHMENT,
                  float value_zoom = 1.0f, bool value_is_key = false);
    void add_action(std::string id, std::string text, std::string value = {});
    void add_slider(std::string id, std::string text, int value, int max_value);
    void add_toggle(std::string id, std::string text, bool on);

    // Makes the elements, selects the first selectable row, and lays the plate out (again on
    // every change of the visible area's size and, at the end of the frame, of the locale).
    void build();
    bool is_built() const { return _panel != nullptr; }

    // Replaces the value text of the first row with that id, repaints it and fits and lays the
    // plate out again; an unknown id changes nothing.
    void set_value_text(std::string_view id, std::string value);
    // Selects the first selectable row again and repaints every row. Owners call it whenever
    // they show the plate.
    void focus_first();
    // The interface actions: a fresh press of ui_up / ui_down steps, ui_left / ui_right adjust
    // the selected row by -1 / +1 (left always lowers, in Persian too), ui_accept activates it.
    // True when the plate used the event (also when nothing changed); false with no row
    // selected, for other events and for a held key's repeats.
    bool handle_input(const engine::InputEvent& event);
    // The same for an action by name ("ui_left" ...), as a fresh press.
    bool press(std::string_view action);
    // A plate whose owner places the rows: set before build(). After every fit (and on every
    // change of the visible area) the arranger is handed the plate, whose rows are painted and
    // measured, and the visible area; it gives every row its frame (place_row, plate
    // coordinates) and answers the plate's size. Such a plate is centred in the visible area
    // on both axes, moved down by `top_room` (room the owner keeps above it).
    using Arranger = std::function<engine::Vector2(MenuPlate&, engine::Vector2 visible)>;
    void set_arranger(Arranger arranger) { _arranger = std::move(arranger); }
    void place_row(int index, engine::Rect2 frame);
    // Under the heading: where an arranger's first row may start, px from the plate's top.
    int content_top() const { return _top; }
    // A row's label and value widths as painted now, px.
    float label_width(int index) const;
    float value_width(int index) const;
    // Px kept free above an arranged plate (its owner's toasts); the plate centres below it.
    void set_top_room(float room) { _top_room = room; }
    // While locked the plate takes no key, button or pointer: a plate that must be read first.
    void set_locked(bool locked) { _locked = locked; }
    bool is_locked() const { return _locked; }
    // Fits and lays a built plate out again (an arranged plate whose owner's parts changed).
    void rearrange();

    // Once built, centres `element` on plate position + plate size * anchor + offset (rounded),
    // now and after every later layout. Before build() nothing.
    void pin_overlay(engine::Control* element, engine::Vector2 anchor, engine::Vector2 offset);

    // Selecting a row out of range or a line does nothing.
    void select(int index);
    int selected() const { return _selected; }
    const std::string& selected_id() const;
    int row_count() const { return static_cast<int>(_rows.size()); }
    const Row& row(int index) const { return _rows.at(static_cast<size_t>(index)); }
    int find_row(std::string_view id) const;
    engine::Panel* panel() const { return _panel; }
    engine::Label* heading() const { return _heading_label; }
    engine::Label* caret() const { return _caret; }
    int plate_width() const { return _width; }
    int plate_height() const { return _height; }

    // A row's box heard a pointer press at x (the box's own coordinates).
    void press_row(int index, float x);

    engine::Signal<const std::string&> chosen;        // an action row was activated
    engine::Signal<const std::string&, int> changed;  // a slider or toggle's new value

private:
    static int size_of(float zoom);
    Row& add_row(Kind kind, std::string id, std::string text);
    void step(int direction);
    void adjust(int direction);
    void activate();
    void paint(int index);
    void paint_all();
    void fit();
    void lay_out();
    void refit();
    // Where a selectable row's label starts in its box, clear of the caret.
    float label_x() const;

    Settings _settings;
    Arranger _arranger;
    bool _locked = false;
    float _top_room = 0.0f;
    std::vector<Row> _rows;
    int _selected = -1;
    std::string _heading;
    int _width = 0;
    int _height = 0;
    int _top = 0;
    engine::ColorRect* _shade = nullptr;
    engine::Panel* _panel = nullptr;
    engine::Label* _heading_label = nullptr;
    engine::Label* _caret = nullptr;
    struct Pinned {
        engine::Ref<engine::Control> element;
        engine::Vector2 anchor, offset;
    };
    std::vector<Pinned> _pinned;
};
