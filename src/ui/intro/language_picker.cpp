/*
 * Shows two plates side by side, keeps one of them highlighted and turns the first choice into the
 * interface language before changing to the intro scene. _ready() guesses a highlight from the
 * system locale, builds the nodes and then hooks up the layout. Pointer presses, key and pad
 * actions and the timed QA bypass all end in pick(), which acts on its first call alone. A plate's
 * index is also its Choice value and its place in CODES, so these orders must agree.
 */
#include "src/ui/intro/language_picker.hpp"

#include <cmath>

#include "engine/core/input_event.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "src/ui/front_road.hpp"
#include "src/ui/intro/intro_qa.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

constexpr const char* CODES[] = {"en", "fa"};
constexpr std::string_view QA_PERSIAN_ARG = "--locale=fa";

}  // namespace

LanguagePicker::LanguagePicker() : engine::Control("language_picker") { set_mouse_filter(engine::MouseFilter::IGNORE); }

void LanguagePicker::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    tree()->quit_on_go_back = true;
    // A system locale such as "fa_IR" starts on Persian, one without that prefix on English. This
    // must precede build(), whose last step paints the highlight.
    _highlight = engine::Os::locale().starts_with("fa") ? PERSIAN : ENGLISH;
    build();
    // relayout() uses the plates, labels and prompt without null checks, so build() has to run
    // first.
    UiLayout::follow(
        this, [this] { relayout(); }, "language_picker");
}

void LanguagePicker::build() {
    FrontRoad::backdrop(this);
    for (int i = 0; i < 2; ++i) {
        _plates[i] = FrontRoad::plate(this, i == ENGLISH ? "EnglishPlate" : "PersianPlate");
        _plates[i]->set_size({PLATE_W, PLATE_H});
        _labels[i] = UiText::label(_plates[i], UiI18n::SIZE_DISPLAY, UiInk::PARCHMENT, true, i == ENGLISH);
        UiText::raw(_labels[i], i == ENGLISH ? ENGLISH_TEXT : PERSIAN_TEXT);
    }
    _prompt = UiText::label(this, UiI18n::SIZE_BODY, UiInk::LEATHER, true);
    _prompt->set_name("Prompt");
    UiText::raw(_prompt, PROMPT_TEXT);
    set_highlight(_highlight);
}

void LanguagePicker::relayout() {
    set_position({0, 0});
    set_size(UiLayout::size(this));
    const float cx = UiLayout::centre_x(this);
    const float top = std::round(UiLayout::centre_y(this) - 32.0f);
    // Centres the pair with its gap: for cx = 320, left is 320 - 150 - 8 = 162 and the second
    // plate starts at 162 + 166 = 328, so both stand 8 px from the centre.
    const float left = std::round(cx - PLATE_W - GAP * 0.5f);
    for (int i = 0; i < 2; ++i) {
        _plates[i]->set_position({left + float(i) * (PLATE_W + GAP), top});
        _plates[i]->set_size({PLATE_W, PLATE_H});
        UiText::fit_centered(_labels[i], {PLATE_W, PLATE_H});
    }
    const float w = std::ceil(UiText::width(_prompt));
    _prompt->set_size({w, std::ceil(UiText::text_height(_prompt))});
    _prompt->set_position({UiLayout::centred_x(this, w), PROMPT_Y});
}

void LanguagePicker::set_highlight(int choice) {
    _highlight = choice;
    // Repaints both plates, so the one that loses the highlight goes back to its resting colours.
    for (int i = 0; i < 2; ++i) {
        const bool lit = i == _highlight;
        _plates[i]->set_style(UiInk::plate(lit ? UiInk::GOLD_LIGHT : UiInk::LEATHER));
        UiText::tint(_labels[i], lit ? UiInk::GOLD_LIGHT : UiInk::PARCHMENT);
    }
}

void LanguagePicker::_process(double delta) {
    _time += delta;
    if (_picked || !IntroQa::active() || _time < IntroQa::PICKER_BYPASS_DELAY) return;
    const auto& args = engine::Os::user_args();
    const bool persian = std::find(args.begin(), args.end(), QA_PERSIAN_ARG) != args.end();
    pick(persian ? PERSIAN : ENGLISH);
}

void LanguagePicker::_input(engine::InputEvent& event) {
    // pick() guards itself, but without this test the arrows could still move the highlight off
    // the plate already chosen.
    if (_picked || event.is_handled()) return;
    engine::Vector2 at;
    if (FrontRoad::pointer_press(event, at)) {
        for (int i = 0; i < 2; ++i) {
            if (_plates[i]->rect().has_point(at)) {
                event.set_handled();
                pick(Choice(i));
                return;
            }
        }
        // A press beside the plates picks nothing and stays unhandled.
        return;
    }
    const engine::InputMap& map = engine::Input::of(*tree()).map();
    if (map.is_event_action_pressed(event, "ui_left") || map.is_event_action_pressed(event, "move_left")) {
        set_highlight(ENGLISH);
        event.set_handled();
    } else if (map.is_event_action_pressed(event, "ui_right") || map.is_event_action_pressed(event, "move_right")) {
        set_highlight(PERSIAN);
        event.set_handled();
    } else if (map.is_event_action_pressed(event, "ui_accept") &&
               (dynamic_cast<engine::InputEventKey*>(&event) || dynamic_cast<engine::InputEventPadButton*>(&event))) {
        // Accept counts from a key or a pad button alone; a pointer has to hit a plate to choose
        // it.
        event.set_handled();
        pick(Choice(_highlight));
    }
}

void LanguagePicker::pick(Choice choice) {
    if (_picked) return;
    // Set before the work below, so that a second call returns at once and the scene is changed
    // once.
    _picked = true;
    set_highlight(choice);
    const std::string code = CODES[choice];
    if (code != UiI18n::locale()) {
        // What UiI18n::set_locale does, without its write: the write below always happens.
        engine::TranslationServer::instance().set_locale(code);
        UiI18n::refresh_theme();
    }
    // Written even when it equals the current locale, so the settings file comes into being
    // and the next start no longer counts as the first.
    if (!IntroQa::active()) UiSettings::set_locale(code);
    // Comes last, when the new language is in place. A QA run gets here too, without having
    // written the setting.
    tree()->change_scene(FrontRoad::INTRO_SCENE);
}
