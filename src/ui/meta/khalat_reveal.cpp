/*
 * Shows robes either as a run of timed cards or as a grid to pick from. _ready copies the pending
 * drop records, sets the mode from them and builds that mode's widgets alone, so the other mode's
 * pointers stay null and later methods branch on _mode before touching them. With cards, next_card
 * fills one and restarts its clocks, _process runs the clocks down and calls next_card again, and
 * a press cuts the wait short. With the grid, pointer and key input both end in focus and toggle;
 * toggle writes the save and the marks are then repainted from it. Both paths end in leave.
 */
#include "src/ui/meta/khalat_reveal.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/canvas_item.hpp"
#include "engine/core/input_event.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/input/input_events.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/audio_director.hpp"
#include "services/save_service.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/ui/lib/interlude_ink.hpp"
#include "src/ui/lib/interlude_kit.hpp"
#include "src/ui/interlude/interlude_scenes.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/meta/meta_icons.hpp"
#include "src/ui/meta/meta_qa.hpp"

using engine::Vector2;

namespace {

std::string rarity_key(const std::string& rarity) { return "UI_KHALAT_RARITY_" + UiKit::upper(rarity); }

// The disc sits at the middle of a 6 by 6 image, at (3, 3); its radius of 2.5 leaves half a pixel
// free on each side, so the edge is not cut.
engine::Image equipped_mark() {
    engine::Image image = UiInk::new_image(KhalatReveal::MARK_SIDE, KhalatReveal::MARK_SIDE);
    const float c = static_cast<float>(KhalatReveal::MARK_SIDE) / 2.0f;
    UiInk::disc(image, c, c, KhalatReveal::MARK_R, UiInk::GOLD_LIGHT);
    return image;
}

// Asks the save at each call and keeps no copy, so a repaint straight after toggle shows the new
// state. With no save service nothing counts as worn.
bool worn(const std::string& id) {
    const SaveService* save = SaveService::instance();
    if (!save) return false;
    const SaveService::Ids equipped = save->equipped_cosmetics();
    return std::find(equipped.begin(), equipped.end(), id) != equipped.end();
}

}  // namespace

double KhalatReveal::hold_for(std::string_view rarity) {
    if (rarity == Khalat::RARITY_HONORED) return 2.0;
    if (rarity == Khalat::RARITY_ROYAL) return 2.8;
    return 1.4;
}

// The screen itself lets the pointer through, as the grid's cells and Back take the presses;
// _ready changes this for the cards.
KhalatReveal::KhalatReveal() : engine::Control("KhalatReveal") { set_mouse_filter(engine::MouseFilter::IGNORE); }

std::string KhalatReveal::rarity_text() const { return _rarity ? _rarity->text() : std::string(); }
// A hidden line reads as empty, so on a duplicate's card this gives "" and conversion_text gives
// the text; on a new robe's card it is the other way round.
std::string KhalatReveal::name_key() const { return _name && _name->is_visible() ? _name->key() : std::string(); }
std::string KhalatReveal::conversion_text() const {
    return _conversion && _conversion->is_visible() ? _conversion->text() : std::string();
}
std::string KhalatReveal::count_text() const { return _count ? _count->text() : std::string(); }
bool KhalatReveal::kind_icon_shown() const { return _kind && _kind->is_visible(); }
// One axis is enough, since x and y are set to the same scale wherever the card is scaled.
float KhalatReveal::card_scale() const { return _pop ? _pop->scale().x : 1.0f; }
float KhalatReveal::card_opacity() const { return _card ? _card->modulate().a : 1.0f; }
// Does no range check: i must be from 0 to one less than the number of owned robes, which also
// rules out any call in reveal mode.
bool KhalatReveal::marked(int i) const { return _marks[static_cast<size_t>(i)]->is_visible(); }
bool KhalatReveal::empty_shown() const { return _empty && _empty->is_visible(); }
std::string KhalatReveal::focus_name_key() const { return _focus_name ? _focus_name->key() : std::string(); }
std::string KhalatReveal::focus_rarity_text() const { return _focus_rarity ? _focus_rarity->text() : std::string(); }

