/*
 * Builds and runs the screen where a mission is prepared. Opening settles the node first, then
 * builds the controls, lays them out and chooses a hero; from then on pointer presses and
 * interface actions end in the same few acts. Choosing a hero writes GameState and the save, then
 * repaints the name, the column strip and the focus. The focus members are plain state that the
 * painting code turns into styles, so a change to them shows only after a repaint. Texts come from
 * the save and the campaign graph, and each way out is a scene change through the tree.
 */
#include "src/ui/interlude/muster.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/input_event.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/audio_director.hpp"
#include "services/game_state.hpp"
#include "services/save_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/meta/perks.hpp"
#include "src/ui/interlude/interlude_scenes.hpp"
#include "src/ui/lib/interlude_ink.hpp"
#include "src/ui/lib/interlude_kit.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/map/map_background.hpp"
#include "src/ui/results/results_menu.hpp"
#include "src/weapons/loadout.hpp"

using engine::Vector2;

namespace {

// A reward figure of the (possibly downloaded) graph: its whole part, "0" for what is not a
// number or does not fit a whole number.
std::string number(const engine::JsonValue& record, const char* key) {
    return std::to_string(engine::Json::get_whole(record, key).value_or(0));
}

}  // namespace

// The root takes no pointer presses itself; the hero cards and the buttons connect their own.
Muster::Muster() : engine::Control("Muster") { set_mouse_filter(engine::MouseFilter::IGNORE); }

// Reads the hero from GameState, not from _hero, so choose_hero has to update GameState before it
// asks for this key. Without a GameState it names the first entry of HEROES.
std::string Muster::hero_name_key() const {
    const GameState* state = GameState::instance();
    const std::string hero = state ? state->current_hero() : std::string(GameState::HEROES[0]);
    return "UI_HERO_" + UiKit::upper(hero);
}

// The order matters: the graph is loaded before settle_node looks up nodes in it, settle_node
// fills _node and _can_embark before build reads them, and the hero comes last because choosing
// one repaints controls that build has made.
void Muster::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_screen_music();
    UiQa::mute_joypad();
    CampaignData::load_graph();
    settle_node();
    build();
    UiLayout::pin(this);
    UiLayout::follow(
        this, [this] { lay_out(); }, "muster");
    // The saved hero when it is one of the playable ones, else the front member's hero.
    int hero = -1;
    const SaveService* save = SaveService::instance();
    const std::string saved = save ? save->hero_selected() : std::string();
    // A saved name that is empty or matches no playable hero leaves the index at -1, which asks
    // for the fallback below.
    for (size_t i = 0; i < GameState::HEROES.size(); ++i)
        if (saved == GameState::HEROES[i]) hero = static_cast<int>(i);
    if (hero < 0) {
        const GameState* state = GameState::instance();
        hero = std::clamp(state ? state->hero_index() : 0, 0, static_cast<int>(GameState::HEROES.size()) - 1);
    }
    // Goes through the same path as a player's choice, so merely opening the screen writes the
    // hero to the save and to GameState.
    choose_hero(hero);
}

// Fixes which node the screen is about and whether it can be played. A node already in the context
// wins; otherwise the save's current node is used, then the first node of the graph. With none of
// these _node stays empty, Embark is disabled and the focus starts on Back.
void Muster::settle_node() {
    if (InterludeContext::embark_node_id.empty()) {
        const SaveService* save = SaveService::instance();
        std::string node = save ? save->current_node() : std::string();
        if (node.empty()) {
            const CampaignData::Ids ids = CampaignData::node_ids();
            if (!ids.empty()) node = ids.front();
        }
        // Written back to the context, so that a later opening finds the same node there.
        InterludeContext::embark_node_id = node;
    }
    _node = InterludeContext::embark_node_id;
    _can_embark = !_node.empty() && CampaignData::has_level(_node);
    // The first focus is the button that can act: Embark when the node has a level, else Back.
    _bottom = _can_embark ? Bottom::EMBARK : Bottom::BACK;
}

