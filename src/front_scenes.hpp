#pragma once
// FrontScenes: registers the screens of the road into the game (the start-up notice, the
// language choice, the intro and the title) under FrontRoad's scene paths. It stands above
// those screens, which share FrontRoad's kit; app/main.cpp calls it through GameScenes.
class FrontScenes {
public:
    static void register_scenes();
};
