/*
 * Runs a ten-slot upgrade tree for one of two heroes. _ready builds the widgets once, then
 * show_hero, select and buy_step change the hero, the selected slot or the armed flag and have the
 * slots and the detail plate redrawn from them. A slot's state is not stored: slot_state works it
 * out again from the save and the Economy calls whenever it is needed. refresh_detail ends in
 * lay_out, because new texts have new sizes, and lay_out also rewrites the purse. Pointer presses
 * come through the widgets' signals and other input through _input and press, and both end in the
 * same methods.
 */
#include "src/ui/meta/tree_screen.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "engine/core/input_event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/audio_director.hpp"
#include "services/game_state.hpp"
#include "services/save_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/meta/economy.hpp"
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

using engine::Image;
using engine::Vector2;

namespace {

constexpr float MARGIN = 8.0f;            // px, the screen's edge
constexpr float TITLE_H = 18.0f;          // px, the first header line
constexpr float SECOND_Y = 22.0f;         // px, the second header line's top
constexpr float BODY_Y = 42.0f;           // px, below the tabs
constexpr float BODY_FOOT = 28.0f;        // px above the bottom
constexpr float FRAME_GROW = 4.0f;        // px, the graph plate beyond the graph on each side
constexpr float NUMBER_DROP = 9.0f;       // px, a slot number's top below the slot centre
constexpr float NUMBER_CLEARANCE = 1.0f;  // px, the lines stop this far from a number's box
constexpr float RING_GAP = 3.0f;          // px, the selection ring outside the badge
constexpr float DASH = 3.0f;              // px
constexpr float ARROW_SHORT = 9.0f;       // px, the arrow's tip before the slot centre
// px, from the arrow's tip back along the line to the level of the barbs' ends
constexpr float ARROW_BACK = 4.0f;
// px, how far each barb's end stands off the line
constexpr float ARROW_SIDE = 2.5f;

// A record with no "prereq" array gives an empty list, so slot_state never finds such a node
// locked by a prerequisite. Entries that are not strings are skipped.
std::vector<std::string> prereqs_of(const engine::JsonValue& record) {
    std::vector<std::string> out;
    if (record.is_object() && record.contains("prereq") && record["prereq"].is_array())
        for (const engine::JsonValue& id : record["prereq"])
            if (id.is_string()) out.push_back(id.get<std::string>());
    return out;
}

// The slot a prerequisite id names: the whole number after its first character ("G3" -> 3);
// 0 when there is none or it is out of the tree.
int slot_of(const std::string& id) {
    // A lone prefix has no digits to read.
    if (id.size() < 2) return 0;
    int n = 0;
    for (size_t i = 1; i < id.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(id[i]))) return 0;
        n = n * 10 + (id[i] - '0');
        // Stopping as soon as the number passes SLOTS also keeps a long run of digits from
        // overflowing the int: "G10" gives 10, while "G11" and "G999999999999" give 0.
        if (n > TreeScreen::SLOTS) return 0;
    }
    return n;
}

// A hero missing from TREE_PREFIX gets the first entry's prefix, so node_in still forms an id.
std::string prefix_of(std::string_view hero) {
    for (const auto& [id, prefix] : Economy::TREE_PREFIX)
        if (id == hero) return std::string(prefix);
    return std::string(Economy::TREE_PREFIX[0].second);
}

// With no save service nothing counts as owned, and the tree is drawn as if no node had been
// bought.
bool owns(const std::string& hero, const std::string& node) {
    const SaveService* save = SaveService::instance();
    return save && save->has_tree_node(hero, node);
}

// `image` in `rect` at its own size, centred on `centre` (rounded).
void centre_picture(engine::TextureRect* rect, Image image, Vector2 centre) {
    // The picture goes in first because the rect's size, read next, is what the centring is worked
    // out from.
    UiKit::set_picture(rect, std::move(image));
    const Vector2 size = rect->size();
    rect->set_position({std::round(centre.x - size.x / 2.0f), std::round(centre.y - size.y / 2.0f)});
}

