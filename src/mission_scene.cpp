#include "src/mission_scene.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/text/label.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/fx/fx_conductor.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/lib/palette.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/pause/level_failure_notice.hpp"
#include "src/ui/pause/pause_menu.hpp"
#include "src/ui/results/results_menu.hpp"

namespace {

// One of the four labels a mission scene holds for its runner to write.
void add_label(engine::Node* parent, const char* name, engine::Rect2 rect, engine::HAlign align) {
    auto* label = parent->make_child<engine::Label>(name);
    label->set_rect(rect);
    label->set_horizontal_alignment(align);
    label->set_color(Palette::PARCHMENT);
    label->set_outline(2.0f, Palette::INK);
}

}  // namespace

void MissionScene::register_scenes() { engine::SceneRegistry::register_prefix("src/levels/", make_scene); }

std::unique_ptr<engine::Node> MissionScene::make_scene(const std::string& path) {
    auto runner = std::make_unique<MissionRunner>();
    size_t slash = path.rfind('/');
    runner->set_name(slash == std::string::npos ? path : path.substr(slash + 1));
    runner->set_node_of_level([](const std::string& level_id) { return CampaignData::node_of_level(level_id); });
    // The scene's own elements, ready before the runner builds the level: the effects director
    // (at the origin, so it hears every event the level's objects announce), then the labels the
    // runner writes (the HUD draws from them).
    auto* fx = runner->make_child<FxConductor>();
    fx->set_shake_scale([] { return UiSettings::shake_scale(); });  // the player's option
    auto* overlay = runner->make_child<engine::CanvasLayer>("Labels");
    overlay->set_layer(10);
    add_label(overlay, "ScoreLabel", {6, 4, 200, 14}, engine::HAlign::LEFT);
    add_label(overlay, "ColumnLabel", {274, 4, 200, 14}, engine::HAlign::RIGHT);
    add_label(overlay, "LoadoutLabel", {6, 252, 468, 14}, engine::HAlign::LEFT);
    add_label(overlay, "Banner", {0, 56, 480, 16}, engine::HAlign::CENTER);
    overlay->add_child(std::make_unique<Hud>());  // after the labels: it reads them when it opens
    runner->make_child<ResultsMenu>();
    runner->make_child<PauseMenu>();
    runner->make_child<LevelFailureNotice>();  // shows only when the level could not be loaded
    return runner;
}
