#pragma once
// BossScenes: the shrine bosses' scenes, registered with the scene registry in one call at
// start-up (and by tests): "src/actors/enemies/warden", "src/actors/enemies/nista_dar" and
// its jambs' "src/actors/enemies/nista_dar_jamb".
class BossScenes {
public:
    static void register_scenes();
};
