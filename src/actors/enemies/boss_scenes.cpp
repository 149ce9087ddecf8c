#include "src/actors/enemies/boss_scenes.hpp"

#include "src/actors/enemies/warden.hpp"

void BossScenes::register_scenes() {
    Warden::register_scene();
}
