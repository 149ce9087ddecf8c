#pragma once
// A mission-like scene for the touch controls' tests: the kit's world with touch forced by
// "--fake-touch" (or not), the event bus, the game's input actions, a stand-in hero that
// records the touch calls, and the layer, stepped at 60 frames a second. Touch points are
// canvas px; outside a window the canvas is 480 x 270 and window points coincide with it.
#include <memory>
#include <string>
#include <vector>

#include "../lib/ui_kit_fixture.hpp"
#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/service_slot.hpp"
#include "src/actors/capabilities.hpp"
#include "src/ui/touch/touch_controls.hpp"

namespace touch_test {

class FakeHero : public engine::Node2D, public TouchDrivable {
public:
    FakeHero() : engine::Node2D("Player") {}
    void set_aim_input(engine::Vector2 v) override { aims.push_back(v); }
    void set_pot_drag(engine::Vector2 direction, float strength) override {
        drags.push_back({direction, strength, tree() && engine::Input::of(*tree()).is_action_pressed("grenade")});
    }
    void cancel_pot_charge() override { ++cancels; }
    int grenades() const override { return pots; }

    struct Drag {
        engine::Vector2 direction;
        float strength;
        bool grenade_held;  // whether `grenade` was still pressed when the drag came
    };
    std::vector<engine::Vector2> aims;
    std::vector<Drag> drags;
    int cancels = 0;
    int pots = 3;
};

struct TouchScene {
    static constexpr double FRAME = 1.0 / 60.0;

    explicit TouchScene(std::vector<std::string> user_args = {"--fake-touch"}, bool with_hero = true)
        : kit(std::move(user_args)), inject(tree) {
        TouchControls::reset_for_tests();
        GameInput::register_actions(input().map());
        root = tree.root()->make_child<engine::Node2D>("Mission");
        if (with_hero) {
            hero = root->make_child<FakeHero>();
            hero->add_to_group("player");
            hero->set_position({100, 100});
        }
        layer = root->add_child(std::make_unique<TouchControls>());
    }
    ~TouchScene() { TouchControls::reset_for_tests(); }

    engine::Input& input() { return engine::Input::of(tree); }
    bool held(const char* action) { return input().is_action_pressed(action); }
    Events& bus() { return *events; }

    bool down(int finger, engine::Vector2 p) { return inject.finger_down(finger, p); }
    bool up(int finger, engine::Vector2 p) { return inject.finger_up(finger, p); }
    bool move(int finger, engine::Vector2 p) { return inject.finger_drag(finger, p); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.step(FRAME);
    }
    void seconds(double s) { frames(int(s / FRAME + 0.5)); }
    void pause(bool on) {
        tree.set_paused(on);
        frames(1);
    }

    ui_kit_test::Kit kit;
    ScopedService<Events> events;
    engine::SceneTree tree;
    engine::InputInjector inject;
    engine::Node2D* root = nullptr;
    FakeHero* hero = nullptr;
    TouchControls* layer = nullptr;
};

}  // namespace touch_test
