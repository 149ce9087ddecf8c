/*
 * Collects rows, turns them into nodes once in build(), and afterwards keeps text, size and place
 * up to date in three steps: paint() sets texts and colours, fit() measures them to size the
 * plate, and lay_out() places everything from those sizes, so a change of text needs them in that
 * order. Keys go through handle_input() and press(), pointer presses through a RowBox and
 * press_row(); both end in select(), adjust() or activate(). Results leave by the `chosen` and
 * `changed` signals. A negative _selected means that no row is selected, and a LINE row cannot be.
 */
#include "src/ui/lib/menu_plate.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

constexpr std::string_view INTERFACE_ACTIONS[] = {"ui_up", "ui_down", "ui_left", "ui_right", "ui_accept"};

// A row's box: takes the pointer for a selectable row, selects it when the pointer moves onto
// it and hands presses to the plate.
class RowBox : public engine::Control {
public:
    RowBox(MenuPlate* plate, int index) : engine::Control("Row"), _plate(plate), _index(index) {}

protected:
    void _pointer_pressed(const engine::PointerPress& press) override {
        // The row refers back to its plate through a Ref, so it has to check that the plate still
        // exists.
        if (MenuPlate* plate = _plate.get()) plate->press_row(_index, press.position.x);
    }
    void _input(engine::InputEvent& event) override {
        engine::Control::_input(event);
        auto* motion = dynamic_cast<engine::InputEventMouseMotion*>(&event);
        // The IGNORE test leaves out LINE rows, which build() gives that filter.
        if (!motion || mouse_filter() == engine::MouseFilter::IGNORE || !tree() || !is_visible_in_tree()) return;
        // Asks for the control found under the pointer, so a row covered by another control is not
        // selected through it.
        if (engine::Control::control_at(tree()->root(), motion->position) != this) return;
        // Motion events come in streams; the comparison avoids repainting and laying out again
        // while the pointer stays on the selected row.
        if (MenuPlate* plate = _plate.get(); plate && plate->selected() != _index) plate->select(_index);
    }

private:
    engine::Ref<MenuPlate> _plate;
    int _index;
};

// The width the content itself needs, whatever size the control has now; 0 for a picture without a
// texture.
float natural_width(const engine::Control* item) {
    if (const auto* label = dynamic_cast<const engine::Label*>(item)) return UiText::width(label);
    if (const auto* picture = dynamic_cast<const engine::TextureRect*>(item))
        return picture->texture() ? picture->texture()->size().x : 0.0f;
    return 0.0f;
}

void engrave(engine::Label* label, engine::Color colour) {
    label->set_color(colour);
    label->set_shadow({1.0f, 1.0f}, UiInk::ENV_DAWN);
}

}  // namespace

MenuPlate::MenuPlate() : engine::Control("MenuPlate") {
    set_process_mode(engine::ProcessMode::ALWAYS);
    set_mouse_filter(engine::MouseFilter::IGNORE);
}

int MenuPlate::size_of(float zoom) { return zoom >= DISPLAY_ZOOM ? UiI18n::SIZE_DISPLAY : UiI18n::SIZE_BODY; }

// Has to be set before build(), which makes the heading label and reserves its height only for a
// key that is not empty.
void MenuPlate::set_heading(std::string key) { _heading = std::move(key); }

// Reads label_zoom and row_lead at this moment, so those settings must be in place before the
// first row is added.
MenuPlate::Row& MenuPlate::add_row(Kind kind, std::string id, std::string text) {
    assert(!is_built() && "rows are added before build()");
    Row& r = _rows.emplace_back();
    r.kind = kind;
    r.id = std::move(id);
    r.text = std::move(text);
    r.zoom = _settings.label_zoom;
    // The lead is added above and below: a line height of 18 with a row_lead of 2 gives a row of
    // 22.
    r.height = static_cast<int>(UiText::line_height(static_cast<float>(size_of(r.zoom)))) + 2 * _settings.row_lead;
    return r;
}

