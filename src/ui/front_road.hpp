#pragma once
// FrontRoad: the start-up road between the front screens (notice, language choice, intro,
// title) and the first play: the scene paths, where the notice leads, what counts as a press
// on these screens, and the few building blocks they share. Static.
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "src/ui/lib/ui_ink.hpp"

namespace engine {
class InputEvent;
class ColorRect;
class Node;
class Panel;
class Texture;
class TextureRect;
}  // namespace engine

class FrontRoad {
public:
    static constexpr const char* WARNING_SCENE = "src/ui/warning/warning";
    static constexpr const char* PICKER_SCENE = "src/ui/intro/language_picker";
    static constexpr const char* INTRO_SCENE = "src/ui/intro/intro";
    static constexpr const char* TITLE_SCENE = "src/ui/title/title";
    static constexpr const char* MAP_SCENE = "src/ui/map/campaign_map";
    static constexpr const char* FIRST_MISSION_SCENE = "src/levels/mission1";
    static constexpr const char* WORDMARK = "assets/ui/wordmark.png";
    static constexpr const char* WORDMARK_FA = "assets/ui/wordmark_fa.png";

    // (FrontScenes registers the four front screens under these paths.)

    // Where the notice continues: the language choice while no settings file exists, else the
    // intro while it has not been seen, else the title.
    static std::string after_warning();

    // A touch press, a mouse-button press, a key press (repeats excepted) or a gamepad button
    // press. Releases, motion and axes are no presses.
    static bool is_press(const engine::InputEvent& event);
    // The release of a touch, a mouse button, a key or a gamepad button.
    static bool is_release(const engine::InputEvent& event);
    // The canvas position of a touch or mouse-button press; false for anything else.
    static bool pointer_press(const engine::InputEvent& event, engine::Vector2& at);

    // The packaged picture at `path`, or null when the file is not there (quietly: the front
    // screens leave a missing picture out).
    static std::shared_ptr<engine::Texture> optional_texture(const std::string& path);
    // The dark full-screen ground every front screen stands on, named "Backdrop".
    static engine::ColorRect* backdrop(engine::Node* parent);
    // A bordered plate of the kit's style under `parent` that lets the pointer through.
    static engine::Panel* plate(engine::Node* parent, const std::string& name, engine::Color border = UiInk::GOLD,
                                engine::Color fill = UiInk::INK);
    // Shows the packaged wordmark ("assets/ui/wordmark_fa.png" in Persian) at its own size, or,
    // without one, the game's name in the kit's pixel letters, enlarged.
    static void show_wordmark(engine::TextureRect* image);
    // Visible during the first 65 % of every `period` seconds.
    static bool blink_on(double seconds, double period);
};
