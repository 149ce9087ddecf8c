/*
 * Shows a grid of civilians with freed ones in full colour and the rest tinted, above a line of
 * milestones and a plate detailing the selected one. _ready() loads the list, builds the controls
 * once, then selects the first entry. Pointer presses and key actions both end in select(), which
 * refreshes the texts from the save and then lays everything out, because the layout measures
 * those texts. The civilian list, the cells and the portraits share one index, and _selected is an
 * index into them. A change of canvas scale runs the layout again without touching the selection.
 */
#include "src/ui/meta/freed_screen.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/input_event.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/audio_director.hpp"
#include "services/save_service.hpp"
#include "src/ui/lib/interlude_ink.hpp"
#include "src/ui/lib/interlude_kit.hpp"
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

constexpr const char* UNKNOWN_NAME = "?";
constexpr const char* UNKNOWN_NAME_FA = "\u061F";  // the Arabic question mark

// Gives a zero size when no texture is set, so the layout can place an empty picture without a
// null check of its own.
Vector2 texture_size(const engine::TextureRect* rect) {
    const auto& texture = rect->texture();
    return texture ? texture->size() : Vector2();
}

std::string craft_text(const std::string& craft) {
    const std::string key = MetaFreedData::craft_label_key(craft);
    return key.empty() ? std::string() : UiKit::tr(key);
}

}  // namespace

FreedScreen::FreedScreen() : engine::Control("FreedScreen") { set_mouse_filter(engine::MouseFilter::IGNORE); }

// These four return an empty string until build() has made the labels.
std::string FreedScreen::count_text() const { return _count ? _count->text() : std::string(); }
std::string FreedScreen::milestone_text() const { return _milestones ? _milestones->text() : std::string(); }
std::string FreedScreen::name_text() const { return _name ? _name->text() : std::string(); }
std::string FreedScreen::story_key() const { return _story ? _story->key() : std::string(); }

// Joins one piece per milestone, with the separator only between pieces. Without a save service
// every milestone reads as pending.
std::string FreedScreen::milestone_line() {
    const SaveService* save = SaveService::instance();
    std::string line;
    for (const MetaFreedData::Milestone& m : MetaFreedData::milestones()) {
        const bool paid = save && save->milestone_paid(m.id);
        if (!line.empty()) line += MILESTONE_JOIN;
        line += engine::fill_template(UiKit::tr(paid ? "UI_FREED_MILESTONE_DONE" : "UI_FREED_MILESTONE_PENDING"),
                                      {std::to_string(m.count), std::to_string(m.darics)});
    }
    return line;
}

void FreedScreen::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_screen_music();
    UiQa::mute_joypad();
    if (MetaQa::wants_freed()) MetaQa::seed_freed();
    // Must come before build(), which makes one cell per entry and ties each cell to its index.
    // Replacing the list later without rebuilding the cells would break that match.
    _civilians = MetaFreedData::civilians();
    build();
    UiLayout::pin(this);
    // Registered after build() because lay_out() uses the labels and panels without null checks.
    UiLayout::follow(
        this, [this] { lay_out(); }, "freed_screen");
    // Gives the count, milestones and detail plate their first text. If the first civilian is
    // freed, this also marks them as viewed.
    select(0);
    UiQa::dump_repeatedly("freed_screen", this);
    UiQa::apply_wide(this);
}

