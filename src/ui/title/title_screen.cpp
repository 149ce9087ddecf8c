/*
 * Runs the opening screen: a choice of two heroes, a language toggle, an update plate, and a start
 * that leads to the campaign map or the first mission. make_scene supplies the backdrop, _ready
 * adds plates and texts and connects the update signals, and relayout positions them again after a
 * change of text or locale. Presses reach _input and change _choice, the locale or _update_state.
 * Update requests go out through a replaceable TitleUpdateLink and their results come back as
 * signals. Starting sets _started, which stops input and blinking, plays a flash, waits a limited
 * time for the content check and changes scene once.
 */
#include "src/ui/title/title_screen.hpp"

#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/results/results_menu.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/input_event.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/io/json.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/app_update_service.hpp"
#include "services/audio_director.hpp"
#include "services/game_state.hpp"
#include "services/level_update_service.hpp"
#include "services/save_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/lib/touch_env.hpp"
#include "src/net/android_installer.hpp"
#include "src/fx/title_fx.hpp"
#include "src/ui/front_road.hpp"
#include "src/ui/lib/save_notice.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

using engine::Color;
using engine::Vector2;
using UpdateState = TitleScreen::UpdateState;

constexpr const char* HERO_NAME_KEYS[] = {"UI_HERO_GORDAFARID", "UI_HERO_ARDA"};
constexpr const char* HERO_TRAIT_KEYS[] = {"UI_TRAIT_BOW", "UI_TRAIT_BLADE"};
// A hero added to HEROES without its texts stops the build here. The loops over the cards, the
// clamps to 0..1 and the left/right placing count two heroes by hand, so they must change along
// with these tables.
static_assert(std::size(HERO_NAME_KEYS) == GameState::HEROES.size());
static_assert(std::size(HERO_TRAIT_KEYS) == GameState::HEROES.size());

constexpr float EDGE = 6.0f;          // px between the corner elements and the screen's edges
constexpr float CARD_TOP = 50.0f;     // px, under the wordmark
constexpr float CARD_SPREAD = 72.0f;  // px from the screen's centre to each card's centre
constexpr float WORDMARK_TOP = 10.0f;
constexpr float UPDATE_PLATE_GAP = 3.0f;  // px under the language toggle
constexpr int FLASH_Z = 100;              // above everything the screen builds

// A row's state only documents the row: state_key looks rows up by position and reads nothing but
// the key.
struct StateRow {
    UpdateState state;
    const char* key;
};
// Rows must stand in the order of the UpdateState enumerators, because the state's number is the
// index. A swapped pair still compiles and shows the wrong text.
constexpr StateRow STATE_KEYS[] = {
    {UpdateState::CHECK, "UI_UPDATE_CHECK"},
    {UpdateState::CHECKING, "UI_UPDATE_CHECKING"},
    {UpdateState::DOWNLOAD, "UI_UPDATE_DOWNLOAD"},
    {UpdateState::OPEN, "UI_UPDATE_OPEN_DOWNLOAD"},
    {UpdateState::DOWNLOADING, "UI_UPDATE_DOWNLOADING"},
    {UpdateState::INSTALL, "UI_UPDATE_INSTALL"},
    {UpdateState::CURRENT, "UI_UPDATE_CURRENT"},
    {UpdateState::CONTENT, "UI_UPDATE_CONTENT_READY"},
    {UpdateState::FAILED, "UI_UPDATE_FAILED"},
    {UpdateState::PLUGIN, "UI_UPDATE_BROWSER_INSTALL"},
};
// Checks the number of rows but not their order. It relies on PLUGIN being the last enumerator:
// with ten rows its value must be 9.
static_assert(std::size(STATE_KEYS) == size_t(UpdateState::PLUGIN) + 1);

// The link is built on first use and lives until the program ends or set_update_link swaps it. It
// is shared by every TitleScreen, so a replacement outlasts the screen it was set for.
std::unique_ptr<TitleUpdateLink>& link_slot() {
    static std::unique_ptr<TitleUpdateLink> link = std::make_unique<TitleUpdateLink>();
    return link;
}

// Fetch the link anew for each call: a reference kept across set_update_link would point at a
// destroyed object.
TitleUpdateLink& link() { return *link_slot(); }

uint64_t now_ms() { return engine::Clock::get().ticks_msec(); }