void KhalatReveal::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_screen_music();
    // Seeding comes before the pending records and the save are read below, so that whatever it
    // puts there is already seen when the mode is chosen and the grid is built.
    if (MetaQa::wants_khalat())
        MetaQa::seed_khalat();
    else if (MetaQa::wants_wardrobe())
        MetaQa::seed_wardrobe();
    // A copy, because leave empties the shared list while this screen still holds its cards.
    _cards = InterludeContext::pending_khalat;
    _mode = _cards.empty() ? Mode::BROWSE : Mode::REVEAL;
    if (_mode == Mode::REVEAL) set_mouse_filter(engine::MouseFilter::STOP);

    auto* backdrop = add_child(std::make_unique<engine::ColorRect>(UiInk::VOID));
    backdrop->set_fill_screen(true);
    _title = UiText::label(this, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    UiText::key(_title, "UI_KHALAT_TITLE");
    // The widgets must exist before lay_out is handed over as a callback below, since it uses the
    // chosen mode's pointers without checking them.
    if (_mode == Mode::REVEAL)
        build_reveal();
    else
        build_browse();
    UiLayout::pin(this);
    UiLayout::follow(
        this, [this] { lay_out(); }, "khalat_reveal");
    UiQa::dump_repeatedly("khalat_reveal", this);
    UiQa::apply_wide(this);
    // Moves _index from -1 to 0 and so shows the first card. The list is not empty here, or the
    // mode would be BROWSE.
    if (_mode == Mode::REVEAL) next_card();
}

