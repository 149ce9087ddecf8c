/*
 * Gives each HUD test a world it can drive and read. A test fires events through bus() or writes
 * to the runner's labels, moves time on with frames() or seconds(), then looks at the widgets
 * through hud. The constructor makes the labels before the HUD joins the tree, so they are there
 * to be found when it enters.
 */
#pragma once
// A mission-like scene for the HUD's tests: the kit's world (translations, a fresh per-user
// folder), the event bus and the run state, a mission root with the runner's four labels on
// an overlay layer and the HUD beside them, stepped at 60 frames a second.
#include <memory>
#include <vector>

#include "../lib/ui_kit_fixture.hpp"
#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/platform_input.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/text/label.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/ui/hud/hud.hpp"

namespace hud_test {

class RecordingVibrator : public engine::HandheldVibrator {
public:
    void vibrate(int milliseconds) override { felt.push_back(milliseconds); }
    std::vector<int> felt;
};

struct HudScene {
    static constexpr double FRAME = 1.0 / 60.0;

    explicit HudScene(std::vector<std::string> user_args = {}, bool with_labels = true) : kit(std::move(user_args)) {
        root = tree.root()->make_child<engine::Node2D>("Mission");
        overlay = root->make_child<engine::CanvasLayer>("Labels");
        // Without labels the four label pointers stay null, so such a test must not touch them.
        if (with_labels) {
            score_label = overlay->make_child<engine::Label>("ScoreLabel");
            column_label = overlay->make_child<engine::Label>("ColumnLabel");
            loadout_label = overlay->make_child<engine::Label>("LoadoutLabel");
            banner = overlay->make_child<engine::Label>("Banner");
            column_label->set_text("COLUMN 8/8");
            banner->hide();
        }
        hud = overlay->add_child(std::make_unique<Hud>());
    }
    // The vibrator and the touch probe are set on PlatformInput itself, outside this scene, and
    // would otherwise carry over into the next test.
    ~HudScene() {
        engine::PlatformInput::set_handheld_vibrator(nullptr);
        engine::PlatformInput::set_touchscreen_probe({});
    }

    Events& bus() { return *events; }
    RecordingVibrator& install_vibrator() {
        vibrator = std::make_shared<RecordingVibrator>();
        engine::PlatformInput::set_handheld_vibrator(vibrator);
        return *vibrator;
    }
    engine::Node2D* add_player(engine::Vector2 at) {
        auto* p = root->make_child<engine::Node2D>("Player");
        p->set_position(at);
        p->add_to_group("player");
        return p;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.step(FRAME);
    }
    // Rounds to the nearest whole frame: 0.18 s is 10.8 frames and steps 11.
    void seconds(double s) { frames(int(s / FRAME + 0.5)); }

    // Members are destroyed in reverse order, so the tree and its HUD go before the services and
    // the kit they were built on.
    ui_kit_test::Kit kit;
    ScopedService<Events> events;
    ScopedService<GameState> game_state;
    engine::SceneTree tree;
    engine::Node2D* root = nullptr;
    engine::CanvasLayer* overlay = nullptr;
    engine::Label* score_label = nullptr;
    engine::Label* column_label = nullptr;
    engine::Label* loadout_label = nullptr;
    engine::Label* banner = nullptr;
    Hud* hud = nullptr;
    std::shared_ptr<RecordingVibrator> vibrator;
};

}  // namespace hud_test