void FreedScreen::build() {
    auto* backdrop = add_child(std::make_unique<engine::ColorRect>(UiInk::ENV_PREDAWN));
    backdrop->set_fill_screen(true);
    _title = UiText::label(this, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    UiText::key(_title, "UI_FREED_TITLE");
    _count = UiText::label(this, UiI18n::SIZE_BODY, UiInk::GOLD);

    for (size_t i = 0; i < _civilians.size(); ++i) {
        auto* cell = add_child(std::make_unique<engine::Control>("Cell"));
        // The index is captured by value, since the handler runs long after the loop has ended.
        cell->pressed.connect(this, [this, i](const engine::PointerPress& p) {
            if (p.button == 1 || p.touch) select(static_cast<int>(i));
        });
        engine::TextureRect* portrait = UiKit::picture(cell, "Portrait");
        portrait->set_texture(MetaIcons::civilian_texture(_civilians[i].craft));
        _cells.push_back(cell);
        _portraits.push_back(portrait);
    }
    // A single frame serves the whole grid: lay_out() moves it onto the selected cell. With no
    // civilians there is no cell to sit on, so it is hidden.
    _frame = UiKit::picture(this, "Frame");
    engine::Image frame = UiInk::new_image(static_cast<int>(CELL_W), static_cast<int>(CELL_H));
    UiInk::frame(frame, 0, 0, frame.width(), frame.height(), UiInk::GOLD_LIGHT);
    _frame->set_texture(UiInk::texture(std::move(frame)));
    _frame->set_visible(!_civilians.empty());

    _milestones = UiText::label(this, UiI18n::SIZE_BODY, UiInk::ASH_LIGHT);
    _milestones->set_horizontal_alignment(engine::HAlign::CENTER);
    _milestones->set_vertical_alignment(engine::VAlign::TOP);

    _detail = add_child(std::make_unique<engine::Panel>("Detail"));
    _detail->set_style(InterludeInk::card(true));
    _detail->set_mouse_filter(engine::MouseFilter::IGNORE);
    _detail_portrait = UiKit::picture(_detail, "Portrait");
    _name = UiText::label(_detail, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    _story = UiText::label(_detail, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    _story->set_autowrap(true);
    _story->set_vertical_alignment(engine::VAlign::TOP);
    _story->set_clip_text(true);  // a long story stays inside its plate

    _back = InterludeKit::back_button(
        this, [this] { go_back(); }, _back_label);
}

void FreedScreen::lay_out() {
    // Stored on every pass, so _process() lays out again only when the scale next differs.
    _laid_at_scale = canvas_scale();
    const Vector2 screen = UiLayout::size(this);
    const bool rtl = UiI18n::is_rtl();
    set_position({});
    set_size(screen);
    // d px from the left of a container `width` wide; from the right in Persian.
    const auto at = [rtl](float width, float d, float w) { return rtl ? width - d - w : d; };

    // The title is fitted to its own half of the row, leaving the other half to the count at the
    // opposite edge.
    UiText::fit_width(_title, screen.x / 2.0f - MARGIN);
    const float title_h = UiText::text_height(_title);
    _title->set_position({at(screen.x, MARGIN, _title->size().x), 2.0f});
    _title->set_size({_title->size().x, title_h});
    // The offset is measured from the left even though the count sits at the right. On a 400 px
    // screen with a margin of 10 and a count 50 wide it is 340; mirrored, 400 - 340 - 50 puts it
    // at 10.
    _count->set_position({at(screen.x, screen.x - MARGIN - _count->size().x, _count->size().x), 2.0f});
    _count->set_size({_count->size().x, title_h});

    const float grid_w = CELL_W * static_cast<float>(COLS);
    const float grid_x = std::round((screen.x - grid_w) / 2.0f);
    for (size_t i = 0; i < _cells.size(); ++i) {
        const int col = static_cast<int>(i) % COLS;
        const int row = static_cast<int>(i) / COLS;
        // Columns are mirrored inside the grid before its offset is added, so in Persian the first
        // civilian is at the top right. press() reverses its horizontal step to match.
        _cells[i]->set_rect({{at(grid_w, CELL_W * static_cast<float>(col), CELL_W) + grid_x,
                              GRID_TOP + CELL_H * static_cast<float>(row)},
                             {CELL_W, CELL_H}});
        const Vector2 size = texture_size(_portraits[i]) * ICON_SCALE;
        _portraits[i]->set_rect({{std::round((CELL_W - size.x) / 2.0f), std::round((CELL_H - size.y) / 2.0f)}, size});
    }
    // Indexing is in range because select() clamps _selected to the list.
    if (!_cells.empty()) _frame->set_rect(_cells[static_cast<size_t>(_selected)]->rect());
    // Division rounded up, so a partly filled last row counts: with 8 columns, 17 cells give (17 +
    // 7) / 8 = 3 rows, and no cells give 0.
    const int rows = (static_cast<int>(_cells.size()) + COLS - 1) / COLS;

    const float line_w = screen.x - 2.0f * MARGIN;
    const float line_y = GRID_TOP + CELL_H * static_cast<float>(rows) + MILESTONE_GAP;
    // On one line when up to two sizes smaller fits it, which leaves the story its room; else
    // wrapped at its own size. Measured at the window's scale (see _process).
    _milestones->set_autowrap(false);
    const int preferred = UiText::preferred_size(_milestones);
    UiText::fit_width(_milestones, line_w, preferred - MILESTONE_SHRINK);
    // Still too wide at the smallest size allowed, so the preferred size comes back and the text
    // wraps instead.
    if (UiText::width(_milestones) > line_w) {
        _milestones->set_font_size(static_cast<float>(preferred));
        _milestones->set_clip_text(false);
        _milestones->set_autowrap(true);
    }
    _milestones->set_position({MARGIN, line_y});
    // The width is set first because the height of wrapped text depends on it. The measured height
    // follows, and an empty line takes none, letting the plate move up.
    _milestones->set_size({line_w, 0.0f});
    const float line_h = _milestones->text().empty() ? 0.0f : UiText::text_height(_milestones);
    _milestones->set_size({line_w, line_h});

    // Placed before the detail plate, whose height is worked out from this button's top.
    _back->set_rect({{at(screen.x, MARGIN, BACK.x), screen.y - BACK_FOOT - BACK.y}, BACK});
    UiText::fit_centered(_back_label, BACK);

    const float detail_y = line_y + line_h + DETAIL_GAP;
    // The plate fills the space down to the button less a gap: with the button at 300, a gap of 6
    // and the plate starting at 200, it is 94 high. On a short screen the minimum height wins over
    // that gap.
    const float detail_h = std::max(DETAIL_MIN_H, _back->position().y - DETAIL_FOOT - detail_y);
    _detail->set_rect({{MARGIN, detail_y}, {line_w, detail_h}});
    const Vector2 portrait = texture_size(_detail_portrait);
    _detail_portrait->set_rect({{at(line_w, PORTRAIT_AT.x, portrait.x), PORTRAIT_AT.y}, portrait});
    // The text column lies beside the portrait in both directions. With a plate 300 wide, NAME_X
    // 60 and MARGIN 10 it is 230 wide, running from 60 to 290, or from 10 to 240 in Persian.
    const float text_w = line_w - NAME_X - MARGIN;
    UiText::fit_width(_name, text_w);
    const float name_h = UiText::text_height(_name);
    _name->set_position({at(line_w, NAME_X, _name->size().x), PORTRAIT_AT.y});
    _name->set_size({_name->size().x, name_h});
    _story->set_horizontal_alignment(rtl ? engine::HAlign::RIGHT : engine::HAlign::LEFT);
    const float story_y = PORTRAIT_AT.y + name_h + 2.0f;
    _story->set_rect(
        {{rtl ? MARGIN : NAME_X, story_y}, {text_w, std::max(0.0f, detail_h - story_y - InterludeInk::PAD)}});
}

// Without a save service, or for an index outside the list, the answer is false, so callers fall
// back to the silhouette.
bool FreedScreen::freed(int index) const {
    const SaveService* save = SaveService::instance();
    return save && index >= 0 && index < static_cast<int>(_civilians.size()) &&
        save->is_freed(_civilians[static_cast<size_t>(index)].id);
}

// The index is clamped, not wrapped: with 20 civilians and 8 columns, moving down from 15 asks for
// 23 and lands on 19. An empty list is handled apart, as clamp() needs an upper bound no lower
// than 0. The layout goes last because new texts change the sizes it measures.
void FreedScreen::select(int index) {
    _selected = _civilians.empty() ? 0 : std::clamp(index, 0, static_cast<int>(_civilians.size()) - 1);
    repaint();
    refresh_detail();
    lay_out();
}

// Reads the save afresh for every portrait, the count and the milestones, so a change in the save
// appears at the next selection.
void FreedScreen::repaint() {
    const SaveService* save = SaveService::instance();
    UiText::raw(_count,
                engine::fill_template(
                    "%s / %s", {std::to_string(save ? save->freed_count() : 0), std::to_string(_civilians.size())}));
    for (size_t i = 0; i < _portraits.size(); ++i)
        _portraits[i]->set_modulate(freed(static_cast<int>(i)) ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f}
                                                               : SILHOUETTE_TINT);
    UiText::raw(_milestones, milestone_line());
}

void FreedScreen::refresh_detail() {
    if (_civilians.empty()) {
        _detail_portrait->set_visible(false);
        UiText::raw(_name, "");
        UiText::key(_story, "");
        return;
    }
    const MetaFreedData::Civilian& civilian = _civilians[static_cast<size_t>(_selected)];
    // A civilian not yet freed still shows their craft and a tinted portrait, but the name becomes
    // a question mark and the story a fixed text.
    const bool is_freed = freed(_selected);
    _detail_portrait->set_texture(MetaIcons::civilian_texture(civilian.craft));
    _detail_portrait->set_modulate(is_freed ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : SILHOUETTE_TINT);
    const std::string name =
        is_freed ? UiKit::tr(civilian.name_key) : std::string(UiI18n::is_rtl() ? UNKNOWN_NAME_FA : UNKNOWN_NAME);
    UiText::raw(_name, engine::fill_template("%s \u2014 %s", {name, craft_text(civilian.craft)}));
    UiText::key(_story, is_freed ? civilian.bio_key : std::string("UI_FREED_UNKNOWN"));
    // is_freed is tested first and can only be true when a save service exists, which is what
    // makes the call through save valid. Each civilian is marked only if not already viewed.
    if (SaveService* save = SaveService::instance(); is_freed && !save->is_viewed(civilian.id))
        save->mark_viewed(civilian.id);
}

void FreedScreen::_process(double) {
    // Text is set at the window's own scale, where a wrapped line may break a word earlier
    // than on the canvas: once that scale is known (or changes), the lines are measured again.
    if (canvas_scale() != _laid_at_scale) lay_out();
}

void FreedScreen::go_back() {
    if (tree()) tree()->change_scene(MUSTER_SCENE);
}

// Returns whether the action belongs to this screen, even when the clamp leaves the selection
// where it was. In Persian, right lowers the index: from 3 it goes to 2, which is drawn one cell
// to the right. Rows are not mirrored, so up and down keep their sign.
bool FreedScreen::press(std::string_view action) {
    const int step = UiI18n::is_rtl() ? -1 : 1;
    if (action == "ui_right")
        select(_selected + step);
    else if (action == "ui_left")
        select(_selected - step);
    else if (action == "ui_down")
        select(_selected + COLS);
    else if (action == "ui_up")
        select(_selected - COLS);
    else if (action == "ui_cancel")
        go_back();
    else
        return false;
    return true;
}

// The base class goes first, and an event it has handled is left alone. Only an action that
// press() accepts is marked as handled; others stay open to further handlers.
void FreedScreen::_input(engine::InputEvent& event) {
    engine::Control::_input(event);
    if (event.is_handled()) return;
    const std::string_view action = InterludeKit::ui_action(*this, event);
    if (!action.empty() && press(action)) event.set_handled();
}