// A label's natural size on its plate: the text inset by the plate's margin on every side.
void wrap_plate(engine::Panel* plate, engine::Label* label, Vector2 top_left) {
    // Sizes are rounded up so that a fractional text width is never cut, and the plate's corner is
    // rounded to whole pixels. The sides get one pixel more than PLATE_MARGIN, top and bottom
    // exactly the margin.
    float w = std::ceil(UiText::width(label));
    float h = std::ceil(UiText::text_height(label));
    label->set_position({UiInk::PLATE_MARGIN + 1.0f, UiInk::PLATE_MARGIN});
    label->set_size({w, h});
    plate->set_position({std::round(top_left.x), std::round(top_left.y)});
    plate->set_size({w + 2.0f * (UiInk::PLATE_MARGIN + 1.0f), h + 2.0f * UiInk::PLATE_MARGIN});
}

// Gives the size wrap_plate will set, for callers that must know it beforehand to align a plate to
// the right, the bottom or the centre. The two formulas have to stay equal, or such plates drift
// from their edge.
Vector2 plate_size_for(const engine::Label* label) {
    return {std::ceil(UiText::width(label)) + 2.0f * (UiInk::PLATE_MARGIN + 1.0f),
            std::ceil(UiText::text_height(label)) + 2.0f * UiInk::PLATE_MARGIN};
}

// The Persian form of the build's version: "٫" for every "." and Persian digits (the digits
// turn when the raw text is set).
std::string version_text() {
    std::string version = engine::Os::version();
    if (!UiI18n::is_rtl()) return version;
    std::string out;
    // The separator takes two bytes in UTF-8, so it cannot replace a char in place and the text is
    // rebuilt: "1.4.2" grows from five bytes to seven.
    for (char c : version) out += c == '.' ? std::string("\u066B") : std::string(1, c);
    return out;
}

std::string build_tag_text() { return engine::fill_template(UiKit::tr("UI_BUILD_TAG"), {version_text()}); }

}  // namespace

void TitleUpdateLink::start_release_check() {
    if (AppUpdateService* service = AppUpdateService::instance()) service->check_now();
}

void TitleUpdateLink::start_content_check() {
    if (LevelUpdateService* service = LevelUpdateService::instance()) service->check_now();
}

// Without a level service, done runs at once, inside this call. A caller must therefore be ready
// for the callback before it calls, and never waits for an answer that cannot come.
void TitleUpdateLink::when_content_checked(std::function<void()> done) {
    if (LevelUpdateService* service = LevelUpdateService::instance())
        service->check_once(std::move(done));
    else
        done();
}

void TitleUpdateLink::download_available() {
    if (AppUpdateService* service = AppUpdateService::instance()) service->download_available();
}

void TitleUpdateLink::cancel_download() {
    if (AppUpdateService* service = AppUpdateService::instance()) service->cancel_download();
}

// A missing service or client becomes an ordinary failed result, which activate_update_plate shows
// as FAILED, so callers need no null test of their own.
UpdateResult TitleUpdateLink::open_verified_download() {
    AppUpdateService* service = AppUpdateService::instance();
    AppUpdateClient* client = service ? service->client() : nullptr;
    return client ? client->open_verified_download() : UpdateResult::failure("service_unavailable");
}

UpdateResult TitleUpdateLink::request_android_install() {
    AppUpdateService* service = AppUpdateService::instance();
    return service ? service->request_android_install() : UpdateResult::failure("service_unavailable");
}

// Decides what an available release offers: with the plugin the plate goes to DOWNLOAD and later
// INSTALL, without it to OPEN.
bool TitleUpdateLink::installer_plugin_present() const {
    return AndroidInstaller::find(AppUpdateClient::ANDROID_PLUGIN_SINGLETON) != nullptr;
}

std::string TitleUpdateLink::platform_name() const { return engine::Os::platform_name(); }

// The screen takes no pointer events as a control; _input receives presses for the whole window
// and compares them with the plates' rectangles itself.
TitleScreen::TitleScreen() : engine::Control("title") { set_mouse_filter(engine::MouseFilter::IGNORE); }

