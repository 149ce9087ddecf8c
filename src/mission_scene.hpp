#pragma once
// MissionScene: puts a mission scene together. Every "src/levels/<level id>" scene is the
// mission runner (the rules) with the effects director, the labels the runner writes, the HUD
// that reads them, the results plates and the pause menu around it. This file stands above the
// levels, the effects and the screens it joins, as app/main.cpp stands above the whole program.
#include <memory>
#include <string>

namespace engine {
class Node;
}

class MissionScene {
public:
    // Registers the one factory that builds every "src/levels/<id>" scene.
    static void register_scenes();
    // A whole mission scene: the runner at its root (named after the level id at the end of
    // `path`) and the four labels it writes.
    static std::unique_ptr<engine::Node> make_scene(const std::string& path);
};
