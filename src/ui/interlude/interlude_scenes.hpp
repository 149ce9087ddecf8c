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

    static void register_scenes();
    // The paths register_scenes fills.
    static std::vector<std::string> scene_paths();
    // Changes to the campaign map.
    static void leave_to_map(engine::SceneTree& tree);
};