// Builds the line anew from the save on each call, with 0 for both figures when there is no save.
// A balance of 120 and 3 pages gives 120 and its unit, a bar, then 3 and its unit.
std::string Muster::purse_for_save() {
    const SaveService* save = SaveService::instance();
    const int64_t darics = save ? save->daric_balance() : 0;
    const int64_t pages = save ? save->pages() : 0;
    return std::to_string(darics) + " " + UiKit::tr("UI_DARIC_UNIT") + "  |  " + std::to_string(pages) + " " +
        UiKit::tr("UI_PAGES_UNIT");
}

// Collects one part per equipped perk and one per free slot, then joins them. With 4 slots and two
// perks costing 1 and 2, used reaches 3, so one empty-slot text follows the two names: three
// parts, two separators. Without a save the line is empty.
std::string Muster::perk_line_for_save() {
    const SaveService* save = SaveService::instance();
    if (!save) return {};
    std::vector<std::string> parts;
    int64_t used = 0;
    for (const std::string& id : save->equipped_perks()) {
        const engine::JsonValue record = Perks::perk(id);
        // The key is read only when the record is an object holding a string there, so a malformed
        // or unknown perk yields an empty key instead of a failed conversion.
        const std::string key = record.is_object() && record.contains("name_key") && record["name_key"].is_string()
            ? record["name_key"].get<std::string>()
            : std::string();
        parts.push_back(UiKit::tr(key));
        // Counts slots, not perks, since one perk may take several. If the costs reach or exceed
        // the slots, no empty-slot text is added.
        used += Perks::slot_cost(id);
    }
    // The free slots, each shown by the empty-slot text.
    for (int64_t slot = used; slot < save->perk_slots(); ++slot) parts.push_back(UiKit::tr("UI_PERK_SLOT_EMPTY"));
    std::string line;
    for (size_t i = 0; i < parts.size(); ++i) line += (i ? PERK_SEPARATOR : "") + parts[i];
    return line;
}

// Makes five lines: province, beats joined by slashes, captives, stones and the daric range.
// Captives 3, stones 2, low 40 and high 60 end in the lines for 3, for 2 and for ~40-60. An empty
// id skips the graph lookups, leaving the first two lines blank and the figures at 0.
std::string Muster::orders_for(const std::string& node_id) {
    const std::string province = node_id.empty() ? std::string() : CampaignData::province_name(node_id);
    std::string beats;
    for (const std::string& beat : node_id.empty() ? CampaignData::Ids{} : CampaignData::beats(node_id))
        beats += (beats.empty() ? "" : " / ") + UiKit::tr("UI_ROUTE_BEAT_" + UiKit::upper(beat));
    const engine::JsonValue reward = node_id.empty() ? engine::JsonValue::object() : CampaignData::reward(node_id);
    return province + "\n" + beats + "\n" + UiKit::tr("UI_ROUTE_CAPTIVES") + " " + number(reward, "captives") + "\n" +
        UiKit::tr("UI_ROUTE_STONES") + " " + number(reward, "stones") + "\n~" + number(reward, "daric_low") + "-" +
        number(reward, "daric_high") + " " + UiKit::tr("UI_DARIC_UNIT");
}

// This and the next two return what the label holds now, not a fresh reading of the save, and an
// empty string before build has made the label.
std::string Muster::purse_text() const { return _purse ? _purse->text() : std::string(); }
std::string Muster::perk_line() const { return _perks ? _perks->text() : std::string(); }
std::string Muster::orders_text() const { return _orders ? _orders->text() : std::string(); }
// The index is not checked here: it must be 0 or 1, the places of _cards.
engine::Control* Muster::hero_card(int i) const { return _cards[static_cast<size_t>(i)]; }