// The child names matter: relayout finds "Background" and "Wordmark" by name, and start finds
// "Flash". Renaming one raises no error; the element just stops being placed, or the flash is
// skipped.
std::unique_ptr<TitleScreen> TitleScreen::make_scene() {
    auto screen = std::make_unique<TitleScreen>();
    FrontRoad::backdrop(screen.get());
    // The hall's wall, centred on the canvas (the backdrop fills a wider window's sides).
    auto* wall = screen->make_child<engine::TextureRect>("Background");
    wall->set_mouse_filter(engine::MouseFilter::IGNORE);
    wall->set_stretch_mode(engine::StretchMode::KEEP);
    // The wall is sized here once, from its texture, since relayout only moves it. Without the
    // texture the node stays empty and the backdrop shows alone.
    if (auto texture = FrontRoad::optional_texture(BACKGROUND)) {
        wall->set_texture(texture);
        wall->set_size(texture->size());
    }
    auto* wordmark = screen->make_child<engine::TextureRect>("Wordmark");
    wordmark->set_mouse_filter(engine::MouseFilter::IGNORE);
    wordmark->set_stretch_mode(engine::StretchMode::SCALE);
    // The braziers, the motes and the wordmark's pulse, over the wall's braziers.
    screen->make_child<TitleFx>();
    auto* flash = screen->make_child<engine::ColorRect>(UiInk::FLASH.with_alpha(0.0f));
    flash->set_name("Flash");
    flash->set_fill_screen(true);
    flash->set_mouse_filter(engine::MouseFilter::IGNORE);
    // The plates and cards are added later, in build(), so the flash needs a raised z index to
    // cover them and not just its place among the children.
    flash->set_z_index(FLASH_Z);
    return screen;
}

// Passing null puts the standard link back, so the slot is never empty and link() can dereference
// it unchecked.
void TitleScreen::set_update_link(std::unique_ptr<TitleUpdateLink> replacement) {
    link_slot() = replacement ? std::move(replacement) : std::make_unique<TitleUpdateLink>();
}

// Progress means either a current node or at least one cleared node. Without a save service the
// answer is no, which sends the player to the first mission.
bool TitleScreen::has_campaign_progress() {
    SaveService* save = SaveService::instance();
    if (!save) return false;
    if (!save->current_node().empty()) return true;
    // The graph must be loaded before node_ids can list its nodes. It is loaded only when the
    // current node is empty, as the quick test above settles the other case.
    CampaignData::load_graph();
    for (const std::string& id : CampaignData::node_ids()) {
        // A node with no stored state reads as an empty string and counts as not cleared.
        if (engine::Json::get_string(save->node_state(id), "state").value_or("") == CampaignData::VS_CLEARED)
            return true;
    }
    return false;
}

std::string TitleScreen::start_destination() {
    return has_campaign_progress() ? FrontRoad::MAP_SCENE : FrontRoad::FIRST_MISSION_SCENE;
}

const char* TitleScreen::state_key(UpdateState state) { return STATE_KEYS[size_t(state)].key; }

void TitleScreen::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_screen_music();
    UiQa::mute_joypad();
    // The map request leaves before build(), so _prompt and the plates are never made. _process
    // and _input test _prompt for this reason, as they may still run before the scene changes.
    if (UiQa::wants(UiQa::MAP)) {
        tree()->change_scene(FrontRoad::MAP_SCENE);
        return;
    }
    tree()->quit_on_go_back = true;
    UiQa::dump_repeatedly("title", this);
    _gamepad_quiet_until = now_ms() + GAMEPAD_QUIET_MS;
    // The clamp keeps a stored index within the two cards: 3 selects card 1.
    if (GameState* state = GameState::instance()) _choice = std::clamp(state->hero_index(), 0, 1);
    build();
    listen();
    UiLayout::follow(
        this, [this] { relayout(); }, "title");
    SaveNotice::show_pending(this);
}