void MenuPlate::add_line(std::string text, std::string value, engine::Color tint, float value_zoom, bool value_is_key) {
    Row& r = add_row(Kind::LINE, {}, std::move(text));
    r.zoom = 1.0f;
    r.value_text = std::move(value);
    r.tint = tint;
    r.value_zoom = value_zoom;
    r.value_is_key = value_is_key;
    // Replaces the height from add_row(), so that the row follows the font size of its value,
    // which may be the larger one.
    r.height = static_cast<int>(UiText::line_height(static_cast<float>(size_of(value_zoom)))) + 2 * _settings.row_lead;
}

void MenuPlate::add_action(std::string id, std::string text, std::string value) {
    add_row(Kind::ACTION, std::move(id), std::move(text)).value_text = std::move(value);
}

void MenuPlate::add_slider(std::string id, std::string text, int value, int max_value) {
    Row& r = add_row(Kind::SLIDER, std::move(id), std::move(text));
    // At least 1, which also keeps the clamp range valid: a maximum of 0 with a value of 3 becomes
    // 1 of 1, and 12 of 10 becomes 10 of 10.
    r.max_value = std::max(max_value, 1);
    r.value = std::clamp(value, 0, r.max_value);
}

void MenuPlate::add_toggle(std::string id, std::string text, bool on) {
    Row& r = add_row(Kind::TOGGLE, std::move(id), std::move(text));
    // A toggle shares the slider's number field, so `changed` reports it as 1 or 0.
    r.value = on ? 1 : 0;
}

void MenuPlate::build() {
    if (is_built()) return;
    const Settings& s = _settings;
    UiLayout::pin(this);
    if (s.shaded) {
        _shade = make_child<engine::ColorRect>(UiInk::VOID.with_alpha(SHADE_ALPHA));
        _shade->set_name("Shade");
        _shade->set_fill_screen(true);
        _shade->set_mouse_filter(engine::MouseFilter::IGNORE);
    }
    _top = HEADING_TOP;
    if (!_heading.empty()) _top += static_cast<int>(UiText::line_height(UiI18n::SIZE_DISPLAY)) + 2 * s.row_lead;
    int rows_height = 0;
    for (const Row& r : _rows) rows_height += r.height;
    // With _top at 40, three rows of 22 and PAD and bottom_pad of 6 each, the plate is 40 + 66 +
    // 12 = 118 high. An arranger replaces this height in fit().
    _height = _top + rows_height + PAD + s.bottom_pad;

    _panel = make_child<engine::Panel>("Plate");
    _panel->set_style(UiInk::plate(s.border_color, s.fill_color));
    _panel->set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(_panel);
    if (!_heading.empty()) {
        _heading_label = UiText::label(_panel, UiI18n::SIZE_DISPLAY, UiInk::GOLD, false, true);
        if (s.chisel) engrave(_heading_label, UiInk::INK);
        UiText::key(_heading_label, _heading);
    }
    // The caret belongs to the panel and not to a row, so one label serves whichever row is
    // selected, and its position is in panel coordinates.
    _caret = UiText::label(_panel, size_of(s.label_zoom), UiInk::GOLD, false, true);
    _caret->set_name("Caret");
    _caret->hide();

    int pen = _top;
    for (size_t i = 0; i < _rows.size(); ++i) {
        Row& r = _rows[i];
        // The box remembers the row by index, so rows must not be reordered or removed once they
        // are built.
        r.box = _panel->add_child(std::make_unique<RowBox>(this, static_cast<int>(i)));
        r.box->set_position({static_cast<float>(ROW_INSET), static_cast<float>(pen)});
        r.box->set_mouse_filter(r.kind == Kind::LINE ? engine::MouseFilter::IGNORE : engine::MouseFilter::STOP);
        r.label = UiText::label(r.box, size_of(r.zoom), r.tint, false, r.kind == Kind::ACTION);
        if (r.kind == Kind::SLIDER) {
            auto* bar = r.box->make_child<engine::TextureRect>("Value");
            bar->set_stretch_mode(engine::StretchMode::KEEP);
            bar->set_mouse_filter(engine::MouseFilter::IGNORE);
            // A slider holds a TextureRect here and the other kinds a Label; the static casts in
            // paint() rely on that.
            r.value_item = bar;
        } else {
            r.value_item = UiText::label(r.box, size_of(r.value_zoom), UiInk::GOLD);
        }
        // Needs the label and the value item in place, since paint() writes to both.
        paint(static_cast<int>(i));
        pen += r.height;
    }
    for (size_t i = 0; i < _rows.size(); ++i)
        if (_rows[i].kind != Kind::LINE) {
            // This already runs lay_out(), before any width has been fitted; the fit() and
            // lay_out() at the end of build() give the final places. With LINE rows alone nothing
            // is selected and key input is declined.
            select(static_cast<int>(i));
            break;
        }
    // Another language changes the text widths and perhaps the reading direction, so everything is
    // painted and measured again. Inside a tree this is deferred instead of running within the
    // signal.
    engine::TranslationServer::instance().locale_changed.connect(this, [this] {
        if (is_inside_tree())
            call_deferred([this] { refit(); });
        else
            refit();
    });
    UiLayout::follow(
        this,
        [this] {
            // Only an arranger makes the plate's size depend on the window; otherwise moving
            // things is enough.
            if (_arranger) fit();
            lay_out();
        },
        "menu_plate");
    fit();
    lay_out();
}