// A dashed or solid 1 px line, then an open arrowhead short of `to`.
void prerequisite_line(Image& image, Vector2 from, Vector2 to, bool solid, engine::Color colour) {
    const Vector2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Two equal points have no direction, and the division below would be by zero.
    if (length <= 0.0f) return;
    const Vector2 dir = d / length;
    if (solid) {
        UiInk::line(image, from, to, colour);
    } else {
        // The pattern repeats each 6 px: dashes run from 0 to 2, 6 to 8, 12 to 14 and so on along
        // the line. The min cuts the last one off at the end point.
        for (float t = 0.0f; t < length; t += 2.0f * DASH)
            UiInk::line(image, from + dir * t, from + dir * std::min(t + DASH - 1.0f, length), colour);
    }
    // The tip lies 9 px before `to`, so the badge centred there does not hide it. The barbs end 4
    // px further back, 13 px before `to`, and 2.5 px to either side; (-y, x) is the direction
    // turned by a quarter.
    const Vector2 tip = to - dir * ARROW_SHORT;
    const Vector2 back = tip - dir * ARROW_BACK;
    const Vector2 side(-dir.y * ARROW_SIDE, dir.x * ARROW_SIDE);
    UiInk::line(image, tip, back + side, colour);
    UiInk::line(image, tip, back - side, colour);
}

// Makes the pixels of `box` (rounded outward) transparent.
void clear_box(Image& image, engine::Rect2 box) {
    // Floor and ceil widen the box to whole pixels, and the far edges are exclusive: x 10.5 with
    // width 5 clears columns 10 to 15. The loops clamp to the image, so a box partly or wholly
    // outside it is harmless.
    const int x0 = static_cast<int>(std::floor(box.position.x)), y0 = static_cast<int>(std::floor(box.position.y));
    const int x1 = static_cast<int>(std::ceil(box.position.x + box.size.x));
    const int y1 = static_cast<int>(std::ceil(box.position.y + box.size.y));
    for (int y = std::max(y0, 0); y < std::min(y1, image.height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x) image.set_rgba8(x, y, 0);
}

// The side is odd, which puts the centre in the middle of a pixel and keeps the ring symmetric:
// radius 10 gives a side of 23 and a centre of 11.5. The extra 3 px leave room for the stroke.
Image selection_ring(float radius) {
    const int side = 2 * static_cast<int>(std::ceil(radius)) + 3;
    Image image = UiInk::new_image(side, side);
    const float c = static_cast<float>(side) / 2.0f;
    UiInk::ring(image, c, c, radius, 1.0f, UiInk::GOLD_LIGHT);
    return image;
}

}  // namespace

// repaint_slots passes these names to MetaIcons::node_badge to pick the picture, so a changed
// spelling here must be matched there.
std::string_view TreeScreen::state_name(SlotState state) {
    switch (state) {
        case SlotState::OWNED:
            return "owned";
        case SlotState::LOCKED_PREREQ:
            return "locked_prereq";
        case SlotState::LOCKED_TIER:
            return "locked_tier";
        case SlotState::AFFORDABLE:
            return "affordable";
        case SlotState::OPEN:
            return "open";
    }
    // Reached only by a value outside the enum; it keeps the function from ending without a
    // return.
    return "open";
}

TreeScreen::TreeScreen() : engine::Control("TreeScreen") { set_mouse_filter(engine::MouseFilter::IGNORE); }

// Slots 1 to 4, 5 to 7, 8 to 9 and 10 form the four rows. Slot 6 is the second of its row: x = 14
// + 1.5 * 38 = 71 and y = 12 + 55 = 67. A number outside 1 to 9 keeps the starting values and
// lands on the capstone, at (71, 177).
Vector2 TreeScreen::slot_centre(int slot) {
    float units = CAPSTONE_X;
    int row = 3;
    if (slot >= 1 && slot <= 4)
        units = TIER1_X[static_cast<size_t>(slot - 1)], row = 0;
    else if (slot >= 5 && slot <= 7)
        units = TIER2_X[static_cast<size_t>(slot - 5)], row = 1;
    else if (slot >= 8 && slot <= 9)
        units = TIER3_X[static_cast<size_t>(slot - 8)], row = 2;
    return GRAPH_PAD + Vector2(units * COL_UNIT, ROW_Y[static_cast<size_t>(row)]);
}

// slot_of reads the slot back by skipping one character, so the two agree only while the prefixes
// are one character long.
std::string TreeScreen::node_in(int slot) const { return prefix_of(_hero) + std::to_string(slot); }