void TitleScreen::build() {
    // With a null plate the label becomes a direct child of the screen, as the names and traits
    // do. The cast gives both branches of the conditional one type.
    auto label_on = [this](engine::Panel* plate, int size, Color colour, bool display) {
        engine::Label* l = UiText::label(plate ? static_cast<engine::Node*>(plate) : this, size, colour, true, display);
        return l;
    };
    for (int i = 0; i < 2; ++i) {
        _backings[i] = FrontRoad::plate(this, i == 0 ? "BackingGordafarid" : "BackingArda", UiInk::INK, UiInk::INK);
        _cards[i] = make_child<engine::TextureRect>(i == 0 ? "CardGordafarid" : "CardArda");
        _cards[i]->set_mouse_filter(engine::MouseFilter::IGNORE);
        _cards[i]->set_stretch_mode(engine::StretchMode::SCALE);
        _names[i] = label_on(nullptr, UiI18n::SIZE_DISPLAY, UiInk::LEATHER, true);
        _names[i]->set_name(i == 0 ? "NameGordafarid" : "NameArda");
        UiText::key(_names[i], HERO_NAME_KEYS[i]);
        _traits[i] = label_on(nullptr, UiI18n::SIZE_BODY, UiInk::LEATHER, false);
        _traits[i]->set_name(i == 0 ? "TraitGordafarid" : "TraitArda");
        UiText::key(_traits[i], HERO_TRAIT_KEYS[i]);
    }
    _prompt_plate = FrontRoad::plate(this, "PromptPlate");
    _prompt = label_on(_prompt_plate, UiI18n::SIZE_DISPLAY, UiInk::PARCHMENT, true);
    _prompt->set_name("Prompt");
    UiText::key(_prompt, TouchEnv::available() ? "UI_CHOOSE_TOUCH" : "UI_CHOOSE_KEY");

    _language_plate = FrontRoad::plate(this, "LanguagePlate");
    _language = label_on(_language_plate, UiI18n::SIZE_BODY, UiInk::GOLD_LIGHT, true);
    _language->set_name("Language");
    UiText::raw(_language, LANGUAGE_TOGGLE_TEXT);

    _update_plate = FrontRoad::plate(this, "UpdatePlate");
    _update_label = label_on(_update_plate, UiI18n::SIZE_BODY, UiInk::GOLD_LIGHT, true);
    _update_label->set_name("UpdateLabel");
    UiText::key(_update_label, state_key(_update_state));

    _pub_mark = make_child<engine::TextureRect>("PubMark");
    _pub_mark->set_mouse_filter(engine::MouseFilter::IGNORE);
    _pub_mark->set_stretch_mode(engine::StretchMode::KEEP);
    _build_backing = FrontRoad::plate(this, "BuildBacking", UiInk::INK, UiInk::INK);
    _build_tag = label_on(_build_backing, UiI18n::SIZE_BODY, UiInk::ASH_LIGHT, false);
    _build_tag->set_name("BuildTag");
    refresh_cards();
}

// Called after build(), so a result can already write to the update label. A service or client
// that is absent is passed over, and the plate then gets no results from it.
void TitleScreen::listen() {
    if (AppUpdateService* service = AppUpdateService::instance()) {
        if (AppUpdateClient* client = service->client()) {
            client->check_finished.connect(this, [this](const UpdateResult& r) { on_release_checked(r); });
            client->download_finished.connect(this, [this](const UpdateResult& r) { on_download_finished(r); });
        }
    }
    if (LevelUpdateService* service = LevelUpdateService::instance()) {
        if (LevelUpdater* updater = service->updater()) {
            // The lambda keeps the updater to read last_failure when the signal fires. It is the
            // sender itself, so the pointer is valid during the call.
            updater->check_finished.connect(
                this,
                [this, updater](const std::vector<std::string>& mounted, const std::vector<std::string>& rejected) {
                    on_content_checked(mounted, rejected, updater->last_failure());
                });
        }
    }
}

// Textures are made on first demand and kept, since refresh_cards asks for both cards at every
// animation step. Two heroes, chosen or not, in two frames give at most 8 entries.
std::shared_ptr<engine::Texture> TitleScreen::card_texture(int hero, bool chosen, int frame) {
    auto key = std::make_tuple(hero, chosen, frame);
    auto it = _cards_cache.find(key);
    if (it != _cards_cache.end()) return it->second;
    auto texture = UiIcons::texture(UiIcons::hero_card(GameState::HEROES[size_t(hero)], chosen, frame));
    _cards_cache.emplace(key, texture);
    return texture;
}