void MenuPlate::refit() {
    paint_all();
    fit();
    lay_out();
}

void MenuPlate::paint_all() {
    for (int i = 0; i < row_count(); ++i) paint(i);
}

void MenuPlate::paint(int index) {
    Row& r = _rows[static_cast<size_t>(index)];
    // A row has no label before build(); its data is kept and painted then.
    if (!r.label) return;
    const bool lit = index == _selected;
    const bool chisel = _settings.chisel;
    UiText::key(r.label, r.text);
    if (lit)
        r.label->set_color(UiInk::GOLD_LIGHT);
    else if (chisel && r.kind == Kind::LINE)
        engrave(r.label, UiInk::INK);
    else
        r.label->set_color(r.tint);

    if (r.kind == Kind::SLIDER) {
        auto* bar = static_cast<engine::TextureRect*>(r.value_item);
        // For 3 of 10, left to right draws 3 cells in `on` and then 7 in ash; right to left swaps
        // the colours and asks for 7 of 10, giving 7 ash cells and then 3 in `on`.
        const engine::Color on = lit ? UiInk::GOLD : UiInk::SAFFRON;
        // In Persian the bar fills from the right, so its empty end is the left one, the side
        // that Left (which always lowers) and the box's left third point to: the bar is the
        // same one with its first cells empty.
        auto texture = UiIcons::texture(UiI18n::is_rtl()
                                            ? UiIcons::pip_bar(r.max_value - r.value, r.max_value, UiInk::ASH_DEEP, on)
                                            : UiIcons::pip_bar(r.value, r.max_value, on, UiInk::ASH_DEEP));
        // The size is read first, because the next line gives the texture away.
        bar->set_size(texture->size());
        bar->set_texture(std::move(texture));
        return;
    }
    auto* value = static_cast<engine::Label*>(r.value_item);
    if (r.kind == Kind::TOGGLE) {
        const bool on = r.value > 0;
        UiText::key(value, on ? "UI_ON" : "UI_OFF");
        value->set_color(on ? UiInk::GOLD_LIGHT : UiInk::ASH_LIGHT);
        value->show();
        return;
    }
    // Hiding an empty value also makes fit() count it as zero wide and lay_out() pass over it.
    value->set_visible(!r.value_text.empty());
    if (r.value_text.empty()) return;
    if (r.value_is_key)
        UiText::key(value, r.value_text);
    else
        UiText::raw(value, r.value_text);
    if (chisel)
        engrave(value, UiInk::OXBLOOD);
    else
        value->set_color(UiInk::GOLD);
}

