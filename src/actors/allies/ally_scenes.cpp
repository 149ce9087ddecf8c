/*
 * Hands one call on to the chariot's and the relief's own registration.
 */
#include "src/actors/allies/ally_scenes.hpp"

#include "src/actors/allies/zhiyan_relief.hpp"
#include "src/actors/vehicles/chariot_mount.hpp"

void AllyScenes::register_scenes() {
    ChariotMount::register_scene();
    ZhiyanRelief::register_scene();
}