// Sets looks only, never sizes or places, so the card animation can call it repeatedly without a
// relayout.
void TitleScreen::refresh_cards() {
    const Color dim(DIM, DIM, DIM_BLUE, 1.0f);
    for (int i = 0; i < 2; ++i) {
        const bool chosen = i == _choice;
        _cards[i]->set_texture(card_texture(i, chosen, _card_frame));
        _cards[i]->set_tint(chosen ? Color(1, 1, 1, 1) : dim);
        UiText::tint(_names[i], chosen ? UiInk::GOLD_LIGHT : UiInk::LEATHER);
        UiText::tint(_traits[i], chosen ? UiInk::PARCHMENT : UiInk::LEATHER);
    }
}

// The order matters: texts are fitted and measured before their plates are sized, and the language
// plate and build tag are placed before the update plate, which reads their rectangles. Run it
// after any change of text.
void TitleScreen::relayout() {
    const Vector2 screen = UiLayout::size(this);
    set_position({0, 0});
    set_size(screen);
    const float cx = UiLayout::centre_x(this);
    // The wall and its dressing keep the design canvas's place in the middle of the window.
    const Vector2 canvas_at{std::round((screen.x - UiLayout::BASE.x) * 0.5f),
                            std::round((screen.y - UiLayout::BASE.y) * 0.5f)};
    if (auto* wall = dynamic_cast<engine::Control*>(find_child("Background", false))) wall->set_position(canvas_at);
    if (auto* dressing = dynamic_cast<engine::Node2D*>(find_child("TitleFx", false))) dressing->set_position(canvas_at);

    if (auto* wordmark = dynamic_cast<engine::TextureRect*>(find_child("Wordmark", false))) {
        FrontRoad::show_wordmark(wordmark);
        wordmark->set_position({std::round(cx - wordmark->size().x * 0.5f), WORDMARK_TOP});
    }

    const engine::Vector2i card = UiIcons::card_size();
    const Vector2 card_px{float(card.x) * CARD_SCALE, float(card.y) * CARD_SCALE};
    for (int i = 0; i < 2; ++i) {
        const float centre = cx + (i == 0 ? -CARD_SPREAD : CARD_SPREAD);
        _cards[i]->set_size(card_px);
        _cards[i]->set_position({std::round(centre - card_px.x * 0.5f), CARD_TOP});
        // The fit comes first because it can change the measured width; measuring before it would
        // centre the text by an outdated size.
        UiText::fit_width(_names[i], FIT_WIDTH);
        UiText::fit_width(_traits[i], FIT_WIDTH);
        const float name_h = std::ceil(UiText::text_height(_names[i]));
        const float trait_h = std::ceil(UiText::text_height(_traits[i]));
        const float name_top = CARD_TOP + card_px.y + 2.0f;
        const float nw = std::ceil(UiText::width(_names[i]));
        const float tw = std::ceil(UiText::width(_traits[i]));
        _names[i]->set_position({std::round(centre - nw * 0.5f), name_top});
        _names[i]->set_size({nw, name_h});
        _traits[i]->set_position({std::round(centre - tw * 0.5f), name_top + name_h});
        _traits[i]->set_size({tw, trait_h});
        // One backing holds both lines, so the wider sets its width: a name of 61 px over a trait
        // of 48 px gives 61 plus twice INSET. The extra 2 px of height are one above the name and
        // one below the trait.
        const float backing_w = std::max(nw, tw) + 2.0f * UiInk::INSET;
        _backings[i]->set_position({std::round(centre - backing_w * 0.5f), name_top - 1.0f});
        _backings[i]->set_size({backing_w, name_h + trait_h + 2.0f});
    }

    const Vector2 prompt = plate_size_for(_prompt);
    wrap_plate(_prompt_plate, _prompt, {cx - prompt.x * 0.5f, screen.y - EDGE - prompt.y});

    wrap_plate(_language_plate, _language, {EDGE, EDGE});

    // Running top of the right-hand stack. A mark 20 px high puts the build tag at 6 + 20 + 2 =
    // 28; without a mark the tag moves up to 6.
    float right_top = EDGE;
    auto mark = FrontRoad::optional_texture(UiI18n::is_rtl() ? PUB_MARK_FA : PUB_MARK);
    _pub_mark->set_texture(mark);
    _pub_mark->set_visible(mark != nullptr);
    if (mark) {
        _pub_mark->set_size(mark->size());
        _pub_mark->set_position({screen.x - EDGE - mark->size().x, EDGE});
        right_top += mark->size().y + 2.0f;
    }
    // Set again on every layout because the tag is raw text filled in for the current locale.
    UiText::raw(_build_tag, build_tag_text());
    const Vector2 tag = plate_size_for(_build_tag);
    wrap_plate(_build_backing, _build_tag, {screen.x - EDGE - tag.x, right_top});

    // The hero cards at twice their size, their names and the prompt fill the height of the
    // canvas, so the update plate stands at the side edge in the cards' empty top margin, where
    // it covers no hero: under the language toggle, or in Persian at the right edge under the
    // pub mark and build tag.
    const Vector2 update = plate_size_for(_update_label);
    const bool rtl = UiI18n::is_rtl();
    const float update_x = rtl ? screen.x - EDGE - update.x : EDGE;
    const float above = rtl ? _build_backing->rect().end().y : _language_plate->rect().end().y;
    // The plate hangs from the bottom of the one above: a language plate 18 px high ends at 6 + 18
    // = 24, so this one starts at 27.
    wrap_plate(_update_plate, _update_label, {update_x, above + UPDATE_PLATE_GAP});
}