// Widens the plate step by step from plate_width to whatever the heading, the rows, the columns
// and the arranger need. It measures painted text, so paint() has to come before it.
void MenuPlate::fit() {
    if (!is_built()) return;
    // label_x() measures the caret, so its text must be right before the column width below is
    // worked out.
    UiText::raw(_caret, UiI18n::is_rtl() ? "<" : ">");
    int width = _settings.plate_width;
    if (_heading_label) width = std::max(width, static_cast<int>(UiText::width(_heading_label) + 4 * PAD));
    float widest_label = 0.0f, widest_value = 0.0f;
    for (const Row& r : _rows) {
        float value_width = 0.0f;
        if (r.value_item->is_visible()) value_width = std::max(natural_width(r.value_item), r.value_item->size().x);
        width =
            std::max(width, static_cast<int>(LABEL_X + UiText::width(r.label) + GUTTER + value_width + VALUE_INSET));
        widest_label = std::max(widest_label, UiText::width(r.label));
        widest_value = std::max(widest_value, value_width);
    }
    // In columns the widest label and the widest value must fit side by side even if they are in
    // different rows: labels of 80 and 40 with values of 10 and 50 need 80 + 50, though neither
    // row alone needs more than 90.
    if (_settings.columns)
        width = std::max(
            width, static_cast<int>(std::ceil(label_x() + 4 + widest_label + GUTTER + widest_value + VALUE_INSET)));
    if (_arranger) {
        const engine::Vector2 size = _arranger(*this, UiLayout::size(this));
        // The arranger's width can only enlarge the plate, while its height replaces the one from
        // build(): a fitted width of 180 and an answer of 240.5 by 96.2 give 241 by 97. The row
        // boxes stay as the arranger left them.
        _width = std::max(width, static_cast<int>(std::ceil(size.x)));
        _height = static_cast<int>(std::ceil(size.y));
        _panel->set_size({static_cast<float>(_width), static_cast<float>(_height)});
        return;
    }
    _width = width;
    _panel->set_size({static_cast<float>(_width), static_cast<float>(_height)});
    for (const Row& r : _rows)
        r.box->set_size({static_cast<float>(_width - 2 * ROW_INSET), static_cast<float>(r.height)});
}

void MenuPlate::rearrange() {
    if (!is_built()) return;
    fit();
    lay_out();
}

// The frame is in panel coordinates, as the boxes are the panel's children. A bad index, or a row
// without its box yet, is ignored.
void MenuPlate::place_row(int index, engine::Rect2 frame) {
    if (index < 0 || index >= row_count()) return;
    const Row& r = _rows[static_cast<size_t>(index)];
    if (!r.box) return;
    r.box->set_position(frame.position);
    r.box->set_size(frame.size);
}

float MenuPlate::label_width(int index) const {
    if (index < 0 || index >= row_count()) return 0.0f;
    const Row& r = _rows[static_cast<size_t>(index)];
    return r.label ? UiText::width(r.label) : 0.0f;
}

float MenuPlate::value_width(int index) const {
    if (index < 0 || index >= row_count()) return 0.0f;
    const Row& r = _rows[static_cast<size_t>(index)];
    // A hidden value reports 0, so an arranger need not reserve room for it.
    return r.value_item && r.value_item->is_visible() ? natural_width(r.value_item) : 0.0f;
}

float MenuPlate::label_x() const {
    // A selectable row's label starts clear of the caret that stands beside it when selected.
    const float caret_end = (UiI18n::is_rtl() ? 7.0f : static_cast<float>(CARET_X - ROW_INSET)) + UiText::width(_caret);
    // With the caret 2 px into the box and 6 px wide, it ends at 8 and the label starts at 11. A 4
    // px caret would give 9, which is raised to 10.
    return std::max(10.0f, std::ceil(caret_end) + 3.0f);
}

