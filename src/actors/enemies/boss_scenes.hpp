#pragma once
// BossScenes: the shrine bosses' scenes, registered with the scene registry in one call at
// start-up (and by tests): "src/actors/enemies/warden", "src/actors/enemies/nista_dar" and
// its jambs' "src/actors/enemies/nista_dar_jamb". Also the one way both bosses summon.
#include "engine/core/math.hpp"

namespace engine {
class Node;
}

class BossScenes {
public:
    static constexpr const char* ACOLYTE_SCENE = "src/actors/enemies/acolyte";
    static constexpr const char* SPARK_STRIP = "assets/sprites/fx/hit_spark_2.png";
    static constexpr int SPARK_FRAMES = 2;
    static constexpr float SPARK_FPS = 12.0f;

    static void register_scenes();

    // A standard acolyte from its scene, placed at `at` (in `parent`'s coordinates) and added
    // under `parent`, with a one-shot hit spark at that point. The spark shows even while the
    // acolyte's scene is not registered; returns whether an acolyte appeared.
    static bool summon_acolyte(engine::Node* parent, engine::Vector2 at);
};