// The order of the tests decides which reason is shown. A slot that lacks a prerequisite and is
// also behind its tier gate reports the prerequisite; the gate is named once the prerequisites are
// owned. OPEN is what remains when neither holds it back but Economy::can_buy still refuses.
TreeScreen::SlotState TreeScreen::slot_state(int slot) const {
    const std::string id = node_in(slot);
    if (owns(_hero, id)) return SlotState::OWNED;
    const engine::JsonValue record = Economy::upgrade_node(id);
    for (const std::string& pre : prereqs_of(record))
        if (!owns(_hero, pre)) return SlotState::LOCKED_PREREQ;
    if (!Economy::tier_gate_open(id)) return SlotState::LOCKED_TIER;
    if (Economy::can_buy(_hero, id)) return SlotState::AFFORDABLE;
    return SlotState::OPEN;
}

// The widget pointers are null until _ready has run build, so these getters answer with an empty
// string or false before then.
std::string TreeScreen::name_key() const { return _name ? _name->key() : std::string(); }
std::string TreeScreen::state_text() const { return _state ? _state->text() : std::string(); }
std::string TreeScreen::cost_text() const { return _cost && _cost->is_visible() ? _cost->text() : std::string(); }
bool TreeScreen::buy_shown() const { return _buy && _buy->is_visible(); }
std::string TreeScreen::buy_key() const { return _buy_label ? _buy_label->key() : std::string(); }
std::string TreeScreen::purse_text() const { return _purse ? _purse->text() : std::string(); }

void TreeScreen::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_screen_music();
    UiQa::mute_joypad();
    CampaignData::load_graph();
    if (MetaQa::wants_tree()) MetaQa::seed_tree();
    const GameState* state = GameState::instance();
    const std::string front = state ? state->current_hero() : std::string();
    // With no game state, or with a current hero who has no tree here, the screen opens on the
    // first hero.
    _hero = std::find(HEROES.begin(), HEROES.end(), front) != HEROES.end() ? front : std::string(HEROES[0]);
    // build has to come before the layout callback and show_hero, since both write to widgets
    // through pointers it sets.
    build();
    UiLayout::pin(this);
    UiLayout::follow(
        this, [this] { lay_out(); }, "tree_screen");
    show_hero(_hero);
    UiQa::dump_repeatedly("tree_screen", this);
    UiQa::apply_wide(this);
}

