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
// GameState. SaveService, AudioDirector (with its SoundConductor), GameInput,
// AppUpdateService and LevelUpdateService join in that order as they are built.
#include <memory>

class Events;
class GameState;

class Services {
public:
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Events& events() const { return *_events; }
    GameState& game_state() const { return *_game_state; }

private:
    std::unique_ptr<Events> _events;
    std::unique_ptr<GameState> _game_state;
};
