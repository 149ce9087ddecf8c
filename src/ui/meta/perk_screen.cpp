/*
 * Shows the perks as a grid of rows with a detail panel below, and turns presses into equip and
 * unequip calls. Pointer presses on the rows and buttons and the ui_ actions end in the same
 * select(), toggle() and go_back(). After a change repaint() reads the states again and redraws
 * the rows and the slot line, then refresh_detail() redoes the panel for the selected perk; both
 * finish with lay_out(), because new texts have new widths. The vectors _order, _rows and
 * _row_labels run in parallel, so one index names a perk, its plate and its labels.
 */
#include "src/ui/meta/perk_screen.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/core/input_event.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/audio_director.hpp"
#include "services/save_service.hpp"
#include "src/meta/perks.hpp"
#include "src/ui/lib/interlude_ink.hpp"
#include "src/ui/lib/interlude_kit.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/meta/meta_qa.hpp"

using engine::JsonValue;
using engine::Vector2;

namespace {

constexpr float TOP = 4.0f;         // px, the title's top
constexpr float GRID_TOP = 26.0f;   // px, below the title
constexpr float DETAIL_GAP = 4.0f;  // px below the eighth row
constexpr float BACK_FOOT = 6.0f;   // px above the bottom
// Lower bound for the detail panel in lay_out(), reached when the canvas is less than 234 px high.
constexpr float MIN_DETAIL_H = 24.0f;
constexpr float ACTION_FOOT = 4.0f;
constexpr float TEXT_NARROWING = 98.0f;  // px the detail text gives up beside the action button

// One feat a perk asks for and the count at which it is met.
struct Requirement {
    std::string feat;
    int64_t threshold = 0;
};

// A record that is no object, or has no "requires" array, yields an empty list, and entries that
// are not objects are passed over. Callers can therefore loop over the result without checking the
// catalogue's shape.
std::vector<Requirement> requirements_of(const JsonValue& record) {
    std::vector<Requirement> out;
    if (!record.is_object() || !record.contains("requires") || !record["requires"].is_array()) return out;
    for (const JsonValue& entry : record["requires"]) {
        if (!entry.is_object()) continue;
        Requirement r;
        r.feat = InterludeKit::text_of(entry, "feat_id");
        // Read as the unlock rule reads it: any number's whole part (5.0 is 5).
        r.threshold = engine::Json::get_whole(entry, "threshold").value_or(0);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

PerkScreen::PerkScreen() : engine::Control("PerkScreen") { set_mouse_filter(engine::MouseFilter::IGNORE); }

// Unlocking is tested before wearing, so a perk in the worn list that is not unlocked still counts
// as LOCKED. Without a save service the answer is LOCKED too.
PerkScreen::PerkState PerkScreen::state_of(const std::string& perk_id) const {
    const SaveService* save = SaveService::instance();
    if (!save || !save->perk_unlocked(perk_id)) return PerkState::LOCKED;
    const auto worn = save->equipped_perks();
    return std::find(worn.begin(), worn.end(), perk_id) != worn.end() ? PerkState::EQUIPPED : PerkState::UNLOCKED;
}

// Sums the costs of the worn perks instead of counting them: two perks costing 1 and 2 take 3
// slots. Without a save service the sum is 0.
int64_t PerkScreen::used_slots() {
    const SaveService* save = SaveService::instance();
    int64_t used = 0;
    if (save)
        for (const std::string& id : save->equipped_perks()) used += Perks::slot_cost(id);
    return used;
}

std::string PerkScreen::slot_text() const { return _slots ? _slots->text() : std::string(); }
// The index must name an existing row, from 0 to order().size() - 1, and rows exist once _ready()
// has run. The text is empty for a locked perk with no unmet requirement.
std::string PerkScreen::value_text(int index) const { return _row_labels[static_cast<size_t>(index)].value->text(); }
std::string PerkScreen::detail_text() const { return _detail_text ? _detail_text->text() : std::string(); }
bool PerkScreen::action_shown() const { return _action && _action->is_visible(); }
std::string PerkScreen::action_key() const { return _action_label ? _action_label->key() : std::string(); }

void PerkScreen::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_screen_music();
    UiQa::mute_joypad();
    // Seeding comes before the first repaint, so the sample perks and slots are already in the
    // save when the states are read.
    if (MetaQa::wants_perks()) MetaQa::seed_perks();
    // The order must be known before build(), which makes one row for each id in it.
    _order = Perks::all_perk_ids();
    build();
    UiLayout::pin(this);
    // Registered after build(), since lay_out() uses the labels and panels without testing for
    // null.
    UiLayout::follow(
        this, [this] { lay_out(); }, "perk_screen");
    repaint();
    refresh_detail();
    UiQa::dump_repeatedly("perk_screen", this);
    UiQa::apply_wide(this);
}

// Creates the controls and connects their presses, but sets no positions and no state colours:
// lay_out() and repaint() do that. It appends to the row vectors, so it is meant to run once for a
// screen.
void PerkScreen::build() {
    auto* backdrop = add_child(std::make_unique<engine::ColorRect>(UiInk::ENV_PREDAWN));
    backdrop->set_fill_screen(true);
    _title = UiText::label(this, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    UiText::key(_title, "UI_PERKS_TITLE");
    // Gets no translation key, because repaint() composes its text from a word and two numbers.
    _slots = UiText::label(this, UiI18n::SIZE_BODY, UiInk::GOLD);
    _pips = add_child(std::make_unique<engine::TextureRect>("Pips"));
    _pips->set_mouse_filter(engine::MouseFilter::IGNORE);
    _pips->set_stretch_mode(engine::StretchMode::KEEP);
    for (size_t i = 0; i < _order.size(); ++i) {
        engine::Panel* plate = UiKit::panel(this, "Row", InterludeInk::button(false));
        RowLabels labels;
        labels.name = UiText::label(plate, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
        UiText::key(labels.name, InterludeKit::text_of(Perks::perk(_order[i]), "name_key"));
        labels.value = UiText::label(plate, UiI18n::SIZE_BODY, UiInk::ASH_LIGHT);
        // The handler captures this copy by value, since the loop variable has moved on by the
        // time a press arrives.
        const int index = static_cast<int>(i);
        // A press on another row selects it and a press on the selected row toggles it. Row 0
        // starts out selected, so a single press there already toggles. Mouse buttons other than 1
        // are ignored, touches are accepted.
        plate->pressed.connect(this, [this, index](const engine::PointerPress& p) {
            if (p.button != 1 && !p.touch) return;
            if (index == _selected)
                toggle();
            else
                select(index);
        });
        _rows.push_back(plate);
        _row_labels.push_back(labels);
    }
    _detail = UiKit::panel(this, "Detail", InterludeInk::card(true));
    // The panel itself takes no pointer input; the action button inside it has its own handler.
    _detail->set_mouse_filter(engine::MouseFilter::IGNORE);
    _detail_text = UiText::label(_detail, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    _detail_text->set_autowrap(true);
    _detail_text->set_vertical_alignment(engine::VAlign::TOP);
    // A child of the detail panel, so lay_out() places it in the panel's coordinates and not the
    // screen's.
    _action = UiKit::panel(_detail, "Action", InterludeInk::button_primary(true));
    _action_label = UiText::label(_action, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, false, true);
    _action->pressed.connect(this, [this](const engine::PointerPress& p) {
        if (p.button == 1 || p.touch) toggle();
    });
    _back = UiKit::panel(this, "Back", InterludeInk::button(false));
    _back_label = UiText::label(_back, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    UiText::key(_back_label, "UI_BACK");
    _back->pressed.connect(this, [this](const engine::PointerPress& p) {
        if (p.button == 1 || p.touch) go_back();
    });
}

// Places everything from the current screen size and the current texts, so it has to run after a
// text, the pips or the action button's visibility has changed. It changes no state of the perks
// and can be repeated freely.
void PerkScreen::lay_out() {
    const Vector2 screen = UiLayout::size(this);
    const bool rtl = UiI18n::is_rtl();
    set_position({});
    set_size(screen);
    // Takes a distance from the leading edge and mirrors it for right-to-left text. An item 60
    // wide at distance 12 in a width of 480 lies at x 12, or at 480 - 12 - 60 = 408 when mirrored.
    const auto at = [&](float d, float w, float width) { return rtl ? width - d - w : d; };

    // Held to half the screen so that the slot line has room on the other side.
    UiText::fit_width(_title, screen.x / 2.0f);
    _title->set_position({at(SIDE, _title->size().x, screen.x), TOP});
    _title->set_size({_title->size().x, UiText::text_height(_title)});
    // The slot line and its pips, the pips last in English and first in Persian.
    const Vector2 pips = _pips->texture() ? _pips->texture()->size() : Vector2();
    const float line_w = UiText::width(_slots) + 4.0f + pips.x;
    // The line ends SIDE px before the trailing edge. Mirrored, the terms cancel and it starts at
    // x = SIDE.
    const float line_x = at(screen.x - SIDE - line_w, line_w, screen.x);
    _slots->set_position({rtl ? line_x + pips.x + 4.0f : line_x, TOP});
    _slots->set_size({UiText::width(_slots), UiText::line_height()});
    _pips->set_rect(
        {{rtl ? line_x : line_x + line_w - pips.x, TOP + std::round((UiText::line_height() - pips.y) / 2.0f)}, pips});

    // Rounded down to whole pixels. A screen 480 wide gives (480 - 24 - 8) / 2 = 224, with columns
    // at 12 and 244, the second ending 12 px before the edge.
    const float column_w = std::floor((screen.x - 2.0f * SIDE - COLUMN_GAP) / 2.0f);
    for (size_t i = 0; i < _rows.size(); ++i) {
        // Rows fill the first column downwards before the second starts: index 9 is column 1, row
        // 1, at y 26 + 19 = 45.
        const int column = static_cast<int>(i) / ROWS, row = static_cast<int>(i) % ROWS;
        const float x = SIDE + static_cast<float>(column) * (column_w + COLUMN_GAP);
        _rows[i]->set_rect(
            {{at(x, column_w, screen.x), GRID_TOP + static_cast<float>(row) * (ROW_H + ROW_GAP)}, {column_w, ROW_H}});
        const RowLabels& labels = _row_labels[i];
        // The value is fitted first, to at most half the column, because the name gets what is
        // left after three insets. With a 224 px column and a 50 px value the name may take 156
        // px.
        UiText::fit_width(labels.value, column_w / 2.0f);
        UiText::fit_width(labels.name, column_w - 3.0f * ROW_INSET - labels.value->size().x);
        // Labels are children of the plate, so they are mirrored within column_w and not within
        // the screen.
        labels.name->set_position({at(ROW_INSET, labels.name->size().x, column_w), 0.0f});
        labels.name->set_size({labels.name->size().x, ROW_H});
        labels.value->set_position(
            {at(column_w - ROW_INSET - labels.value->size().x, labels.value->size().x, column_w), 0.0f});
        labels.value->set_size({labels.value->size().x, ROW_H});
    }

    const float back_y = screen.y - BACK_FOOT - BACK.y;
    _back->set_rect({{at(SIDE - 4.0f, BACK.x, screen.x), back_y}, BACK});
    UiText::fit_centered(_back_label, BACK);
    const float detail_y = GRID_TOP + static_cast<float>(ROWS) * (ROW_H + ROW_GAP) + DETAIL_GAP;
    const float detail_w = screen.x - 16.0f;
    // The panel fills the space between the grid and the back button. On a 270 px high screen it
    // starts at 182, the button at 248, and 6 px of gap leave a height of 60.
    const float detail_h = std::max(MIN_DETAIL_H, back_y - 6.0f - detail_y);
    _detail->set_rect({{8.0f, detail_y}, {detail_w, detail_h}});
    const float pad = InterludeInk::PAD;
    // Beside a visible action button the text gives up the button's 90 px and an 8 px gap. The
    // button must therefore be shown or hidden before this runs.
    const float text_w = detail_w - 2.0f * pad - (action_shown() ? TEXT_NARROWING : 0.0f);
    _detail_text->set_horizontal_alignment(rtl ? engine::HAlign::RIGHT : engine::HAlign::LEFT);
    _detail_text->set_position({at(pad, text_w, detail_w), pad});
    _detail_text->set_size({text_w, detail_h - 2.0f * pad});
    _action->set_rect({{at(detail_w - pad - ACTION.x, ACTION.x, detail_w), detail_h - ACTION_FOOT - ACTION.y}, ACTION});
    UiText::fit_centered(_action_label, ACTION);
}

// Gives the first requirement still short of its threshold, as there is room for one in a row:
// progress 3 of 5 reads "3/5". If none is short the text is empty.
std::string PerkScreen::locked_value(const std::string& perk_id) const {
    for (const Requirement& r : requirements_of(Perks::perk(perk_id))) {
        const int64_t progress = Perks::feat_progress(r.feat);
        if (progress < r.threshold)
            return engine::fill_template("%s/%s", {std::to_string(progress), std::to_string(r.threshold)});
    }
    return {};
}

// Lists every requirement, met or not, with JOIN between them but not before the first. A perk
// without requirements gives an empty text.
std::string PerkScreen::locked_detail(const std::string& perk_id) const {
    std::string text;
    for (const Requirement& r : requirements_of(Perks::perk(perk_id))) {
        if (!text.empty()) text += JOIN;
        text += engine::fill_template(UiKit::tr("UI_FEAT_PROGRESS"),
                                      {UiKit::tr("UI_FEAT_" + UiKit::upper(r.feat)),
                                       std::to_string(Perks::feat_progress(r.feat)), std::to_string(r.threshold)});
    }
    return text;
}

void PerkScreen::repaint() {
    const SaveService* save = SaveService::instance();
    const int64_t used = used_slots();
    // Without a save service one slot is assumed, so the line reads 0/1.
    const int64_t available = save ? save->perk_slots() : 1;
    UiText::raw(
        _slots,
        engine::fill_template("%s %s/%s", {UiKit::tr("UI_SLOTS"), std::to_string(used), std::to_string(available)}));
    // The bar is asked for at least one cell even when the save reports no slots; the text above
    // keeps the reported number.
    _pips->set_texture(
        UiIcons::texture(UiIcons::pip_bar(static_cast<int>(used), static_cast<int>(std::max<int64_t>(available, 1)),
                                          UiInk::GOLD, UiInk::ASH_DEEP, PIP_CELL)));
    for (size_t i = 0; i < _rows.size(); ++i) {
        const bool focused = static_cast<int>(i) == _selected;
        const PerkState state = state_of(_order[i]);
        const RowLabels& labels = _row_labels[i];
        if (state == PerkState::EQUIPPED) {
            _rows[i]->set_style(InterludeInk::button_primary(focused));
            UiText::tint(labels.name, UiInk::GOLD_LIGHT);
            UiText::key(labels.value, "UI_EQUIPPED");
            UiText::tint(labels.value, UiInk::GOLD_LIGHT);
        } else if (state == PerkState::UNLOCKED) {
            _rows[i]->set_style(InterludeInk::button(focused));
            UiText::tint(labels.name, UiInk::PARCHMENT);
            UiText::key(labels.value, "UI_EQUIP");
            UiText::tint(labels.value, UiInk::SAFFRON);
        } else {
            _rows[i]->set_style(InterludeInk::card_sealed(focused));
            UiText::tint(labels.name, UiInk::ASH_LIGHT);
            // Set as raw text, since progress such as "3/5" is no translation key.
            UiText::raw(labels.value, locked_value(_order[i]));
            UiText::tint(labels.value, UiInk::ASH_LIGHT);
        }
    }
    lay_out();
}

// Rebuilds the panel for the selected perk and ends a running "no room" notice by clearing its
// timer. The rows are left alone, so a change of state needs repaint() as well.
void PerkScreen::refresh_detail() {
    _flash = 0.0;
    if (_order.empty()) {
        // With an empty catalogue there is no perk to index, so the panel is emptied and the
        // action hidden.
        _detail_text->set_text("");
        _action->hide();
        lay_out();
        return;
    }
    const std::string& id = _order[static_cast<size_t>(_selected)];
    const PerkState state = state_of(id);
    if (state == PerkState::LOCKED) {
        UiText::raw(_detail_text, locked_detail(id));
        UiText::tint(_detail_text, UiInk::ASH_LIGHT);
        _action->hide();
    } else {
        UiText::key(_detail_text, InterludeKit::text_of(Perks::perk(id), "desc_key"));
        UiText::tint(_detail_text, UiInk::PARCHMENT);
        UiText::key(_action_label, state == PerkState::EQUIPPED ? "UI_UNEQUIP" : "UI_EQUIP");
        _action->show();
    }
    // Follows show() or hide(), because the text's width depends on whether the button is visible.
    lay_out();
}

void PerkScreen::select(int index) {
    if (_order.empty()) return;
    // An index outside the list moves to its nearest end: with 16 perks, 20 becomes 15 and -3
    // becomes 0.
    _selected = std::clamp(index, 0, static_cast<int>(_order.size()) - 1);
    repaint();
    refresh_detail();
}

// Wears or takes off the selected perk. A locked perk is left as it is, and for it the panel shows
// the progress instead of a button.
void PerkScreen::toggle() {
    if (_order.empty()) return;
    const std::string& id = _order[static_cast<size_t>(_selected)];
    const PerkState state = state_of(id);
    if (state == PerkState::LOCKED) return;
    if (state == PerkState::EQUIPPED) {
        Perks::unequip(id);
    } else if (!Perks::equip(id)) {
        // The refusal replaces the description for FLASH_TIME seconds. The early return matters:
        // refresh_detail() would wipe the message at once, and the worn list has not changed, so
        // the rows need no repaint.
        UiText::key(_detail_text, "UI_NO_ROOM");
        UiText::tint(_detail_text, UiInk::CRIMSON);
        _flash = FLASH_TIME;
        return;
    }
    repaint();
    refresh_detail();
}

void PerkScreen::go_back() {
    // The tree is absent while the screen is not part of one, and then nothing happens.
    if (tree()) tree()->change_scene(MUSTER_SCENE);
}

// Counts the notice down and restores the description once, in the frame where the timer reaches 0
// or passes it. With no notice running it returns at once.
void PerkScreen::_process(double delta) {
    if (_flash <= 0.0) return;
    _flash -= delta;
    if (_flash <= 0.0) refresh_detail();
}

// Returns whether the action belongs to this screen, even if it moved nothing. Cancel is tested
// first, so leaving works with an empty catalogue, where the other known actions are taken but do
// nothing. Up and down stay within a column: 7 does not go down to 8, and 8 does not go up to 7.
bool PerkScreen::press(std::string_view action) {
    const int last = static_cast<int>(_order.size()) - 1;
    if (action == "ui_cancel")
        go_back();
    else if (last < 0)
        return action == "ui_accept" || action == "ui_left" || action == "ui_right" || action == "ui_up" ||
            action == "ui_down";
    else if (action == "ui_down")
        select(_selected % ROWS == ROWS - 1 ? _selected : std::min(_selected + 1, last));
    else if (action == "ui_up")
        select(_selected % ROWS == 0 ? _selected : _selected - 1);
    else if (action == "ui_right")
        select(std::min(_selected + ROWS, last));
    else if (action == "ui_left")
        select(std::max(_selected - ROWS, 0));
    else if (action == "ui_accept")
        toggle();
    else
        return false;
    return true;
}

void PerkScreen::_input(engine::InputEvent& event) {
    engine::Control::_input(event);
    // An event the base class or an earlier receiver has handled is not acted on a second time.
    if (event.is_handled()) return;
    const std::string_view action = InterludeKit::ui_action(*this, event);
    // Marked as handled only when press() took the action, so other input stays available to the
    // rest of the scene.
    if (!action.empty() && press(action)) event.set_handled();
}
