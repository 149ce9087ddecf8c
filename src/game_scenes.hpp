#pragma once
// GameScenes: every scene the game can open, registered by path: the missions, the actors and
// shots the levels instantiate by path, the front road, the campaign map, the touch controls
// and the scenes between missions. app/main.cpp calls it once before the first screen; a test
// builds the same registry to prove that every path the code opens is there.
class GameScenes {
public:
    static void register_all();
};
