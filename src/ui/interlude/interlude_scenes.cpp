/*
 * Ties each screen between missions to the path it declares, by handing the scene registry a
 * factory for it, and offers the switch to the campaign map, a scene that is not registered here.
 */
#include "src/ui/interlude/interlude_scenes.hpp"

#include <memory>

#include "engine/core/scene_tree.hpp"
#include "src/ui/interlude/freed_reveal.hpp"
#include "src/ui/interlude/muster.hpp"
#include "src/ui/meta/freed_screen.hpp"
#include "src/ui/meta/khalat_reveal.hpp"
#include "src/ui/meta/perk_screen.hpp"
#include "src/ui/meta/tree_screen.hpp"

namespace {

template <typename Screen>
void register_screen(const char* path) {
    // The factory ignores its string argument and builds a fresh screen on each call.
    engine::SceneRegistry::register_scene(path, [](const std::string&) { return std::make_unique<Screen>(); });
}

}  // namespace

void InterludeScenes::register_scenes() {
    register_screen<Muster>(Muster::SCENE);
    register_screen<FreedReveal>(FreedReveal::SCENE);
    register_screen<TreeScreen>(TreeScreen::SCENE);
    register_screen<PerkScreen>(PerkScreen::SCENE);
    register_screen<FreedScreen>(FreedScreen::SCENE);
    register_screen<KhalatReveal>(KhalatReveal::SCENE);
}

// Lists by hand the same screens as register_scenes, so a screen added to one must be added to the
// other.
std::vector<std::string> InterludeScenes::scene_paths() {
    return {Muster::SCENE,     FreedReveal::SCENE, TreeScreen::SCENE,
            PerkScreen::SCENE, FreedScreen::SCENE, KhalatReveal::SCENE};
}

void InterludeScenes::leave_to_map(engine::SceneTree& tree) { tree.change_scene(MAP_SCENE); }