void TreeScreen::build() {
    auto* backdrop = add_child(std::make_unique<engine::ColorRect>(UiInk::ENV_PREDAWN));
    backdrop->set_fill_screen(true);
    _title = UiText::label(this, UiI18n::SIZE_HEAD, UiInk::GOLD_LIGHT, true);
    _purse = UiText::label(this, UiI18n::SIZE_BODY, UiInk::GOLD);
    for (size_t i = 0; i < _tabs.size(); ++i) {
        _tabs[i] = UiKit::panel(this, "Tab", InterludeInk::button(false));
        _tab_labels[i] = UiText::label(_tabs[i], UiI18n::SIZE_BODY, UiInk::PARCHMENT);
        UiText::key(_tab_labels[i], "UI_HERO_" + UiKit::upper(HEROES[i]));
        // `i` is captured by value: the handler runs long after the loop variable is gone. The
        // same holds for `n` in the slot handlers below.
        _tabs[i]->pressed.connect(this, [this, i](const engine::PointerPress& p) {
            if (p.button == 1 || p.touch) show_hero(std::string(HEROES[i]));
        });
    }

    _graph_frame = UiKit::panel(this, "GraphFrame", InterludeInk::section(false));
    _graph_frame->set_mouse_filter(engine::MouseFilter::IGNORE);
    // Slot centres, number labels and the line image all use this control's coordinates, which
    // lets repaint_slots cut the numbers' boxes straight out of the image.
    _graph = _graph_frame->add_child(std::make_unique<engine::Control>("Graph"));
    _graph->set_mouse_filter(engine::MouseFilter::IGNORE);
    _silhouette = UiKit::picture(_graph, "Silhouette");
    _silhouette->set_modulate({1.0f, 1.0f, 1.0f, SILHOUETTE_OPACITY});
    _lines = UiKit::picture(_graph, "Lines");
    for (int n = 1; n <= SLOTS; ++n) {
        auto* zone = _graph->add_child(std::make_unique<engine::Control>("Slot"));
        zone->pressed.connect(this, [this, n](const engine::PointerPress& p) {
            if (p.button == 1 || p.touch) select(n);
        });
        // Slots count from 1 and the arrays from 0, here and in the header's accessors.
        _zones[static_cast<size_t>(n - 1)] = zone;
        _badges[static_cast<size_t>(n - 1)] = UiKit::picture(_graph, "Badge");
        _numbers[static_cast<size_t>(n - 1)] = UiText::label(_graph, UiI18n::SIZE_BODY, UiInk::ASH_LIGHT);
    }
    _ring = UiKit::picture(_graph, "Ring");

    _detail = UiKit::panel(this, "Detail", InterludeInk::card(true));
    _detail->set_mouse_filter(engine::MouseFilter::IGNORE);
    _name = UiText::label(_detail, UiI18n::SIZE_HEAD, UiInk::GOLD_LIGHT, true);
    _desc = UiText::label(_detail, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    _desc->set_autowrap(true);
    _desc->set_vertical_alignment(engine::VAlign::TOP);
    _state = UiText::label(_detail, UiI18n::SIZE_BODY, UiInk::ASH_LIGHT);
    _state->set_autowrap(true);
    _cost = UiText::label(_detail, UiI18n::SIZE_BODY, UiInk::GOLD);
    _buy = UiKit::panel(_detail, "Buy", InterludeInk::button_primary(false));
    _buy_label = UiText::label(_buy, UiI18n::SIZE_BODY, UiInk::GOLD_LIGHT);
    // The button is wired once and stays wired; whether a press does anything is decided in
    // buy_step.
    _buy->pressed.connect(this, [this](const engine::PointerPress& p) {
        if (p.button == 1 || p.touch) buy_step();
    });

    _back = UiKit::panel(this, "Back", InterludeInk::button(false));
    _back_label = UiText::label(_back, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    UiText::key(_back_label, "UI_BACK");
    _back->pressed.connect(this, [this](const engine::PointerPress& p) {
        if (p.button == 1 || p.touch) go_back();
    });
}

// Places everything except the contents of the graph, which repaint_slots positions. It runs on
// layout changes and at the end of each refresh_detail, so it must not call refresh_detail itself.
void TreeScreen::lay_out() {
    const Vector2 screen = UiLayout::size(this);
    const bool rtl = UiI18n::is_rtl();
    set_position({});
    set_size(screen);
    // d px from the left of the screen; from the right in Persian.
    const auto at = [&](float d, float w) { return rtl ? screen.x - d - w : d; };

    // Fitting comes before the position, which depends on the fitted width when the layout is
    // mirrored.
    UiText::fit_width(_title, screen.x / 2.0f - MARGIN);
    _title->set_position({at(MARGIN, _title->size().x), 2.0f});
    _title->set_size({_title->size().x, TITLE_H});
    const SaveService* save = SaveService::instance();
    // The balances are read again on each layout, and that is how the purse follows a purchase:
    // buy_step refreshes the detail, which lays out. Without a save service both read 0.
    UiText::raw(_purse,
                engine::fill_template("%s %s  %s %s",
                                      {std::to_string(save ? save->daric_balance() : 0), UiKit::tr("UI_DARIC_UNIT"),
                                       std::to_string(save ? save->pages() : 0), UiKit::tr("UI_PAGES_UNIT")}));
    _purse->set_position({at(screen.x - MARGIN - _purse->size().x, _purse->size().x), SECOND_Y});
    _purse->set_size({_purse->size().x, TAB.y});
    // Two tabs and their gap take 2 * 70 + 4 = 144 px, so on a 400 px screen the first starts at
    // 128 and the second at 202.
    const float tabs_x = std::round((screen.x - 2.0f * TAB.x - TAB_GAP) / 2.0f);
    for (size_t i = 0; i < _tabs.size(); ++i) {
        // The tabs swap places in Persian: arda's stands on the left.
        _tabs[i]->set_rect({{at(tabs_x + static_cast<float>(i) * (TAB.x + TAB_GAP), TAB.x), SECOND_Y}, TAB});
        UiText::fit_centered(_tab_labels[i], TAB);
    }

    // Never shorter than the framed graph, 205 + 2 * 4 = 213 px, even when the window leaves less
    // room.
    const float body_h = std::max(screen.y - BODY_FOOT - BODY_Y, static_cast<float>(GRAPH_SIZE.y) + 2.0f * FRAME_GROW);
    // The graph column is the design canvas's half; a wider window widens the detail plate
    // beside it rather than the gap between the two.
    const float half = UiLayout::BASE.x / 2.0f;
    const Vector2 graph(static_cast<float>(GRAPH_SIZE.x), static_cast<float>(GRAPH_SIZE.y));
    const Vector2 frame = graph + Vector2(2.0f * FRAME_GROW, 2.0f * FRAME_GROW);
    _graph_frame->set_rect({{at(std::round((half - frame.x) / 2.0f), frame.x), BODY_Y}, frame});
    _graph->set_rect({{FRAME_GROW, FRAME_GROW}, graph});  // the tree itself is never mirrored

    const float detail_w = screen.x - half - 2.0f * MARGIN;
    float y = InterludeInk::PAD;
    const float inner = detail_w - 2.0f * InterludeInk::PAD;
    // Stacks a label under the previous one and moves `y` down by its height plus 2 px, so the
    // order of the calls below is the order on the plate.
    const auto line_at = [&](engine::Label* label, float w, float h) {
        label->set_position({rtl ? detail_w - InterludeInk::PAD - w : InterludeInk::PAD, y});
        label->set_size({w, h});
        y += h + 2.0f;
    };
    UiText::fit_width(_name, inner);
    line_at(_name, _name->size().x, UiText::text_height(_name));
    _desc->set_horizontal_alignment(rtl ? engine::HAlign::RIGHT : engine::HAlign::LEFT);
    // The description keeps three lines and the state two, whatever their text, and the cost keeps
    // its line while hidden. Buy therefore does not jump when another slot is selected, as long as
    // the name's height is the same.
    line_at(_desc, inner, 3.0f * UiText::line_height());
    _state->set_horizontal_alignment(rtl ? engine::HAlign::RIGHT : engine::HAlign::LEFT);
    line_at(_state, inner, 2.0f * UiText::line_height());
    line_at(_cost, _cost->size().x, UiText::line_height());
    // Buy stands at the far end of the reading direction: right, or left when mirrored.
    _buy->set_rect({{rtl ? InterludeInk::PAD : detail_w - InterludeInk::PAD - BUY.x, y}, BUY});
    UiText::fit_centered(_buy_label, BUY);
    y += BUY.y + InterludeInk::PAD;
    // `y` now holds the height the contents need, so the plate grows past the body area rather
    // than cutting them off.
    const float detail_h = std::max(screen.y - BODY_FOOT - BODY_Y, y);
    _detail->set_rect({{at(half + MARGIN, detail_w), BODY_Y}, {detail_w, detail_h}});

    const float body_foot = BODY_Y + std::max(body_h, detail_h);
    // Back goes 6 px below the taller plate but is held inside the screen. At a height of 300 with
    // a body of 230, the plates end at 272 and Back starts at 278, under the limit of 300 - 16 =
    // 284.
    _back->set_rect({{at(screen.x - MARGIN - BACK.x, BACK.x), std::min(body_foot + 6.0f, screen.y - BACK.y)}, BACK});
    UiText::fit_centered(_back_label, BACK);
}

// An unknown hero falls back to the first one. The selection returns to slot 1 and the purchase is
// disarmed, so a first press on one hero's node can't be confirmed on the other's.
void TreeScreen::show_hero(const std::string& hero) {
    _hero = std::find(HEROES.begin(), HEROES.end(), hero) != HEROES.end() ? hero : std::string(HEROES[0]);
    _selected = 1;
    _armed = false;
    UiText::key(_title, engine::strfmt("UI_TREE_NAME_%s", UiKit::upper(_hero)));
    const bool first = _hero == HEROES[0];
    _silhouette->set_texture(UiInk::texture(first ? MetaIcons::quiver_silhouette(GRAPH_SIZE)
                                                  : MetaIcons::blade_rack_silhouette(GRAPH_SIZE)));
    _silhouette->set_rect({{}, {static_cast<float>(GRAPH_SIZE.x), static_cast<float>(GRAPH_SIZE.y)}});
    for (size_t i = 0; i < _tabs.size(); ++i) {
        const bool shown = HEROES[i] == _hero;
        _tabs[i]->set_style(shown ? InterludeInk::button_primary(true) : InterludeInk::button(false));
        UiText::tint(_tab_labels[i], shown ? UiInk::GOLD_LIGHT : UiInk::PARCHMENT);
    }
    repaint_slots();
    refresh_detail();
}

// Redraws the badges, numbers, lines and ring for the current hero and selection. It must run
// after a purchase too, since one new node can change the state of others and turn dashed lines
// solid.
void TreeScreen::repaint_slots() {
    for (int n = 1; n <= SLOTS; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        const Vector2 centre = slot_centre(n);
        centre_picture(_badges[i], MetaIcons::node_badge(state_name(slot_state(n)), n == SLOTS), centre);
        _zones[i]->set_rect({centre - Vector2(ZONE / 2.0f, ZONE / 2.0f), {ZONE, ZONE}});
        UiText::raw(_numbers[i], std::to_string(n));
        UiText::tint(_numbers[i], n == _selected ? UiInk::GOLD_LIGHT : UiInk::ASH_LIGHT);
        // The number must have its text before it is centred, and its final box before the lines
        // are cut around it further down.
        _numbers[i]->set_position({std::round(centre.x - _numbers[i]->size().x / 2.0f), centre.y + NUMBER_DROP});
        _numbers[i]->set_size({_numbers[i]->size().x, UiText::line_height()});
    }
    Image lines = UiInk::new_image(GRAPH_SIZE.x, GRAPH_SIZE.y);
    for (int n = 1; n <= SLOTS; ++n)
        for (const std::string& pre : prereqs_of(Economy::upgrade_node(node_in(n)))) {
            const int from = slot_of(pre);
            // An id that names no slot of this tree has no point to start from, so no line is
            // drawn; slot_state still counts it as a prerequisite.
            if (from < 1) continue;
            // The line's look depends on the node it starts from: solid gold once that is owned,
            // dashed ash until then.
            const bool owned = owns(_hero, pre);
            prerequisite_line(lines, slot_centre(from), slot_centre(n), owned, owned ? UiInk::GOLD : UiInk::ASH);
        }
    // A line leaving a slot downward runs where the slot's number stands: it stops short of
    // every number (and goes on past it), so no number is struck through.
    for (const engine::Label* number : _numbers)
        clear_box(lines,
                  {number->position() - Vector2(NUMBER_CLEARANCE, NUMBER_CLEARANCE),
                   number->size() + Vector2(2.0f * NUMBER_CLEARANCE, 2.0f * NUMBER_CLEARANCE)});
    _lines->set_texture(UiInk::texture(std::move(lines)));
    _lines->set_rect({{}, {static_cast<float>(GRAPH_SIZE.x), static_cast<float>(GRAPH_SIZE.y)}});
    // The capstone's badge has its own radius, so the ring is made anew for the selected slot.
    const float badge_r = static_cast<float>(_selected == SLOTS ? MetaIcons::CAPSTONE_R : MetaIcons::NODE_R);
    centre_picture(_ring, selection_ring(badge_r + RING_GAP), slot_centre(_selected));
}

void TreeScreen::refresh_detail() {
    const std::string id = node_in(_selected);
    const engine::JsonValue record = Economy::upgrade_node(id);
    const SlotState state = slot_state(_selected);
    UiText::key(_name, InterludeKit::text_of(record, "name_key"));
    UiText::key(_desc, InterludeKit::text_of(record, "desc_key"));
    // Stays empty for AFFORDABLE and OPEN, where the price and the Buy button tell the rest.
    std::string line;
    engine::Color colour = UiInk::ASH_LIGHT;
    if (state == SlotState::OWNED) {
        line = UiKit::tr("UI_OWNED");
        colour = UiInk::GOLD;
    } else if (state == SlotState::LOCKED_PREREQ) {
        std::string missing;
        // Lists just the prerequisites not yet owned, by translated name: two missing nodes read
        // "first, second".
        for (const std::string& pre : prereqs_of(record))
            if (!owns(_hero, pre))
                missing += (missing.empty() ? "" : ", ") +
                    UiKit::tr(InterludeKit::text_of(Economy::upgrade_node(pre), "name_key"));
        line = engine::fill_template(UiKit::tr("UI_TREE_LOCKED_PREREQ"), {missing});
    } else if (state == SlotState::LOCKED_TIER) {
        // Only "act1_boss" has its own text; any other gate value shows the act 3 one.
        line = UiKit::tr(InterludeKit::text_of(record, "tier_gate") == "act1_boss" ? "UI_TREE_LOCKED_TIER_ACT1"
                                                                                   : "UI_TREE_LOCKED_TIER_ACT3");
    }
    _state->set_text(line);
    UiText::tint(_state, colour);
    const Economy::Price price = Economy::price_of(id);
    std::string cost = engine::fill_template("%s %s", {std::to_string(price.darics), UiKit::tr("UI_DARIC_UNIT")});
    // A node without a price in pages shows darics alone; 120 darics and 2 pages give "120 unit +
    // 2 unit", with the translated units.
    if (price.pages > 0)
        cost += engine::fill_template(" + %s %s", {std::to_string(price.pages), UiKit::tr("UI_PAGES_UNIT")});
    UiText::raw(_cost, cost);
    _cost->set_visible(state != SlotState::OWNED);
    // A locked slot shows its price but no button. An OPEN one shows the button dimmed, and
    // buy_step ignores presses on it.
    const bool buyable = state == SlotState::AFFORDABLE || state == SlotState::OPEN;
    _buy->set_visible(buyable);
    _buy->set_style(InterludeInk::button_primary(_armed, state == SlotState::AFFORDABLE));
    _buy->set_modulate({1.0f, 1.0f, 1.0f, state == SlotState::AFFORDABLE ? 1.0f : DIM});
    UiText::key(_buy_label, _armed ? "UI_CONFIRM_BUY" : "UI_BUY");
    // Last, because the layout measures the texts set above.
    lay_out();
}

// Out-of-range numbers are clamped, 0 to 1 and 11 to 10. Selecting disarms even when the slot is
// the same, so a confirmation applies only to the slot that was armed.
void TreeScreen::select(int slot) {
    _selected = std::clamp(slot, 1, SLOTS);
    _armed = false;
    repaint_slots();
    refresh_detail();
}

// Called when the confirm window runs out. The badges don't depend on the armed flag, so the
// detail plate is enough to redraw.
void TreeScreen::disarm() {
    _armed = false;
    _arm_left = 0.0;
    refresh_detail();
}

void TreeScreen::buy_step() {
    const std::string id = node_in(_selected);
    // Tested on both presses, so a node that stops being affordable between them is not bought.
    if (slot_state(_selected) != SlotState::AFFORDABLE) return;
    // The first press spends nothing: it starts the countdown and changes the button's label to
    // the confirm text.
    if (!_armed) {
        _armed = true;
        _arm_left = CONFIRM_WINDOW;
        refresh_detail();
        return;
    }
    // If the purchase is refused, the button stays armed and the countdown goes on, so another
    // press within the window tries again.
    if (Economy::buy_upgrade(_hero, id)) {
        _armed = false;
        repaint_slots();
    }
    refresh_detail();
}

void TreeScreen::go_back() {
    if (tree()) tree()->change_scene(MUSTER_SCENE);
}

void TreeScreen::_process(double delta) {
    if (!_armed) return;
    // Counts frame time in seconds: at 0.016 s a frame, the 2.5 s window closes on the 157th
    // frame.
    _arm_left -= delta;
    if (_arm_left <= 0.0) disarm();
}

// Left and right step through the slot numbers and wrap, 1 to 10 and 10 to 1, in either reading
// direction, as the tree is not mirrored. With two heroes, up and down both mean the other one.
// False tells _input that the action was not used.
bool TreeScreen::press(std::string_view action) {
    if (action == "ui_left")
        select(_selected == 1 ? SLOTS : _selected - 1);
    else if (action == "ui_right")
        select(_selected == SLOTS ? 1 : _selected + 1);
    else if (action == "ui_up" || action == "ui_down")
        show_hero(std::string(_hero == HEROES[0] ? HEROES[1] : HEROES[0]));
    else if (action == "ui_accept")
        buy_step();
    else if (action == "ui_cancel")
        go_back();
    else
        return false;
    return true;
}

void TreeScreen::_input(engine::InputEvent& event) {
    engine::Control::_input(event);
    // An event the base class has already used must not also move the selection or press Buy.
    if (event.is_handled()) return;
    const std::string_view action = InterludeKit::ui_action(*this, event);
    if (!action.empty() && press(action)) event.set_handled();
}
