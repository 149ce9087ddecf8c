/*
 * Runs the start-up steps in order, with the scenes registered before an autoplay is attached, and
 * separately answers the path of the first scene.
 */
#include "src/game_boot.hpp"

#include "src/campaign_autoplay.hpp"
#include "src/game_scenes.hpp"
#include "src/lib/debug_args.hpp"
#include "src/ui/front_road.hpp"
#include "src/ui/lib/save_failure_notice.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/meta/meta_qa.hpp"

CampaignAutoplay* GameBoot::start(engine::SceneTree& tree) {
    UiSettings::ensure_loaded();
    UiI18n::boot();
    GameScenes::register_all();
    // Above every screen for the whole run: tells the player when progress is not kept.
    SaveFailureNotice::install(tree);
    return CampaignAutoplay::requested() ? CampaignAutoplay::attach(tree) : nullptr;
}

std::string GameBoot::first_scene() {
    // The level override wins over the QA scene, and that over the warning scene. An override of
    // "x" gives "src/levels/x".
    const std::string level = DebugArgs::level_override();
    if (!level.empty()) return "src/levels/" + level;
    const std::string qa_scene = MetaQa::first_scene();
    return !qa_scene.empty() ? qa_scene : std::string(FrontRoad::WARNING_SCENE);
}