// Makes the controls and connects their presses, but gives them no places; lay_out does that. It
// reads _node and _can_embark, so settle_node must have run.
void Muster::build() {
    // Behind the plate: a dim wash of the pre-dawn sky over the backdrop.
    _backdrop = add_child(std::make_unique<engine::TextureRect>("Backdrop"));
    _backdrop->set_mouse_filter(engine::MouseFilter::IGNORE);
    _backdrop->set_stretch_mode(engine::StretchMode::COVER);
    _backdrop->set_texture(MapBackground::build(MAP_WORLD).texture);
    _backdrop->set_tint(BACKDROP_TINT);
    // A copy, so that lowering the opacity leaves the shared ink colour as it was.
    engine::Color wash = UiInk::ENV_PREDAWN;
    wash.a = WASH_OPACITY;
    auto* wash_rect = add_child(std::make_unique<engine::ColorRect>(wash));
    wash_rect->set_fill_screen(true);
    _wash = wash_rect;

    _plate = UiKit::panel(this, "Plate", InterludeInk::card(false));
    _plate->set_mouse_filter(engine::MouseFilter::IGNORE);
    _header = UiKit::panel(_plate, "Header", InterludeInk::header());
    _header->set_mouse_filter(engine::MouseFilter::IGNORE);
    _title = UiText::label(_header, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    UiText::key(_title, "UI_MUSTER_TITLE");
    _purse = UiText::label(_header, UiI18n::SIZE_BODY, UiInk::GOLD, false);
    UiText::raw(_purse, purse_for_save());

    _hero_section = UiKit::panel(_plate, "HeroSection", InterludeInk::section(false));
    _column_section = UiKit::panel(_plate, "ColumnSection", InterludeInk::section(false));
    _orders_section = UiKit::panel(_plate, "OrdersSection", InterludeInk::section(true));
    for (engine::Panel* s : {_hero_section, _column_section, _orders_section})
        s->set_mouse_filter(engine::MouseFilter::IGNORE);

    _hero_name = UiText::label(_hero_section, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    for (size_t i = 0; i < _cards.size(); ++i) {
        _cards[i] = UiKit::picture(_hero_section, "HeroCard", UiIcons::hero_card(GameState::HEROES[i], false));
        // The card has to stop the pointer to receive the presses connected below.
        _cards[i]->set_mouse_filter(engine::MouseFilter::STOP);
        _cards[i]->pressed.connect(this, [this, i](const engine::PointerPress& p) {
            // Button 1 or a touch counts; other mouse buttons do nothing. The other controls on
            // this screen use the same test.
            if (p.button != 1 && !p.touch) return;
            // Set before choose_hero, whose repaint then takes the highlight off the navigation
            // and bottom buttons.
            _row = Row::HEROES;
            choose_hero(static_cast<int>(i));
        });
    }

    _column_caption = UiText::label(_column_section, UiI18n::SIZE_BODY, UiInk::GOLD);
    UiText::key(_column_caption, "GAMEPLAY_STAT_COLUMN");
    for (size_t m = 0; m < _portraits.size(); ++m)
        _portraits[m] = UiKit::picture(_column_section, "Portrait", UiIcons::column_portrait("", "", true));
    // Replaces the blank portraits just made with those of the current column; choose_hero paints
    // them again once the hero is settled.
    paint_column();
    _perks = UiText::label(_column_section, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    UiText::raw(_perks, perk_line_for_save());
    _kit_caption = UiText::label(_column_section, UiI18n::SIZE_BODY, UiInk::GOLD);
    UiText::key(_kit_caption, "UI_MUSTER_KIT");
    // One entry for each place of _kit, in display order. The loop runs over _kit and indexes this
    // array, so the two must keep the same length.
    const std::string_view kit[] = {Loadout::BOW, Loadout::SPARA, Loadout::POTS};
    for (size_t k = 0; k < _kit.size(); ++k)
        _kit[k] = UiKit::picture(_column_section, "Kit", UiIcons::weapon_icon(kit[k]));
    for (size_t n = 0; n < _nav_buttons.size(); ++n) {
        _nav_buttons[n] = UiKit::panel(_column_section, "Nav", InterludeInk::button(false));
        _nav_labels[n] = UiText::label(_nav_buttons[n], UiI18n::SIZE_BODY, UiInk::PARCHMENT);
        UiText::key(_nav_labels[n], NAV_KEYS[n].key);
        // The index is captured by value because the press comes long after the loop has ended. A
        // press opens the screen directly and leaves the focus where it was.
        _nav_buttons[n]->pressed.connect(this, [this, n](const engine::PointerPress& p) {
            if (p.button == 1 || p.touch) open_nav(static_cast<int>(n));
        });
    }

    _city = UiText::label(_orders_section, UiI18n::SIZE_HEAD, UiInk::GOLD_LIGHT, true);
    UiText::raw(_city, _node.empty() ? std::string() : CampaignData::city_name(_node));
    _orders_title = UiText::label(_orders_section, UiI18n::SIZE_BODY, UiInk::GOLD);
    UiText::key(_orders_title, "UI_MUSTER_ORDERS");
    _orders = UiText::label(_orders_section, ORDERS_SIZE, UiInk::PARCHMENT);
    UiText::raw(_orders, orders_for(_node));
    // The beats line grows with the node's beats, so it wraps within the fixed box; top alignment
    // keeps short orders under their title.
    _orders->set_autowrap(true);
    _orders->set_vertical_alignment(engine::VAlign::TOP);

    _back = UiKit::panel(_plate, "Back", InterludeInk::button(false));
    _back_label = UiText::label(_back, UiI18n::SIZE_DISPLAY, UiInk::PARCHMENT, false, true);
    UiText::key(_back_label, "UI_BACK");
    _back->pressed.connect(this, [this](const engine::PointerPress& p) {
        if (p.button == 1 || p.touch) go_back();
    });
    _embark = UiKit::panel(_plate, "Embark", InterludeInk::button_primary(false, _can_embark));
    _embark_label = UiText::label(_embark, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, false, true);
    UiText::key(_embark_label, "UI_EMBARK");
    // Only the label's opacity changes, its colour stays. The press below is connected all the
    // same, and embark itself refuses when there is no level.
    if (!_can_embark) {
        engine::Color dim = _embark_label->modulate();
        dim.a = DISABLED_LABEL;
        _embark_label->set_modulate(dim);
    }
    _embark->pressed.connect(this, [this](const engine::PointerPress& p) {
        if (p.button == 1 || p.touch) embark();
    });
}

// Reads the container's width, so the container must have its size before anything is placed in
// it; lay_out therefore sizes each section ahead of its contents.
void Muster::place(engine::Control* element, engine::Control* container, float x, float y, float w, float h) const {
    // Laid out left to right; in Persian an element d px from the left stands d px from the right.
    const float width = container->size().x;
    // In a container 204 wide, an element 20 wide at x 8 goes to 204 - 8 - 20 = 176 in Persian, so
    // its right edge is 8 px from the container's.
    element->set_position({UiI18n::is_rtl() ? width - x - w : x, y});
    element->set_size({w, h});
}

// Computes every position afresh from the screen size and the current texts, so it can run any
// number of times: when UiLayout calls for it and whenever the hero's name changes.
void Muster::lay_out() {
    const Vector2 screen = UiLayout::size(this);
    set_position({});
    set_size(screen);
    _backdrop->set_rect({{}, screen});
    // Centred and rounded to whole pixels. On a 480 by 270 screen the plate stands at (8, 8).
    _plate->set_rect(
        {{std::round((screen.x - PLATE_SIZE.x) / 2.0f), std::round((screen.y - PLATE_SIZE.y) / 2.0f)}, PLATE_SIZE});

    _header->set_rect({{}, {PLATE_SIZE.x, HEADER_H}});
    // The purse text is refreshed before it is measured, since both its own place and the room
    // left for the title depend on its width.
    UiText::raw(_purse, purse_for_save());
    const float purse_w = UiText::width(_purse);
    place(_purse, _header, PLATE_SIZE.x - HEADER_INSET - purse_w, 0.0f, purse_w, HEADER_H);
    // Three insets are kept free: left of the title, between title and purse, and right of the
    // purse. With a purse 90 wide the title may take 464 - 24 - 90 = 350 px, from 8 to 358, and
    // the purse starts at 366.
    UiText::fit_width(_title, PLATE_SIZE.x - 3.0f * HEADER_INSET - purse_w);
    place(_title, _header, HEADER_INSET, 0.0f, _title->size().x, HEADER_H);

    // The sections start at 8, 118 and 328, and the last ends at 456, which leaves the same 8 px
    // margin on the right. A change to one width has to be made up in another.
    float x = SECTION_X0;
    place(_hero_section, _plate, x, SECTION_TOP, HERO_W, SECTION_H);
    x += HERO_W + SECTION_GAP;
    // Kept for the bottom buttons, which line up with this section although they lie on the plate.
    const float column_x = x;
    place(_column_section, _plate, x, SECTION_TOP, COLUMN_W, SECTION_H);
    x += COLUMN_W + SECTION_GAP;
    place(_orders_section, _plate, x, SECTION_TOP, ORDERS_W, SECTION_H);

    // Hero section: the name, then the two cards.
    const float row = UiText::line_height(UiI18n::SIZE_DISPLAY) + 2.0f;
    // Fitted first, because the centring on the next line uses the resulting width.
    UiText::fit_width(_hero_name, HERO_NAME_W);
    place(_hero_name, _hero_section, (HERO_W - _hero_name->size().x) / 2.0f, 6.0f, _hero_name->size().x, row);
    // Each card at its image's own size: its transparent side margins overlap the next card's
    // within the step, the drawn frames do not.
    const Vector2 card(static_cast<float>(UiIcons::card_size().x), static_cast<float>(UiIcons::card_size().y));
    // Width from the first card's left edge to the last one's right edge. Two cards 56 wide at a
    // step of 48 take 104 px, not 112.
    const float cards_w = CARD_STEP * static_cast<float>(_cards.size() - 1) + card.x;
    for (size_t i = 0; i < _cards.size(); ++i)
        place(_cards[i], _hero_section, std::round((HERO_W - cards_w) / 2.0f) + CARD_STEP * static_cast<float>(i),
              8.0f + row, card.x, card.y);

    // Column section, top to bottom.
    const float pad = InterludeInk::PAD;
    const float body = UiText::line_height(UiI18n::SIZE_BODY) + 2.0f;
    // From here y runs down the section, and each row adds its own height, so a row inserted or
    // removed shifts those below it. The navigation buttons are the exception: they are measured
    // from the foot.
    float y = pad;
    place(_column_caption, _column_section, pad, y, _column_caption->size().x, body);
    y += body;
    const Vector2 portrait(static_cast<float>(UiIcons::PORTRAIT_SIZE.x), static_cast<float>(UiIcons::PORTRAIT_SIZE.y));
    for (size_t m = 0; m < _portraits.size(); ++m)
        place(_portraits[m], _column_section, pad + (portrait.x + PORTRAIT_GAP) * static_cast<float>(m), y, portrait.x,
              portrait.y);
    y += portrait.y + 4.0f;
    UiText::fit_width(_perks, PERK_LINE_W);
    place(_perks, _column_section, pad, y, _perks->size().x, body);
    y += body;
    place(_kit_caption, _column_section, pad, y, _kit_caption->size().x, body);
    y += body;
    for (size_t k = 0; k < _kit.size(); ++k)
        place(_kit[k], _column_section, pad + (KIT_ICON + KIT_GAP) * static_cast<float>(k), y, KIT_ICON, KIT_ICON);
    // The navigation buttons along the foot; one size fits all four labels.
    int size = UiI18n::SIZE_BODY;
    // Each label is fitted to 40 px, the button less 2 px a side, and the smallest size found is
    // given to them all.
    for (engine::Label* label : _nav_labels) size = std::min(size, UiText::fit_width(label, NAV_BUTTON.x - 4.0f, 1));
    // Four buttons and three gaps take 4 * 44 + 3 * 4 = 188 px, so in the 204 px section they
    // start at 8, 56, 104 and 152.
    const float nav_w = 4.0f * NAV_BUTTON.x + 3.0f * NAV_GAP;
    const float nav_y = SECTION_H - pad - NAV_BUTTON.y;
    for (size_t n = 0; n < _nav_buttons.size(); ++n) {
        place(_nav_buttons[n], _column_section,
              (COLUMN_W - nav_w) / 2.0f + (NAV_BUTTON.x + NAV_GAP) * static_cast<float>(n), nav_y, NAV_BUTTON.x,
              NAV_BUTTON.y);
        _nav_labels[n]->set_font_size(static_cast<float>(size));
        UiText::fit_centered(_nav_labels[n], NAV_BUTTON, size);
    }

    // Orders section.
    y = pad;
    UiText::fit_width(_city, ORDERS_W - 2.0f * pad);
    place(_city, _orders_section, pad, y, _city->size().x, UiText::line_height(UiI18n::SIZE_HEAD) + 2.0f);
    y += UiText::line_height(UiI18n::SIZE_HEAD) + 2.0f;
    place(_orders_title, _orders_section, pad, y, _orders_title->size().x, body);
    y += body;
    // Mirroring moves the box, not the text inside it, so the alignment is switched by hand. The
    // box itself is centred, 6 px from either side, and stays put in both directions.
    _orders->set_horizontal_alignment(UiI18n::is_rtl() ? engine::HAlign::RIGHT : engine::HAlign::LEFT);
    place(_orders, _orders_section, (ORDERS_W - ORDERS_BOX.x) / 2.0f, y, ORDERS_BOX.x, ORDERS_BOX.y);

    // Back, then Embark, under the column section.
    const float bottom_y = PLATE_SIZE.y - BOTTOM_FOOT - BOTTOM_BUTTON.y;
    place(_back, _plate, column_x, bottom_y, BOTTOM_BUTTON.x, BOTTOM_BUTTON.y);
    place(_embark, _plate, column_x + BOTTOM_BUTTON.x + BOTTOM_GAP, bottom_y, BOTTOM_BUTTON.x, BOTTOM_BUTTON.y);
    UiText::fit_centered(_back_label, BOTTOM_BUTTON);
    UiText::fit_centered(_embark_label, BOTTOM_BUTTON);
}

// Takes an index into HEROES, clamped to its range, and makes it the hero everywhere: in _hero,
// GameState, the save and on screen. It also serves to repaint after a move to the hero cards,
// since it ends in paint_focus.
void Muster::choose_hero(int index) {
    _hero = std::clamp(index, 0, static_cast<int>(GameState::HEROES.size()) - 1);
    const std::string_view hero = GameState::HEROES[static_cast<size_t>(_hero)];
    // GameState counts places in the whole column, not in HEROES, so the hero is looked up there
    // first. This must precede the name and the strip below, which both read GameState.
    if (GameState* state = GameState::instance()) state->set_hero_index(GameState::column_index_for_hero(hero));
    if (SaveService* save = SaveService::instance()) save->set_hero_selected(std::string(hero));
    if (_hero_name) {
        UiText::key(_hero_name, hero_name_key());
        // The new name has another width and must be fitted and centred again. Outside the tree
        // this is skipped.
        if (is_inside_tree()) lay_out();
    }
    paint_column();
    paint_focus();
}

void Muster::paint_column() {
    // The column in the order its heroes will take the front, from the chosen hero on, as the
    // mission's column shows it: nobody has fallen before the march, so every one is lit (the
    // members ahead of Arda in the list follow her; they are not dead).
    const GameState* state = GameState::instance();
    // Without a GameState the strip starts from the first place of the column.
    const int front = state ? GameState::front_slot(state->hero_index()) : 0;
    for (size_t i = 0; i < _portraits.size(); ++i) {
        if (!_portraits[i]) continue;
        // The sum can run past the end of the column; front_slot is relied on to turn it into a
        // place within COLUMN, so the members ahead of the front come last.
        const GameState::Member& member =
            GameState::COLUMN[static_cast<size_t>(GameState::front_slot(front + static_cast<int>(i)))];
        // Kept beside the picture so that strip_member can tell who stands at a place.
        _strip[i] = std::string(member.id);
        _portraits[i]->set_texture(UiIcons::texture(UiIcons::column_portrait(member.id, member.rig, true)));
    }
}

// Derives each style from _hero, _row, _nav and _bottom, so it must be called after any of them
// changes. A card is lit for the chosen hero whichever row has the focus, while a button is lit
// only when its own row has it. Controls not yet built are skipped.
void Muster::paint_focus() {
    for (size_t i = 0; i < _cards.size(); ++i)
        if (_cards[i])
            _cards[i]->set_texture(
                UiIcons::texture(UiIcons::hero_card(GameState::HEROES[i], static_cast<int>(i) == _hero)));
    for (size_t n = 0; n < _nav_buttons.size(); ++n)
        if (_nav_buttons[n])
            _nav_buttons[n]->set_style(InterludeInk::button(_row == Row::NAV && static_cast<int>(n) == _nav));
    if (_back) _back->set_style(InterludeInk::button(_row == Row::BOTTOM && _bottom == Bottom::BACK));
    // Embark can hold the focus even when it is disabled, so both states go into its style.
    if (_embark)
        _embark->set_style(InterludeInk::button_primary(_row == Row::BOTTOM && _bottom == Bottom::EMBARK, _can_embark));
}

// An index outside NAV_KEYS, or a screen outside the tree, does nothing. The hero needs no saving
// here: choose_hero has already done it.
void Muster::open_nav(int index) {
    if (index < 0 || index >= static_cast<int>(NAV_KEYS.size()) || !tree()) return;
    tree()->change_scene(std::string(NAV_KEYS[static_cast<size_t>(index)].scene));
}

void Muster::go_back() {
    if (tree()) InterludeScenes::leave_to_map(*tree());
}

// Starts the mission. All the checks come before the first change, so a refused embark leaves the
// current run and its clock untouched.
void Muster::embark() {
    if (!_can_embark || !tree()) return;
    const std::string level = CampaignData::level_id(_node);
    if (level.empty()) return;
    if (GameState* state = GameState::instance()) {
        state->start_new_run();
        // Set after the new run has started, so the chosen hero leads whatever start_new_run does
        // to the index.
        state->set_hero_index(GameState::column_index_for_hero(GameState::HEROES[static_cast<size_t>(_hero)]));
    }
    // A new run: the run clock starts again and its win settles anew.
    ResultsMenu::reset_run_clock();
    tree()->change_scene(LEVELS_PREFIX + level);
}

// Moves the focus or performs the focused act, and returns whether the action is one it knows.
bool Muster::press(std::string_view action) {
    const int heroes = static_cast<int>(GameState::HEROES.size());
    const int navs = static_cast<int>(NAV_KEYS.size());
    const int step = action == "ui_left" ? -1 : action == "ui_right" ? 1 : 0;
    if (step != 0) {
        if (_row == Row::HEROES) {
            // Adding the count before the second remainder keeps the result from going negative:
            // from hero 0 to the left, -1 % 2 is -1, plus 2 is 1. choose_hero repaints, so this
            // branch returns without paint_focus.
            choose_hero(((_hero + step) % heroes + heroes) % heroes);
            return true;
        }
        // The navigation buttons wrap at both ends, 3 to 0 and 0 to 3. The bottom row has two, so
        // left and right both swap them.
        if (_row == Row::NAV)
            _nav = ((_nav + step) % navs + navs) % navs;
        else
            _bottom = _bottom == Bottom::BACK ? Bottom::EMBARK : Bottom::BACK;
        paint_focus();
        return true;
    }
    if (action == "ui_up" || action == "ui_down") {
        // Relies on the numeric values of Row: up from NAV gives -1, which wraps to 2, HEROES, and
        // down from HEROES gives 3, which wraps to NAV.
        const int r = static_cast<int>(_row) + (action == "ui_up" ? -1 : 1);
        _row = static_cast<Row>((r % 3 + 3) % 3);
        paint_focus();
        return true;
    }
    if (action == "ui_cancel") {
        go_back();
        return true;
    }
    // Accepting on the hero row chooses the current hero again; elsewhere it acts as a press on
    // the focused button would.
    if (action == "ui_accept") {
        if (_row == Row::HEROES)
            choose_hero(_hero);
        else if (_row == Row::NAV)
            open_nav(_nav);
        else if (_bottom == Bottom::BACK)
            go_back();
        else
            embark();
        // True even when the act was refused, as with a disabled Embark, so the event goes no
        // further.
        return true;
    }
    return false;
}

// The base class sees the event first, and one it has handled is left alone, so a single input
// does not act twice. The event is marked handled only when press knew the action; others stay
// free for the rest of the program.
void Muster::_input(engine::InputEvent& event) {
    engine::Control::_input(event);
    if (event.is_handled()) return;
    const std::string_view action = InterludeKit::ui_action(*this, event);
    if (!action.empty() && press(action)) event.set_handled();
}
