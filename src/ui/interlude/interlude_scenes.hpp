#pragma once
// InterludeScenes: the scenes between missions that this folder and the meta screens build
// (the muster, the freed-civilian reveal, the upgrade tree, perk, roster and robe screens), registered by
// path, and the one way out to the campaign map. Static.
#include <string>
#include <vector>

namespace engine {
class SceneTree;
}

class InterludeScenes {
public:
    static constexpr const char* MAP_SCENE = "src/ui/map/campaign_map";
    static constexpr const char* TITLE_SCENE = "src/ui/title/title";

    static void register_scenes();
    // The paths register_scenes fills.
    static std::vector<std::string> scene_paths();
    // The campaign map while a build has it, else the title while it has that, else "" (stay).
    static std::string map_scene();
    // Changes to map_scene(); nothing when there is none.
    static void leave_to_map(engine::SceneTree& tree);
};
