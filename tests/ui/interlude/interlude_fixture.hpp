#pragma once
// The world of an interlude or meta screen test: the campaign world (a fresh save, packaged
// data of the test's own, the graph cache and hand-over record forgotten), a translation
// server that shows every key as itself, the run state, a scene tree with the game's input
// actions, the screens' own scenes and stand-in scenes for wherever they lead, all taken away
// again at the end (so a later test of the same process finds the registry as it was).
#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/control.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/ui/interlude/interlude_scenes.hpp"
#include "ui/lib/ui_kit_fixture.hpp"

class InterludeFixture : public CampaignFixture {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override {
        CampaignFixture::SetUp();
        engine::TranslationServer::install(&translations);
        ui_kit_test::forget_kit();
        GameInput::register_actions(engine::Input::of(tree).map());
        InterludeScenes::register_scenes();
        for (const std::string& path : InterludeScenes::scene_paths()) _stand_ins.push_back(path);
    }
    void TearDown() override {
        tree.set_current_scene(nullptr);
        for (const std::string& path : _stand_ins) engine::SceneRegistry::unregister(path);
        ui_kit_test::forget_kit();
        engine::TranslationServer::install(nullptr);
        CampaignFixture::TearDown();
    }

public:
    // An empty scene at `path` for the rest of the test.
    void stand_in(const std::string& path) {
        engine::SceneRegistry::register_scene(
            path, [](const std::string&) { return std::make_unique<engine::Node>("StandIn"); });
        _stand_ins.push_back(path);
    }
    void open(const std::string& path) {
        ASSERT_TRUE(tree.change_scene(path));
        frame();
    }
    template <typename Screen>
    Screen* screen() const {
        return dynamic_cast<Screen*>(tree.current_scene());
    }
    const std::string& scene_path() const { return tree.current_scene_path(); }
    void frame(double delta = FRAME) { tree.step(delta); }
    // A key pressed, one frame, released, one frame; a gamepad button the same way.
    void tap(engine::Scancode key) {
        engine::InputInjector inject(tree);
        inject.key(key, true);
        frame();
        inject.key(key, false);
        frame();
    }
    void tap_pad(engine::PadButton button) {
        engine::InputInjector inject(tree);
        inject.pad_button(button, true);
        frame();
        inject.pad_button(button, false);
        frame();
    }
    // A left-button click at the centre of a control.
    void click(const engine::Control* control) {
        const engine::Vector2 at = control->global_transform().xform(control->size() * 0.5f);
        engine::InputInjector inject(tree);
        inject.mouse_button(engine::MouseButton::LEFT, true, at);
        frame();
        inject.mouse_button(engine::MouseButton::LEFT, false, at);
        frame();
    }

    engine::TranslationServer translations;
    ScopedService<GameState> game_state;
    engine::SceneTree tree;

private:
    std::vector<std::string> _stand_ins;
};
