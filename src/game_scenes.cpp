/*
 * Fills the scene registry by calling each scene family's own registration function, which keeps
 * the paths with the classes that own them. A new family needs its call here, or its scenes are
 * not registered by the time the first screen opens.
 */
#include "src/game_scenes.hpp"

#include "src/actors/allies/ally_scenes.hpp"
#include "src/actors/enemies/acolyte.hpp"
#include "src/actors/enemies/boss_scenes.hpp"
#include "src/actors/enemies/clergy_casters.hpp"
#include "src/actors/player/player.hpp"
#include "src/front_scenes.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/mission_scene.hpp"
#include "src/ui/interlude/interlude_scenes.hpp"
#include "src/ui/map/campaign_map.hpp"
#include "src/ui/touch/touch_controls.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/green_bolt.hpp"

void GameScenes::register_all() {
    MissionScene::register_scenes();
    Player::register_scene();
    LedgerStone::register_scenes();
    Acolyte::register_scenes();
    BossScenes::register_scenes();
    AllyScenes::register_scenes();
    ClergyCasters::register_scenes();
    Arrow::register_scene();
    GreenBolt::register_scene();
    FrontScenes::register_scenes();
    CampaignMap::register_scenes();
    TouchControls::register_scene();
    InterludeScenes::register_scenes();
}
