#pragma once
// PauseMenu: the overlay of every mission scene that pauses the game and offers to resume, to
// change the player's options, to restart the mission or to quit to the title. Two menu plates,
// the main one and the options one, never shown together. It runs while the game is paused
// and is inert until the player pauses: the "pause" action (Escape, the gamepad's Start) or
// the platform's back request opens and closes it; "ui_cancel" closes it from the main plate
// and goes back from the options plate.
//
// Added once to a mission scene (its root); it builds both plates when it enters the tree,
// with the option values stored at that moment.
#include <string>

#include "engine/render/canvas_layer.hpp"
#include "src/ui/lib/options_plate.hpp"

namespace engine {
class Control;
class InputEvent;
}  // namespace engine

class MenuPlate;

class PauseMenu : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 50;                           // above the mission's labels and HUD
    static constexpr double FADE_IN = 0.12;                    // s, opacity 0 to 1 on opening
    static constexpr int MAIN_WIDTH = 148;                     // px
    static constexpr int OPTIONS_WIDTH = OptionsPlate::WIDTH;  // px
    static constexpr float OPTIONS_LABEL_ZOOM = OptionsPlate::LABEL_ZOOM;
    static constexpr const char* TITLE_SCENE = "src/ui/title/title";
    static constexpr const char* PAUSE_ACTION = "pause";
    static constexpr const char* LOCALE_EN = OptionsPlate::LOCALE_EN;
    static constexpr const char* LOCALE_FA = OptionsPlate::LOCALE_FA;

    PauseMenu();

    bool is_open() const;
    bool is_showing_options() const;
    MenuPlate* main_plate() const { return _main; }
    MenuPlate* options_plate() const { return _options; }

    // Opens on the main plate and pauses the game; resume() hides it, unpauses the game and
    // sets the volume buses back to the player's levels.
    void open();
    void resume();
    void toggle();

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _notification(engine::Notification what) override;

private:
    void build_plates();
    void show_plate(MenuPlate* plate);
    void on_main_chosen(const std::string& id);
    void on_options_chosen(const std::string& id);
    enum class Leave { RESTART, QUIT };
    void leave(Leave how);
    void run_qa_settings();
    // The number of the frame step that an event polled now belongs to.
    uint64_t frame_number() const;

    engine::Control* _root = nullptr;  // the menu's whole screen; its opacity fades in
    MenuPlate* _main = nullptr;
    MenuPlate* _options = nullptr;
    double _qa_countdown = 0.0;  // s, 0 when none
    int64_t _cancel_frame = -1;  // the frame whose cancel press the menu handled
    bool _paused_under = false;  // the game was paused before the menu opened (the defeat plate)
};