// Places things from the sizes that fit() stored in _width and _height, and measures no new plate
// size itself.
void MenuPlate::lay_out() {
    if (!is_built()) return;
    const bool rtl = UiI18n::is_rtl();
    set_position({});
    set_size(UiLayout::size(this));
    const float width = static_cast<float>(_width);
    if (_heading_label) {
        const float w = UiText::width(_heading_label);
        _heading_label->set_position({std::round((width - w) / 2.0f), static_cast<float>(HEADING_TOP)});
        _heading_label->set_size({w, static_cast<float>(UiInk::band(UiI18n::SIZE_DISPLAY))});
    }
    UiText::raw(_caret, rtl ? "<" : ">");
    for (const Row& r : _rows) {
        // Inside the row's own box, which an arranger may have made narrower than the plate.
        const float inner = r.box->size().x;
        const float h = r.box->size().y;
        const float lw = UiText::width(r.label);
        // A LINE row never shows the caret, so outside column layout its label needs no room for
        // one.
        const float lx = r.kind == Kind::LINE && !_settings.columns ? 10.0f : label_x();
        // Right to left measures the same distance from the right edge: in a box 200 wide, lx = 11
        // and a label of 60 give x = 129, so the label ends 11 px before the edge.
        r.label->set_position({rtl ? inner - lx - lw : lx, 0.0f});
        r.label->set_size({lw, h});
        if (!r.value_item->is_visible()) continue;
        const float vw = natural_width(r.value_item);
        const float x = rtl ? 5.0f : inner - 5.0f - vw;
        if (r.kind == Kind::SLIDER) {
            const float bh = r.value_item->size().y;
            // The bar keeps its own height and is centred: 8 px in a row of 22 starts at 7. Text
            // labels take the full row height instead.
            r.value_item->set_position({x, std::round((h - bh) / 2.0f)});
        } else {
            r.value_item->set_position({x, 0.0f});
            r.value_item->set_size({vw, h});
        }
    }
    if (_selected >= 0) {
        const Row& r = _rows[static_cast<size_t>(_selected)];
        const float cw = UiText::width(_caret);
        const engine::Vector2 at = r.box->position(), box = r.box->size();
        // CARET_X from the plate's edge for a full-width row: 2 px into its box.
        const float x = rtl ? at.x + box.x - 7.0f - cw : at.x + static_cast<float>(CARET_X - ROW_INSET);
        _caret->set_position({x, at.y});
        _caret->set_size({cw, box.y});
        _caret->show();
    } else {
        _caret->hide();
    }
    // The vertical place never follows the window, but for an arranged plate, which centres
    // itself below its owner's room; the horizontal one centres the plate.
    float top = static_cast<float>(_settings.centre_y - _height / 2);
    if (_arranger) {
        const float visible = UiLayout::size(this).y;
        // With 360 visible, 60 kept free above and a plate 200 high, the top is 60 + (360 - 60 -
        // 200) / 2 = 110.
        top = std::round(_top_room + (visible - _top_room - static_cast<float>(_height)) / 2.0f);
    }
    _panel->set_position({UiLayout::centred_x(this, width), top});
    // Pinned elements come last, because their points depend on the panel's final position and
    // size.
    for (const Pinned& p : _pinned) {
        engine::Control* element = p.element.get();
        if (!element) continue;
        // The anchor is a fraction of the plate and the offset is in pixels: on a 200 by 120 plate
        // at (100, 50), anchor (1, 0) with offset (-4, 6) gives (296, 56).
        const engine::Vector2 point = _panel->position() + _panel->size() * p.anchor + p.offset;
        // The element may hang under another parent, so the point goes to global space and then
        // into that parent's space before the element is centred on it.
        engine::Vector2 global = global_transform().xform(point);
        if (engine::CanvasItem* parent = element->parent_item())
            global = parent->global_transform().affine_inverse().xform(global);
        element->set_position(
            {std::round(global.x - element->size().x / 2.0f), std::round(global.y - element->size().y / 2.0f)});
    }
}

void MenuPlate::set_value_text(std::string_view id, std::string value) {
    const int index = find_row(id);
    // An unknown id changes nothing. Before build() the text is just stored, as the three calls
    // below then return early.
    if (index < 0) return;
    _rows[static_cast<size_t>(index)].value_text = std::move(value);
    paint(index);
    fit();
    lay_out();
}

// Starts again from the first selectable row, or from none, and repaints every row because the old
// selection is dropped without being painted.
void MenuPlate::focus_first() {
    _selected = -1;
    for (int i = 0; i < row_count(); ++i)
        if (_rows[static_cast<size_t>(i)].kind != Kind::LINE) {
            _selected = i;
            break;
        }
    paint_all();
    lay_out();
}

void MenuPlate::select(int index) {
    // A refused index leaves the present selection as it was.
    if (index < 0 || index >= row_count() || _rows[static_cast<size_t>(index)].kind == Kind::LINE) return;
    const int previous = _selected;
    _selected = index;
    // Painted after _selected has changed, so this row comes out unlit.
    if (previous >= 0) paint(previous);
    paint(index);
    lay_out();
}