void TitleScreen::_process(double delta) {
    // After the start the prompt must stay lit, so blinking ends here together with the card
    // animation.
    if (_started || !_prompt) return;
    _blink_time += delta;
    const bool on = FrontRoad::blink_on(_blink_time, BLINK_PERIOD);
    _prompt_plate->set_visible(on);
    _card_time += delta;
    if (_card_time >= CARD_FRAME_TIME) {
        // The remainder is carried over, so uneven frames do not slow the animation. After a long
        // stall the frame flips once and the missed steps are dropped.
        _card_time = std::fmod(_card_time, CARD_FRAME_TIME);
        _card_frame = 1 - _card_frame;
        refresh_cards();
    }
}

void TitleScreen::_input(engine::InputEvent& event) {
    if (_started || !_prompt || event.is_handled()) return;
    const bool pad_event =
        dynamic_cast<engine::InputEventPadButton*>(&event) || dynamic_cast<engine::InputEventPadAxis*>(&event);
    // A newly connected pad restarts the quiet time, so input it sends right after connecting
    // cannot start the game.
    if (dynamic_cast<engine::InputEventPadConnection*>(&event)) {
        _gamepad_quiet_until = now_ms() + GAMEPAD_QUIET_MS;
        return;
    }
    // Drops pad buttons and axes while a QA screen is requested or the quiet time runs. Keys and
    // pointer presses still pass.
    if (pad_event && (!UiQa::screen().empty() || now_ms() < _gamepad_quiet_until)) return;

    const engine::InputMap& map = engine::Input::of(*tree()).map();
    // Movement actions are tested before the key and pad branches below, where any other press
    // starts the game; otherwise an arrow key would start it too.
    if (map.is_event_action_pressed(event, "ui_left") || map.is_event_action_pressed(event, "move_left")) {
        // With two heroes a step either way reaches the other one, wrapping at the ends: 0 goes to
        // 1 and 1 to 0.
        choose((_choice + 1) % 2);
        event.set_handled();
        return;
    }
    if (map.is_event_action_pressed(event, "ui_right") || map.is_event_action_pressed(event, "move_right")) {
        choose((_choice + 1) % 2);
        event.set_handled();
        return;
    }
    Vector2 at;
    if (FrontRoad::pointer_press(event, at)) {
        event.set_handled();
        // The plates stand at the side edges, where the hero zones also react, so they are tested
        // before the zones.
        if (_language_plate->rect().has_point(at)) {
            switch_locale();
            return;
        }
        // The touch area grows by the slop on every side, hence the doubled amount in the size.
        // The language plate was tested first and wins wherever the grown area reaches it.
        engine::Rect2 update = _update_plate->rect();
        update.position -= Vector2{UPDATE_PLATE_SLOP, UPDATE_PLATE_SLOP};
        update.size += Vector2{2.0f * UPDATE_PLATE_SLOP, 2.0f * UPDATE_PLATE_SLOP};
        if (update.has_point(at)) {
            activate_update_plate();
            return;
        }
        const float w = UiLayout::size(this).x;
        // The outer strips choose a hero and the middle starts the run, with the exact borders
        // counting as middle. A tap on a card already chosen changes nothing.
        if (at.x < ZONE * w)
            choose(0);
        else if (at.x > w - ZONE * w)
            choose(1);
        else
            start();
        return;
    }
    if (auto* key = dynamic_cast<engine::InputEventKey*>(&event)) {
        // Releases and repeats are left unhandled, so a key still held from an earlier screen does
        // not start the game.
        if (!key->pressed || key->echo) return;
        event.set_handled();
        if (key->scancode == engine::Scancode::L)
            switch_locale();
        else if (key->scancode == engine::Scancode::U)
            activate_update_plate();
        else
            start();
        return;
    }
    if (auto* pad = dynamic_cast<engine::InputEventPadButton*>(&event)) {
        if (!pad->pressed) return;
        event.set_handled();
        start();
    }
}

