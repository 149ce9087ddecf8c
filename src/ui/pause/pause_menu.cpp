#include "src/ui/pause/pause_menu.hpp"

#include "engine/core/input_event.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/ui/control.hpp"
#include "services/audio_director.hpp"
#include "services/game_state.hpp"
#include "src/ui/lib/menu_plate.hpp"
#include "src/ui/lib/options_plate.hpp"
#include "src/ui/lib/ui_haptics.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/results/results_menu.hpp"

PauseMenu::PauseMenu() : engine::CanvasLayer("PauseMenu") {
    _layer = LAYER;
    set_process_mode(engine::ProcessMode::ALWAYS);
}

void PauseMenu::_ready() {
    _root = make_child<engine::Control>("Menu");
    _root->set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(_root);
    UiLayout::follow(_root, [this] { _root->set_size(UiLayout::size(_root)); });
    _root->hide();
    // During a mission the back button pauses instead of leaving the game.
    tree()->quit_on_go_back = false;
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    build_plates();
    if (UiQa::wants(UiQa::PAUSE) || UiQa::wants(UiQa::SETTINGS)) _qa_countdown = UiQa::DELAY;
}

void PauseMenu::build_plates() {
    _main = _root->add_child(std::make_unique<MenuPlate>());
    _main->set_name("MainPlate");
    _main->set_heading("UI_PAUSED");
    _main->settings().plate_width = MAIN_WIDTH;
    _main->add_action("resume", "UI_RESUME");
    _main->add_action("settings", "UI_SETTINGS");
    _main->add_action("restart", "UI_RESTART");
    _main->add_action("quit", "UI_QUIT_TITLE");
    _main->build();
    _main->chosen.connect(this, [this](const std::string& id) { on_main_chosen(id); });

    auto* options = _root->add_child(std::make_unique<OptionsPlate>());
    options->finish();
    _options = options;
    _options->hide();
    _options->chosen.connect(this, [this](const std::string& id) { on_options_chosen(id); });
}

bool PauseMenu::is_open() const { return _root && _root->is_visible(); }

bool PauseMenu::is_showing_options() const { return is_open() && _options && _options->is_visible(); }

uint64_t PauseMenu::frame_number() const {
    // Events are polled before the frame's steps: they belong to the frame step that follows.
    return tree()->process_frames() + 1;
}

void PauseMenu::_process(double delta) {
    if (_qa_countdown > 0.0) {
        _qa_countdown -= delta;
        if (_qa_countdown > 0.0) return;
        _qa_countdown = 0.0;
        open();
        if (UiQa::wants(UiQa::SETTINGS)) run_qa_settings();
        return;
    }
    const bool pressed = engine::Input::of(*tree()).is_action_just_pressed(PAUSE_ACTION);
    if (pressed && static_cast<int64_t>(tree()->process_frames()) != _cancel_frame) toggle();
}

void PauseMenu::run_qa_settings() {
    // The demonstration: the music three steps down, then down to the screen-shake toggle
    // and flip it. Nothing is written while a QA screen is requested.
    show_plate(_options);
    for (const char* action : {"ui_left", "ui_left", "ui_left", "ui_down", "ui_down", "ui_accept"})
        _options->press(action);
}

void PauseMenu::_input(engine::InputEvent& event) {
    if (!is_open() || event.is_handled()) return;
    const engine::InputMap& map = engine::Input::of(*tree()).map();
    if (map.is_event_action_pressed(event, "ui_cancel")) {
        _cancel_frame = static_cast<int64_t>(frame_number());
        if (is_showing_options())
            show_plate(_main);
        else
            resume();
        event.set_handled();
        return;
    }
    MenuPlate* shown = is_showing_options() ? _options : _main;
    shown->handle_input(event);
    // The shade is modal: a click or key the plate passes over must not reach the defeat plate
    // or anything else under it, or Resume would hand back a state that is no longer there.
    if (!dynamic_cast<engine::InputEventPadConnection*>(&event)) event.set_handled();
}

void PauseMenu::_notification(engine::Notification what) {
    if (what == engine::Notification::GO_BACK_REQUEST) toggle();
}

void PauseMenu::toggle() {
    if (is_open())
        resume();
    else
        open();
}

void PauseMenu::open() {
    show_plate(_main);
    UiKit::set_alpha(_root, 0.0f);
    _root->show();
    // Over the defeat plate the game is paused already, and must stay so when play resumes.
    _paused_under = tree()->is_paused();
    tree()->set_paused(true);
    engine::Tween* fade = create_tween();
    fade->set_pause_mode(engine::TweenPauseMode::PROCESS);
    engine::Ref<engine::Control> root(_root);
    fade->tween_method<float>(
        [root](float a) {
            if (engine::Control* r = root.get()) UiKit::set_alpha(r, a);
        },
        0.0f, 1.0f, FADE_IN);
}

void PauseMenu::resume() {
    _root->hide();
    tree()->set_paused(_paused_under);
    UiSettings::apply_audio();
}

void PauseMenu::show_plate(MenuPlate* plate) {
    _main->set_visible(plate == _main);
    _options->set_visible(plate == _options);
    plate->focus_first();
}

void PauseMenu::on_main_chosen(const std::string& id) {
    if (id == "resume")
        resume();
    else if (id == "settings")
        show_plate(_options);
    else if (id == "restart")
        leave(Leave::RESTART);
    else if (id == "quit")
        leave(Leave::QUIT);
}

void PauseMenu::on_options_chosen(const std::string& id) {
    if (id == OptionsPlate::BACK) show_plate(_main);
}

void PauseMenu::leave(Leave how) {
    _root->hide();
    engine::SceneTree* t = tree();
    t->set_paused(false);
    // A defeat noted in the moments before the player left must not greet the next scene.
    ResultsMenu::clear_pending_defeat();
    GameState* state = GameState::instance();
    if (how == Leave::RESTART) {
        if (state) state->reset_run();
        t->reload_current_scene();
        return;
    }
    if (state) state->start_new_run();
    t->change_scene(TITLE_SCENE);
}
