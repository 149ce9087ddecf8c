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
// GameState, then SaveService (which loads the save file at once, and times its writes on
// `tree`: without a tree a change is written only when asked to write now), then
// AudioDirector (with its SoundConductor: a node under the root of `tree`, playing through
// the tree's mixer, engine::TreeAudio; skipped without a tree), then GameInput (on the input
// map of `tree`, skipped without a tree), then AppUpdateService and LevelUpdateService (nodes
// under the root of `tree`, whose requests are answered in its frame steps; skipped without a
// tree). Each makes its update client and sends nothing until the player asks.
#include <memory>

#include "engine/core/scene_tree.hpp"

class AppUpdateService;
class AudioDirector;
class Events;
class GameInput;
class GameState;
class LevelUpdateService;
class SaveService;

class Services {
public:
    explicit Services(engine::SceneTree* tree = engine::SceneTree::current());
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Events& events() const { return *_events; }
    GameState& game_state() const { return *_game_state; }
    SaveService& save_service() const { return *_save_service; }
    // Null when started without a scene tree.
    AudioDirector* audio_director() const;
    GameInput* game_input() const { return _game_input.get(); }
    // Null when started without a scene tree.
    AppUpdateService* app_update_service() const;
    LevelUpdateService* level_update_service() const;

private:
    std::unique_ptr<Events> _events;
    std::unique_ptr<GameState> _game_state;
    std::unique_ptr<SaveService> _save_service;
    engine::Ref<AudioDirector> _audio_director;  // owned by the tree
    std::unique_ptr<GameInput> _game_input;
    engine::Ref<AppUpdateService> _app_update_service;      // owned by the tree
    engine::Ref<LevelUpdateService> _level_update_service;  // owned by the tree
};
