#pragma once
// GameBoot: the game's own start, once the engine and the services are up: the player's
// options, the languages, the fonts and the locale, every scene by path, the notice that tells
// the player when progress is not kept, and the tester's whole-game run when it is asked for;
// then the first screen. app/main.cpp starts the game
// through it, and so does the tests' rig (tests/support/mission_play.hpp).
#include <string>

namespace engine {
class SceneTree;
}  // namespace engine

class CampaignAutoplay;

class GameBoot {
public:
    // Before the first screen, with the services started on `tree`. Answers the whole-game run
    // when the command line asks for one ("--autoplay=campaign" in a debug build), else null.
    static CampaignAutoplay* start(engine::SceneTree& tree);
    // The first screen's path: the start-up notice; a debug build's --level= goes straight into
    // that level instead, and its meta QA screen (--qa-tree, --qa-freed ...) to that screen.
    static std::string first_scene();
};
