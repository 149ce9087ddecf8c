#pragma once
// The world of a front-screen test: the UI kit's world (its own per-user folder, translations
// and user arguments), a tree with the game's input actions, the front screens registered and
// plain stand-ins for the scenes the road leads out to, and helpers that press like a player.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "services/game_input.hpp"
#include "src/front_scenes.hpp"
#include "src/ui/front_road.hpp"
#include "src/ui/intro/intro_qa.hpp"
#include "ui/lib/ui_kit_fixture.hpp"

namespace front_test {

inline std::unique_ptr<engine::Node> stub_scene(const std::string&) { return std::make_unique<engine::Node>(); }

// Every front screen, with stand-ins for the scenes given (they replace the real ones).
inline void register_road(const std::vector<std::string>& stand_ins) {
    engine::SceneRegistry::clear();
    FrontScenes::register_scenes();
    for (const std::string& path : stand_ins) engine::SceneRegistry::register_scene(path, stub_scene);
}

class Road {
public:
    explicit Road(std::vector<std::string> args = {}, std::vector<std::string> stand_ins = {}) : kit(std::move(args)) {
        register_road(stand_ins);
        IntroQa::reset_for_tests();
        GameInput::register_actions(engine::Input::of(tree()).map());
    }
    ~Road() {
        IntroQa::reset_for_tests();
        engine::Os::set_debug_build_override(std::nullopt);
        engine::Os::set_locale_override(std::nullopt);
        engine::SceneRegistry::clear();
    }

    engine::SceneTree& tree() { return sound.tree; }
    const std::string& scene() { return tree().current_scene_path(); }
    template <typename T>
    T* screen() {
        return dynamic_cast<T*>(tree().current_scene());
    }
    void open(const std::string& path) {
        tree().change_scene(path);
        step(0.0);
    }
    // One frame of `seconds`.
    void step(double seconds) { tree().step(seconds); }
    void wait(double seconds, double frame = 0.05) {
        for (double t = 0.0; t + 1e-9 < seconds; t += frame) step(frame);
    }
    void key(engine::Scancode k) {
        engine::InputInjector inject(tree());
        inject.key(k, true);
        step(0.0);
        inject.key(k, false);
        step(0.0);
    }
    void tap(engine::Vector2 canvas) {
        engine::InputInjector inject(tree());
        inject.finger_down(0, inject.canvas_point(canvas));
        step(0.0);
        inject.finger_up(0, inject.canvas_point(canvas));
        step(0.0);
    }

    ui_kit_test::Kit kit;
    ui_kit_test::Sound sound;
};

}  // namespace front_test
