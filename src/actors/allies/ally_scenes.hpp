#pragma once
// AllyScenes: the scenes the mission runner places for the hero's allies and vehicle,
// registered with the scene registry in one call at start-up (and by tests):
// "src/actors/vehicles/chariot_mount" at the chariot markers and
// "src/actors/allies/zhiyan_relief" at the relief markers. The dog and the lion themselves
// have no scene: Shepherd::summon and Zhiyan::summon make them.
class AllyScenes {
public:
    static void register_scenes();
};
