/*
 * Registers the boss scenes and gives bosses one shared way to summon an acolyte by scene name,
 * with a spark to mark the spot.
 */
#include "src/actors/enemies/boss_scenes.hpp"

#include <memory>

#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "src/actors/enemies/nista_dar.hpp"
#include "src/actors/enemies/nista_dar_jamb.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/weapons/fight_outlets.hpp"

void BossScenes::register_scenes() {
    Warden::register_scene();
    NistaDar::register_scene();
    NistaDarJamb::register_scene();
}

bool BossScenes::summon_acolyte(engine::Node* parent, engine::Vector2 at) {
    // Without a parent there is neither acolyte nor spark.
    if (!parent) return false;
    bool made = false;
    if (std::unique_ptr<engine::Node> acolyte = engine::SceneRegistry::instantiate(ACOLYTE_SCENE)) {
        // Placed before it enters: an acolyte seeds its generator from where it appears.
        if (auto* body = dynamic_cast<engine::Node2D*>(acolyte.get())) body->set_position(at);
        // Ownership passes to the parent here, so the position has to be set through the pointer
        // before this line.
        parent->add_child(std::move(acolyte));
        made = true;
    }
    FightOutlets::one_shot(parent, SPARK_STRIP, SPARK_FRAMES, SPARK_FPS, at);
    return made;
}
