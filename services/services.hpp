#pragma once
// Services: creates the game's global services, each one object for the whole process, in
// the order the game starts them, installs each where its instance() finds it, and tears them
// down in reverse. app/main.cpp makes one after Paths::setup() and Os::set_user_args() and
// before the first screen, and keeps it until the loop has ended:
//
//     engine::Paths::setup(cl.data_dir, cl.user_dir);
//     engine::Os::set_user_args(cl.user_args);
//     Services services;            // Events, GameState, ... exist from here on
//     ... app.run(tree) ...
//
// Order: Events first, since every later service may listen to it while it starts; then
// GameState, then GameInput (on the input map of `tree`, skipped without a tree). SaveService
// and AudioDirector (with its SoundConductor) take their places between GameState and
// GameInput, AppUpdateService and LevelUpdateService after it, as they are built.
#include <memory>

#include "engine/core/scene_tree.hpp"

class Events;
class GameInput;
class GameState;

class Services {
public:
    explicit Services(engine::SceneTree* tree = engine::SceneTree::current());
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Events& events() const { return *_events; }
    GameState& game_state() const { return *_game_state; }
    // Null when started without a scene tree.
    GameInput* game_input() const { return _game_input.get(); }

private:
    std::unique_ptr<Events> _events;
    std::unique_ptr<GameState> _game_state;
    std::unique_ptr<GameInput> _game_input;
};