const std::string& MenuPlate::selected_id() const {
    // Static, so that the returned reference stays valid when no row is selected.
    static const std::string none;
    return _selected >= 0 ? _rows[static_cast<size_t>(_selected)].id : none;
}

int MenuPlate::find_row(std::string_view id) const {
    for (int i = 0; i < row_count(); ++i)
        if (_rows[static_cast<size_t>(i)].id == id) return i;
    return -1;
}

void MenuPlate::step(int direction) {
    if (_selected < 0) return;
    const int n = row_count();
    int i = _selected;
    for (int k = 0; k < n; ++k) {
        // Wraps at both ends, even for a negative remainder: from row 0 of 4 going up, (-1 % 4 +
        // 4) % 4 = 3. LINE rows are stepped over, and a lone selectable row comes back to itself.
        i = ((i + direction) % n + n) % n;
        if (_rows[static_cast<size_t>(i)].kind != Kind::LINE) {
            select(i);
            return;
        }
    }
}

void MenuPlate::adjust(int direction) {
    if (_selected < 0) return;
    Row& r = _rows[static_cast<size_t>(_selected)];
    if (r.kind == Kind::SLIDER) {
        const int value = std::clamp(r.value + direction, 0, r.max_value);
        // At either end of the slider nothing changes, so no signal is sent.
        if (value == r.value) return;
        r.value = value;
    } else if (r.kind == Kind::TOGGLE) {
        // A toggle flips whichever direction is asked for.
        r.value = r.value > 0 ? 0 : 1;
    } else {
        return;
    }
    paint(_selected);
    // "UI_ON" and "UI_OFF" may differ in width, so the plate is measured again.
    fit();
    lay_out();
    const std::string id = r.id;  // a listener may free the plate
    // Sent last, when the plate already shows the new value.
    changed.emit(id, r.value);
}

void MenuPlate::activate() {
    if (_selected < 0) return;
    Row& r = _rows[static_cast<size_t>(_selected)];
    if (r.kind == Kind::ACTION) {
        // Copied for the same reason as in adjust(). A slider has nothing to activate.
        const std::string id = r.id;
        chosen.emit(id);
    } else if (r.kind == Kind::TOGGLE) {
        adjust(1);
    }
}

bool MenuPlate::press(std::string_view action) {
    if (_selected < 0) return false;
    if (action == "ui_up")
        step(-1);
    else if (action == "ui_down")
        step(1);
    else if (action == "ui_left")
        adjust(-1);
    else if (action == "ui_right")
        adjust(1);
    else if (action == "ui_accept")
        activate();
    else
        return false;
    // True means the action was recognised, even if it had no effect, such as Left on an ACTION
    // row or on a slider at 0.
    return true;
}

bool MenuPlate::handle_input(const engine::InputEvent& event) {
    // False leaves the event to the caller while the plate is locked, has no selection or is
    // outside a tree.
    if (_locked || _selected < 0 || !tree()) return false;
    const engine::InputMap& map = engine::Input::of(*tree()).map();
    for (std::string_view action : INTERFACE_ACTIONS)
        if (map.is_event_action_pressed(event, action)) return press(action);
    return false;
}

void MenuPlate::press_row(int index, float x) {
    if (_locked || index < 0 || index >= row_count()) return;
    const Row& r = _rows[static_cast<size_t>(index)];
    if (r.kind == Kind::LINE) return;
    // adjust() and activate() work on the selected row, so the pressed one has to be selected
    // first.
    select(index);
    if (r.kind == Kind::ACTION) {
        activate();
        // Leaves at once, since a `chosen` listener may have freed the plate and `r` with it.
        return;
    }
    // Thirds of the box, never mirrored: left lowers, right raises, the middle activates.
    const float third = r.box->size().x / 3.0f;
    if (x < third)
        adjust(-1);
    else if (x >= 2.0f * third)
        adjust(1);
    else
        activate();
}

void MenuPlate::pin_overlay(engine::Control* element, engine::Vector2 anchor, engine::Vector2 offset) {
    if (!is_built() || !element) return;
    // The element keeps its own parent; lay_out() moves it now and at each later layout, and skips
    // it once its Ref is empty.
    _pinned.push_back({engine::Ref<engine::Control>(element), anchor, offset});
    lay_out();
}
