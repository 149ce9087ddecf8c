/*
 * Gives the scene registry one factory for each front screen, so that a scene path can be turned
 * into a new node when it is needed.
 */
#include "src/front_scenes.hpp"

#include <memory>

#include "engine/core/scene_tree.hpp"
#include "src/ui/front_road.hpp"
#include "src/ui/intro/intro_screen.hpp"
#include "src/ui/intro/language_picker.hpp"
#include "src/ui/title/title_screen.hpp"
#include "src/ui/warning/warning_screen.hpp"

void FrontScenes::register_scenes() {
    engine::SceneRegistry::register_scene(FrontRoad::WARNING_SCENE, [](const std::string&) {
        // The explicit conversion makes the lambda return a pointer to the base Node; deduction
        // would otherwise give it the screen's own type.
        return std::unique_ptr<engine::Node>(std::make_unique<WarningScreen>());
    });
    engine::SceneRegistry::register_scene(FrontRoad::PICKER_SCENE, [](const std::string&) {
        return std::unique_ptr<engine::Node>(std::make_unique<LanguagePicker>());
    });
    engine::SceneRegistry::register_scene(FrontRoad::INTRO_SCENE, [](const std::string&) {
        return std::unique_ptr<engine::Node>(std::make_unique<IntroScreen>());
    });
    // The title is built by its own make_scene instead of being constructed directly.
    engine::SceneRegistry::register_scene(FrontRoad::TITLE_SCENE, [](const std::string&) {
        return std::unique_ptr<engine::Node>(TitleScreen::make_scene());
    });
}
