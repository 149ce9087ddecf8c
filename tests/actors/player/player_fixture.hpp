#pragma once
// A small world for the hero: a level node with a terrain body, the game's input actions, the
// bus and the run state, and a listener on the hero's cues and sparkles.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/platform_input.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/actors/player/player.hpp"
#include "src/actors/player/player_outlets.hpp"

namespace player_test {

using engine::Vector2;

inline constexpr double TICK = 1.0 / 60.0;

struct HeroFixture {
    ScopedService<Events> events;
    ScopedService<GameState> run;
    engine::SceneTree tree;
    engine::Input& input = engine::Input::of(tree);
    engine::Node2D* level = nullptr;
    engine::StaticBody2D* terrain = nullptr;
    Player* hero = nullptr;
    std::vector<std::string> cues;
    int sparkles = 0;

    HeroFixture() {
        engine::PlatformInput::set_touchscreen_probe([] { return false; });
        GameInput::register_actions(input.map());
        level = tree.root()->make_child<engine::Node2D>("Level");
        terrain = level->make_child<engine::StaticBody2D>("Terrain");
        PlayerOutlets::listen([this](std::string_view cue, float, float) { cues.emplace_back(cue); },
                              [this](engine::Node*, Vector2) { ++sparkles; });
    }
    ~HeroFixture() {
        PlayerOutlets::listen({}, {});
        engine::PlatformInput::set_touchscreen_probe({});
    }
    // A solid rectangle given by its top-left corner and size (px).
    engine::CollisionShape2D* solid(engine::Rect2 r) {
        return terrain->add_shape(engine::Shape2D::rectangle(r.size), r.center());
    }
    Player* spawn(Vector2 at) {
        auto h = Player::create();
        h->set_position(at);
        hero = level->add_child(std::move(h));
        return hero;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tree.physics_step(TICK);
            tree.process_step(TICK, TICK);
            tree.flush_end_of_frame();
        }
    }
    // Steps until the hero stands on the floor (at most `limit` steps); false if it never does.
    bool settle(int limit = 240) {
        for (int i = 0; i < limit; ++i) {
            step();
            if (hero->is_on_floor()) return true;
        }
        return false;
    }
    void hold(const char* action) { input.action_press(action); }
    void let_go(const char* action) { input.action_release(action); }
    // A press and release between two steps: just pressed in the next step, never held.
    void tap(const char* action) {
        input.action_press(action);
        input.action_release(action);
    }
};

}  // namespace player_test