// The entrance is split over two nodes: _pop carries the position and scale, the card inside it
// the opacity. The count and the hint hang on the screen instead, so they neither grow nor fade
// with each card. The gem and kind pictures set here are placeholders that next_card replaces.
void KhalatReveal::build_reveal() {
    _pop = add_child(std::make_unique<engine::Node2D>("CardPop"));
    _card = _pop->add_child(std::make_unique<engine::Panel>("Card"));
    _card->set_style(InterludeInk::card(true));
    _card->set_mouse_filter(engine::MouseFilter::IGNORE);
    _gem = UiKit::picture(_card, "Gem", MetaIcons::rarity_gem(Khalat::RARITY_CAMP, GEM_R), engine::StretchMode::SCALE,
                          GEM_SCALE);
    _kind = UiKit::picture(_card, "Kind", MetaIcons::cosmetic_kind_icon(""), engine::StretchMode::SCALE, KIND_SCALE);
    _rarity = UiText::label(_card, UiI18n::SIZE_BODY, UiInk::SAFFRON, true);
    _name = UiText::label(_card, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    _conversion = UiText::label(_card, UiI18n::SIZE_BODY, UiInk::ASH_LIGHT);
    _conversion->set_autowrap(true);
    _conversion->set_horizontal_alignment(engine::HAlign::CENTER);
    _count = UiText::label(this, UiI18n::SIZE_BODY, UiInk::ASH_LIGHT);
    _hint = UiText::label(this, UiI18n::SIZE_BODY, UiInk::LEATHER, true);
    UiText::key(_hint, "UI_TAP_SKIP");
}

// Walks the catalogue in its own order and keeps the robes the save has. _owned, _cells, _marks,
// _owned_names and _owned_rarities grow together, one entry per robe, so one index serves all
// five; a push left out of one would shift the rest. Without a save every item is skipped and the
// empty line shows.
void KhalatReveal::build_browse() {
    const SaveService* save = SaveService::instance();
    for (const engine::JsonValue& item : Khalat::items()) {
        const std::string id = InterludeKit::text_of(item, "id");
        if (id.empty() || !save || !save->has_cosmetic(id)) continue;
        // Taken before the push, so it equals this robe's index; the press handler captures it by
        // value.
        const int i = static_cast<int>(_owned.size());
        _owned.push_back(id);
        std::string rarity = InterludeKit::text_of(item, "rarity");
        if (rarity.empty()) rarity = Khalat::RARITY_CAMP;
        auto* cell = add_child(std::make_unique<engine::Panel>("Robe"));
        cell->set_style(InterludeInk::section(false));
        cell->pressed.connect(this, [this, i](const engine::PointerPress& p) {
            // Passes only button 1 or a touch.
            if (p.button != 1 && !p.touch) return;
            // Focus moves first, so the detail line that toggle repaints already belongs to the
            // pressed robe.
            focus(i);
            toggle(i);
        });
        UiKit::picture(cell, "Kind", MetaIcons::cosmetic_kind_icon(InterludeKit::text_of(item, "kind")))
            ->set_position(CELL_KIND_AT);
        UiKit::picture(cell, "Gem", MetaIcons::rarity_gem(rarity, CELL_GEM_R))->set_position(CELL_GEM_AT);
        engine::TextureRect* mark = UiKit::picture(cell, "Worn", equipped_mark());
        mark->set_position(CELL_MARK_AT);
        _cells.push_back(cell);
        _marks.push_back(mark);
        _owned_names.push_back(InterludeKit::text_of(item, "name_key"));
        _owned_rarities.push_back(rarity);
    }
    // The focus frame and the focused robe's name and rarity: the grid read from the keys.
    _frame = UiKit::picture(this, "Focus");
    engine::Image frame = UiInk::new_image(static_cast<int>(CELL), static_cast<int>(CELL));
    UiInk::frame(frame, 0, 0, frame.width(), frame.height(), UiInk::GOLD_LIGHT);
    _frame->set_texture(UiInk::texture(std::move(frame)));
    _focus_name = UiText::label(this, UiI18n::SIZE_HEAD, UiInk::GOLD_LIGHT, true);
    _focus_rarity = UiText::label(this, UiI18n::SIZE_BODY, UiInk::SAFFRON, true);
    // -1 stands for no robe to focus; the painting, layout and toggle code each test for it before
    // indexing.
    _focus = _owned.empty() ? -1 : 0;
    _empty = UiText::label(this, UiI18n::SIZE_BODY, UiInk::ASH_LIGHT);
    UiText::key(_empty, "UI_KHALAT_EMPTY");
    _empty->set_visible(_owned.empty());
    _back = InterludeKit::back_button(
        this, [this] { go_back(); }, _back_label);
    // Also fills the two focus lines, which lay_out needs filled to measure their width and
    // height.
    paint_marks();
}

void KhalatReveal::lay_out() {
    // Stored so that _process can tell when the scale has changed and lay out again.
    _laid_at_scale = canvas_scale();
    const Vector2 screen = UiLayout::size(this);
    set_position({});
    set_size(screen);
    UiText::fit_width(_title, screen.x - 2.0f * MARGIN);
    const float title_h = UiText::text_height(_title);
    _title->set_position({std::round((screen.x - _title->size().x) / 2.0f), std::round(TITLE_TOP - title_h / 2.0f)});
    _title->set_size({_title->size().x, title_h});

    if (_mode == Mode::REVEAL) {
        // The card goes first, as the count hangs under its bottom edge. Size and position are
        // those of the unscaled card, so the count stays still while the card pops in.
        lay_out_card();
        const Vector2 card = _card->size();
        const Vector2 at = _pop->position();
        _count->set_position({std::round((screen.x - _count->size().x) / 2.0f), at.y + card.y + COUNT_GAP});
        _count->set_size({_count->size().x, UiText::line_height()});
        UiText::fit_width(_hint, screen.x - 2.0f * MARGIN);
        const float hint_h = UiText::text_height(_hint);
        _hint->set_position({std::round((screen.x - _hint->size().x) / 2.0f), screen.y - HINT_ABOVE_FOOT - hint_h});
        _hint->set_size({_hint->size().x, hint_h});
        return;
    }

    const int n = static_cast<int>(_cells.size());
    // The width counts only the columns in use, so a short single row is centred too. On a screen
    // 320 wide, 4 robes take 136 px and start at x 92; 8 robes take 6 columns, 204 px, and start
    // at 58. There robe 7 falls in column 1 of row 1, at (92, 74).
    const float grid_w = CELL * static_cast<float>(std::min(n, BROWSE_COLS));
    const float grid_x = std::round((screen.x - grid_w) / 2.0f);
    for (int i = 0; i < n; ++i)
        _cells[static_cast<size_t>(i)]->set_rect({{grid_x + CELL * static_cast<float>(i % BROWSE_COLS),
                                                   GRID_TOP + CELL * static_cast<float>(i / BROWSE_COLS)},
                                                  {CELL, CELL}});
    _frame->set_visible(_focus >= 0);
    _focus_name->set_visible(_focus >= 0);
    _focus_rarity->set_visible(_focus >= 0);
    if (_focus >= 0) {
        _frame->set_rect(_cells[static_cast<size_t>(_focus)]->rect());
        // Division rounded up: 8 robes give (8 + 5) / 6 = 2 rows, so the name starts at 40 + 68 +
        // 8 = 116.
        const int rows = (n + BROWSE_COLS - 1) / BROWSE_COLS;
        float y = GRID_TOP + CELL * static_cast<float>(rows) + DETAIL_GAP;
        for (engine::Label* line : {_focus_name, _focus_rarity}) {
            UiText::fit_width(line, screen.x - 2.0f * MARGIN);
            const float h = UiText::text_height(line);
            line->set_position({std::round((screen.x - line->size().x) / 2.0f), y});
            line->set_size({line->size().x, h});
            y += h;
        }
    }
    const float empty_h = UiText::text_height(_empty);
    _empty->set_position({std::round((screen.x - _empty->size().x) / 2.0f),
                          std::round((screen.y - empty_h) / 2.0f - EMPTY_ABOVE_MIDDLE)});
    _empty->set_size({_empty->size().x, empty_h});
    const bool rtl = UiI18n::is_rtl();
    // Only Back changes sides for a right-to-left language: at a width of 320 its left edge is at
    // 252 instead of 8.
    _back->set_rect({{rtl ? screen.x - MARGIN - BACK.x : MARGIN, screen.y - BACK_FOOT - BACK.y}, BACK});
    UiText::fit_centered(_back_label, BACK);
}

// Stacks the parts downwards with y as the running bottom edge, and the card's height is wherever
// y ends. Visibility decides what takes up room, so next_card must set it before this runs.
void KhalatReveal::lay_out_card() {
    const Vector2 screen = UiLayout::size(this);
    const auto centre = [](engine::Control* element, float y) {
        element->set_position({std::round((CARD_W - element->size().x) / 2.0f), std::round(y)});
    };
    float y = GEM_TOP;
    centre(_gem, y);
    y += _gem->size().y;
    if (_kind->is_visible()) {
        y += KIND_GAP;
        centre(_kind, y);
        y += _kind->size().y;
    }
    y += RARITY_GAP;
    UiText::fit_width(_rarity, CARD_W - TEXT_INSET);
    centre(_rarity, y);
    _rarity->set_size({_rarity->size().x, UiText::line_height()});
    y += _rarity->size().y;
    if (_name->is_visible()) {
        UiText::fit_width(_name, CARD_W - TEXT_INSET);
        const float h = UiText::text_height(_name);
        centre(_name, y);
        _name->set_size({_name->size().x, h});
        y += h;
    } else {
        // Width first, with no height: the text wraps to this width, and its height can only be
        // measured after that.
        _conversion->set_size({CARD_W - TEXT_INSET, 0.0f});
        const float h = UiText::text_height(_conversion);
        _conversion->set_rect({{TEXT_INSET / 2.0f, y}, {CARD_W - TEXT_INSET, h}});
        y += h;
    }
    y += CARD_FOOT;
    _card->set_rect({{}, {CARD_W, y}});
    // Puts the card's middle 10 px above the screen's. A card 80 high on a 320 by 180 screen lands
    // at (75, 40) and covers 40 to 120, with its middle at 80.
    _pop->set_position(
        {std::round((screen.x - CARD_W) / 2.0f), std::round(screen.y / 2.0f - CARD_ABOVE_CENTRE - y / 2.0f)});
}

// The one way forward, used by _ready, the timer and a press alike. Past the last record it leaves
// the screen instead of filling a card.
void KhalatReveal::next_card() {
    if (_left) return;
    ++_index;
    if (_index >= static_cast<int>(_cards.size())) {
        leave();
        return;
    }
    const Khalat::DropRecord& card = _cards[static_cast<size_t>(_index)];
    const std::string rarity = card.rarity.empty() ? std::string(Khalat::RARITY_CAMP) : card.rarity;
    UiKit::set_picture(_gem, MetaIcons::rarity_gem(rarity, GEM_R), GEM_SCALE);
    UiText::raw(_count, engine::fill_template("%s / %s", {std::to_string(_index + 1), std::to_string(_cards.size())}));
    // A new robe shows its kind and name, a duplicate only the conversion to darics; lay_out_card
    // relies on exactly one of name and conversion being visible.
    _kind->set_visible(card.is_new);
    _name->set_visible(card.is_new);
    _conversion->set_visible(!card.is_new);
    if (card.is_new) {
        // The look of a new robe comes from its catalogue item, not from the record.
        const engine::JsonValue item = Khalat::item(card.drop_id);
        UiKit::set_picture(_kind, MetaIcons::cosmetic_kind_icon(InterludeKit::text_of(item, "kind")), KIND_SCALE);
        UiText::raw(_rarity,
                    engine::fill_template("%s \u00B7 %s", {UiKit::tr("UI_KHALAT_NEW"), UiKit::tr(rarity_key(rarity))}));
        UiText::key(_name, InterludeKit::text_of(item, "name_key"));
        UiText::raw(_conversion, "");
    } else {
        UiText::key(_rarity, rarity_key(rarity));
        UiText::key(_name, "");
        const std::string darics =
            engine::fill_template("%s %s", {std::to_string(card.darics), UiKit::tr("UI_DARIC_UNIT")});
        UiText::raw(_conversion, engine::fill_template(UiKit::tr("UI_KHALAT_DUPE"), {darics}));
    }
    // The clocks start afresh, so time overrun on the last card is not taken from this one.
    _hold = hold_for(rarity);
    _shown_for = 0.0;
    _pop_from = rarity == Khalat::RARITY_ROYAL ? POP_FROM_ROYAL : POP_FROM;
    // Start scale and zero opacity are set at once, not left to the next _process, so the new card
    // is not shown at the old one's full size.
    _pop->set_scale({_pop_from, _pop_from});
    _card->set_modulate({1.0f, 1.0f, 1.0f, 0.0f});
    // Last, because the texts and visibility set above decide the card's height and with it the
    // count's place.
    lay_out();
}

// Repaints every mark from the save, and the focus line too, since that also says whether its robe
// is worn.
void KhalatReveal::paint_marks() {
    for (size_t i = 0; i < _owned.size(); ++i) _marks[i]->set_visible(worn(_owned[i]));
    paint_focus();
}

void KhalatReveal::paint_focus() {
    if (_focus < 0) return;
    const size_t i = static_cast<size_t>(_focus);
    UiText::key(_focus_name, _owned_names[i]);
    std::string rarity = UiKit::tr(rarity_key(_owned_rarities[i]));
    if (worn(_owned[i])) rarity = engine::fill_template("%s \u00B7 %s", {rarity, UiKit::tr("UI_EQUIPPED")});
    UiText::raw(_focus_rarity, rarity);
}

// Out-of-range cells are clamped, which is what stops left and right at the ends: with 8 robes, 8
// becomes 7 and -1 becomes 0. Within the grid they run on across rows, from 5 to 6. The text is
// painted before the layout that measures it.
void KhalatReveal::focus(int i) {
    if (_owned.empty()) return;
    _focus = std::clamp(i, 0, static_cast<int>(_owned.size()) - 1);
    paint_focus();
    lay_out();
}

// With 8 robes, 1 goes to 7 directly below; 4 has nothing below and goes to the last robe, 7; 6 is
// already on the last row and stays. With no robes, -1 comes back as -1.
int KhalatReveal::row_below(int i) const {
    const int count = static_cast<int>(_owned.size());
    if (i + BROWSE_COLS < count) return i + BROWSE_COLS;
    // A shorter last row below: its last robe; on the last row itself, stay put.
    return i / BROWSE_COLS < (count - 1) / BROWSE_COLS ? count - 1 : i;
}

// Edits a copy of the equipped list and stores it whole; wearing one robe takes no other off here.
// The range check also covers accept pressed with no robe, when the focus is -1.
void KhalatReveal::toggle(int i) {
    SaveService* save = SaveService::instance();
    if (!save || i < 0 || i >= static_cast<int>(_owned.size())) return;
    const std::string& id = _owned[static_cast<size_t>(i)];
    SaveService::Ids equipped = save->equipped_cosmetics();
    const auto it = std::find(equipped.begin(), equipped.end(), id);
    if (it != equipped.end())
        equipped.erase(it);
    else
        equipped.push_back(id);
    save->set_equipped_cosmetics(equipped);
    paint_marks();
}

// Does nothing while cards are shown: that mode ends only by running through them.
void KhalatReveal::go_back() {
    if (_mode == Mode::BROWSE) leave();
}

// _left lets the scene change be asked for once, though the timer and a press may both get here.
// The pending records are emptied before the change, or the next opening of this screen would show
// the same cards again.
void KhalatReveal::leave() {
    if (_left || !tree()) return;
    _left = true;
    InterludeContext::pending_khalat.clear();
    if (_mode == Mode::REVEAL)
        InterludeScenes::leave_to_map(*tree());
    else
        tree()->change_scene(MUSTER_SCENE);
}

void KhalatReveal::_process(double delta) {
    // Wrapped text is measured at the window's scale: again once that scale is known or changes.
    if (canvas_scale() != _laid_at_scale) lay_out();
    if (_mode != Mode::REVEAL || _left) return;
    _shown_for += delta;
    _card->set_modulate({1.0f, 1.0f, 1.0f, static_cast<float>(std::min(1.0, _shown_for / FADE_IN))});
    // Back easing overshoots at both ends, so the scale dips a little under its start and passes 1
    // before settling. Halfway, at 0.11 s, t is 0.5: a common card stands at 0.85 + 0.15 * 0.5 =
    // 0.925, a royal one at 0.85.
    const float t = engine::ease_value(static_cast<float>(std::min(1.0, _shown_for / POP_IN)), engine::Trans::BACK,
                                       engine::Ease::IN_OUT);
    const float scale = _pop_from + (1.0f - _pop_from) * t;
    _pop->set_scale({scale, scale});
    _hold -= delta;
    if (_hold <= 0.0) next_card();
}

// A known action returns true even when the focus cannot move, so at the grid's edge the event
// still counts as taken.
bool KhalatReveal::press(std::string_view action) {
    // The grid is never mirrored, so neither are the directions.
    if (action == "ui_right")
        focus(_focus + 1);
    else if (action == "ui_left")
        focus(_focus - 1);
    else if (action == "ui_down")
        focus(row_below(_focus));
    else if (action == "ui_up")
        focus(_focus >= BROWSE_COLS ? _focus - BROWSE_COLS : _focus);  // the top row stays put
    else if (action == "ui_accept")
        toggle(_focus);
    else if (action == "ui_cancel")
        go_back();
    else
        return false;
    return true;
}

void KhalatReveal::_input(engine::InputEvent& event) {
    if (_mode == Mode::BROWSE) {
        // The base class goes first; an event it has handled is not read a second time as an
        // action.
        engine::Control::_input(event);
        if (event.is_handled()) return;
        const std::string_view action = InterludeKit::ui_action(*this, event);
        if (!action.empty() && press(action)) event.set_handled();
        return;
    }
    // With cards on show the base handling is skipped and any press counts. Releases, motion and
    // other mouse buttons leave this false and pass on unhandled.
    bool press = false;
    if (auto* mb = dynamic_cast<engine::InputEventMouseButton*>(&event))
        press = mb->pressed && mb->button == engine::MouseButton::LEFT;
    else if (auto* touch = dynamic_cast<engine::InputEventTouch*>(&event))
        press = touch->pressed;
    else if (auto* key = dynamic_cast<engine::InputEventKey*>(&event))
        press = key->pressed;  // repeats too
    else if (auto* pad = dynamic_cast<engine::InputEventPadButton*>(&event))
        press = pad->pressed;
    if (!press || _left) return;
    event.set_handled();
    next_card();
}