// Out-of-range numbers are clamped, and choosing the current hero returns before any redraw.
void TitleScreen::choose(int hero) {
    hero = std::clamp(hero, 0, 1);
    if (hero == _choice) return;
    _choice = hero;
    refresh_cards();
    relayout();
}

void TitleScreen::switch_locale() {
    UiI18n::set_locale(UiI18n::next_locale());
    // The side of the update plate, the pub mark's image and the build tag depend on the locale
    // and are set only in relayout.
    relayout();
}

// Stores the state even before the label exists; build() then shows whatever is stored. The
// relayout is needed because each text has its own width.
void TitleScreen::set_update_state(UpdateState state) {
    _update_state = state;
    if (!_update_label) return;
    UiText::key(_update_label, state_key(state));
    relayout();
}

// The state and both flags are reset before any request goes out, so an answer that arrives during
// the call is not overwritten. The release check runs on desktop platforms only; elsewhere the
// content check alone ends CHECKING.
void TitleScreen::start_checks() {
    set_update_state(UpdateState::CHECKING);
    _content_check_done = false;
    _content_failed = false;
    const std::string platform = link().platform_name();
    if (std::find(std::begin(DESKTOP_PLATFORMS), std::end(DESKTOP_PLATFORMS), platform) != std::end(DESKTOP_PLATFORMS))
        link().start_release_check();
    link().start_content_check();
}

void TitleScreen::activate_update_plate() {
    switch (_update_state) {
        case UpdateState::CHECK:
        case UpdateState::CURRENT:
        case UpdateState::CONTENT:
        case UpdateState::FAILED:
        case UpdateState::PLUGIN:
            start_checks();
            break;
        // Presses are ignored while work is under way, so a second check or download cannot be
        // stacked on the first.
        case UpdateState::CHECKING:
        case UpdateState::DOWNLOADING:
            break;
        case UpdateState::DOWNLOAD:
            // The state changes before the request, so a download that finishes or fails inside
            // the call has the last word.
            set_update_state(UpdateState::DOWNLOADING);
            link().download_available();
            break;
        case UpdateState::OPEN:
            set_update_state(link().open_verified_download().ok ? UpdateState::PLUGIN : UpdateState::FAILED);
            break;
        case UpdateState::INSTALL: {
            UpdateResult result = link().request_android_install();
            // The browser status is compared before ok, because handing over to the browser has a
            // text of its own whichever way ok is set.
            if (result.status == "browser_opened")
                set_update_state(UpdateState::PLUGIN);
            else
                set_update_state(result.ok ? UpdateState::CURRENT : UpdateState::FAILED);
            break;
        }
    }
}

void TitleScreen::on_release_checked(const UpdateResult& result) {
    if (result.status == UpdateStatus::AVAILABLE)
        set_update_state(link().installer_plugin_present() ? UpdateState::DOWNLOAD : UpdateState::OPEN);
    else if (result.status == UpdateStatus::CURRENT)
        set_update_state(!_content_check_done  ? UpdateState::CHECKING
                             : _content_failed ? UpdateState::FAILED
                                               : UpdateState::CURRENT);
    else
        set_update_state(UpdateState::FAILED);
}

void TitleScreen::on_content_checked(const std::vector<std::string>& mounted, const std::vector<std::string>& rejected,
                                     const std::string& failure) {
    _content_check_done = true;
    // A check that installed nothing because something was refused, or that could not even be
    // made (no answer, an untrusted manifest), is a failure, never "up to date".
    _content_failed = mounted.empty() && (!rejected.empty() || !failure.empty());
    // A new release outranks new levels: the levels are in place either way, while the release
    // waits for the player to act on it.
    if (!mounted.empty() && !release_on_plate())
        set_update_state(UpdateState::CONTENT);
    else if (_update_state == UpdateState::CHECKING)
        set_update_state(_content_failed ? UpdateState::FAILED : UpdateState::CURRENT);
}

