#pragma once
// A mission-like scene for the effects director's tests: the event bus, a mission root at the
// origin holding the director, an optional hero (group "player" with a `Sprite`), and a record
// of every preset the director played.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "services/events.hpp"
#include "services/service_slot.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/fx_conductor.hpp"

struct FxScene {
    static constexpr double FRAME = 1.0 / 120.0;  // s of real time per step

    ScopedService<Events> events;
    engine::SceneTree tree;
    engine::Node2D* root = tree.root()->make_child<engine::Node2D>("Mission");
    FxConductor* fx = root->add_child(std::make_unique<FxConductor>());
    std::vector<FxConductor::Played> played;
    double clock = 0.0;  // real seconds stepped

    FxScene() {
        fx->set_burst_observer([this](const FxConductor::Played& p) { played.push_back(p); });
    }

    Events& bus() { return *events; }
    CameraJuice& juice() { return *fx->stage().camera_juice(); }

    engine::Node2D* add_player(engine::Vector2 at) {
        auto* hero = root->make_child<engine::Node2D>("Player");
        hero->set_position(at);
        hero->add_to_group("player");
        hero->make_child<engine::Node2D>("Visual")->make_child<engine::AnimatedSprite2D>()->set_name("Sprite");
        return hero;
    }

    void run_to(double real_seconds) {
        while (clock + 1e-9 < real_seconds) {
            tree.step(FRAME);
            clock += FRAME;
        }
    }
    void run_for(double real_seconds) { run_to(clock + real_seconds); }

    std::vector<JuicePreset> presets() const {
        std::vector<JuicePreset> out;
        for (const auto& p : played) out.push_back(p.preset);
        return out;
    }
    int count(JuicePreset preset) const {
        return int(std::count_if(played.begin(), played.end(), [&](const auto& p) { return p.preset == preset; }));
    }
    // The glows under "Bursts" now.
    template <typename T>
    std::vector<T*> bursts_of_type() const {
        std::vector<T*> out;
        for (engine::Node* n : fx->stage().bursts()->children())
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        return out;
    }
};