// True while a release waits for the player or is being fetched. PLUGIN is left out, as the
// release has been handed over by then, so new content may replace that text.
bool TitleScreen::release_on_plate() const {
    switch (_update_state) {
        case UpdateState::DOWNLOAD:
        case UpdateState::OPEN:
        case UpdateState::DOWNLOADING:
        case UpdateState::INSTALL:
            return true;
        default:
            return false;
    }
}

void TitleScreen::on_download_finished(const UpdateResult& result) {
    // A download opened outside the game leaves nothing to install from here, so it is told apart
    // before ok is read.
    if (result.status == "download_opened")
        set_update_state(UpdateState::PLUGIN);
    else
        set_update_state(result.ok ? UpdateState::INSTALL : UpdateState::FAILED);
}

void TitleScreen::start() {
    if (_started) return;
    // Set first, so further presses during the flash or the wait cannot start a second run.
    _started = true;
    if (GameState* state = GameState::instance()) {
        state->start_new_run();
        // _choice counts positions in HEROES, while the game state takes a column index; the
        // lookup translates, so the two orders need not agree.
        state->set_hero_index(GameState::column_index_for_hero(GameState::HEROES[size_t(_choice)]));
        // Kept in the save, so the muster screen shows the hero this run started with.
        if (SaveService* save = SaveService::instance())
            save->set_hero_selected(std::string(GameState::HEROES[size_t(_choice)]));
    }
    ResultsMenu::reset_run_clock();  // a new run's clock starts here
    if (_prompt) {
        UiText::key(_prompt, "UI_FALL_IN");
        UiText::tint(_prompt, UiInk::GOLD_LIGHT);
        // The blink may have hidden the plate at this moment, and _process will not show it again.
        // The relayout fits the plate to the new text.
        _prompt_plate->show();
        relayout();
    }
    auto* flash = dynamic_cast<engine::ColorRect*>(find_child("Flash", false));
    // A screen made without make_scene has no flash and goes straight to the next step.
    if (!flash) {
        after_flash();
        return;
    }
    // The tween calls set_alpha over several frames, so the flash is held by a Ref and tested at
    // each step.
    engine::Ref<engine::ColorRect> flash_ref(flash);
    auto set_alpha = [flash_ref](float a) {
        if (engine::ColorRect* f = flash_ref.get()) f->set_color(f->color().with_alpha(a));
    };
    engine::Tween* tween = create_tween();
    tween->tween_method<float>(set_alpha, 0.0f, FLASH_PEAK, FLASH_UP);
    tween->tween_method<float>(set_alpha, FLASH_PEAK, 0.0f, FLASH_DOWN);
    // The steps run one after another, so this comes only once the flash has faded out.
    tween->tween_callback([this] { after_flash(); });
}

void TitleScreen::after_flash() {
    if (_content_check_done) {
        go_on();
        return;
    }
    // Levels and a campaign graph being installed are in place before play begins, when the
    // check ends soon; a slow one goes on in the background while play starts from what is
    // installed.
    engine::Ref<TitleScreen> self(this);
    link().when_content_checked([self] {
        if (TitleScreen* screen = self.get()) {
            screen->_content_check_done = true;
            screen->go_on();
        }
    });
    // Sets the limit of the wait. Whichever comes first, the answer or the timer, changes the
    // scene, and go_on ignores the other.
    if (engine::SceneTree* t = tree())
        t->create_timer(START_WAIT, {}, this)->timeout.connect(this, [this] { go_on(); });
}

void TitleScreen::go_on() {
    // Both the content callback and the timer can arrive here, and a second scene change must not
    // follow the first.
    if (_gone) return;
    engine::SceneTree* t = tree();
    // Leaving the tree is tested before _gone is set, so a call that could not change the scene
    // does not block a later one.
    if (!t) return;
    _gone = true;
    // The destination is worked out now and not at the press, so a campaign graph installed during
    // the wait is taken into account.
    t->change_scene(start_destination());
}

void TitleScreen::_exit_tree() {
    // A package download lives with the title that began it: no download outlasts the screen
    // that shows it.
    link().cancel_download();
}
