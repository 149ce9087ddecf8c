#pragma once
// A small world for the clergy's foot soldiers: a level node at the world origin with a
// terrain body, a stand-in hero in "player" that records every `die`, the bus with the three
// death events written down in order, and the cues and one-shot effects the enemies ask for.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "services/events.hpp"
#include "services/service_slot.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/enemies/acolyte.hpp"
#include "src/actors/enemies/assassin.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/weapons/fight_outlets.hpp"

namespace foes_test {

using engine::Vector2;

inline constexpr double TICK = 1.0 / 60.0;

// The hero as the enemies see it: a point in "player" that answers `die` and keeps standing.
struct HeroDummy : engine::Node2D, DieReceiver {
    struct Death {
        std::optional<Vector2> from;
        Shieldable shieldable;
        std::string tag;
    };
    std::vector<Death> deaths;
    HeroDummy() : engine::Node2D("Hero") { add_to_group(Groups::PLAYER); }
    void die(std::optional<Vector2> from, Shieldable shieldable, std::string_view tag) override {
        deaths.push_back({from, shieldable, std::string(tag)});
    }
};

struct FoesFixture {
    ScopedService<Events> events;
    engine::SceneTree tree;
    engine::Node2D* level = nullptr;
    engine::StaticBody2D* terrain = nullptr;
    HeroDummy* hero = nullptr;
    std::vector<std::string> deaths;  // "killed_by 100 arrow (10,20)", "killed 100", "slain acolyte arrow (10,20)"
    std::vector<std::string> cues;
    std::vector<std::string> one_shots;  // "strip frames fps (x,y)"
    int steps = 0;

    static std::string at(Vector2 p) { return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")"; }

    FoesFixture() {
        level = tree.root()->make_child<engine::Node2D>("Level");
        terrain = level->make_child<engine::StaticBody2D>("Terrain");
        events->enemy_killed_by.connect(nullptr, [this](int points, const std::string& kind, Vector2 where) {
            deaths.push_back("killed_by " + std::to_string(points) + " " + kind + " " + at(where));
        });
        events->enemy_killed.connect(nullptr,
                                     [this](int points) { deaths.push_back("killed " + std::to_string(points)); });
        events->enemy_slain.connect(nullptr,
                                    [this](const std::string& archetype, const std::string& kind, Vector2 where) {
                                        deaths.push_back("slain " + archetype + " " + kind + " " + at(where));
                                    });
        FightOutlets::listen(
            [this](const FightOutlets::Cue& cue) { cues.emplace_back(cue.cue); },
            [this](engine::Node* parent, std::string_view strip, int frames, float fps, Vector2 where) {
                one_shots.push_back(std::string(strip) + " " + std::to_string(frames) + " " + std::to_string(int(fps)) +
                                    " " + at(where) + (parent == level ? " level" : " elsewhere"));
            });
    }
    ~FoesFixture() { FightOutlets::listen({}, {}); }

    // A solid rectangle given by its top-left corner and size (px).
    engine::CollisionShape2D* solid(engine::Rect2 r) {
        return terrain->add_shape(engine::Shape2D::rectangle(r.size), r.center());
    }
    HeroDummy* place_hero(Vector2 p) {
        if (!hero) hero = level->make_child<HeroDummy>();
        hero->set_position(p);
        return hero;
    }
    Acolyte* acolyte(Vector2 p, Acolyte::Breed breed = Acolyte::Breed::STANDARD) {
        auto a = Acolyte::create();
        a->breed = breed;
        a->set_position(p);
        return level->add_child(std::move(a));
    }
    Assassin* assassin(int seed_value = 0) {
        auto a = std::make_unique<Assassin>();
        a->seed_value = seed_value;
        return level->add_child(std::move(a));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tree.physics_step(TICK);
            tree.process_step(TICK, TICK);
            tree.flush_end_of_frame();
            ++steps;
        }
    }
    template <typename T>
    std::vector<T*> children_of_type() const {
        std::vector<T*> found;
        for (engine::Node* n : level->children())
            if (auto* t = dynamic_cast<T*>(n)) found.push_back(t);
        return found;
    }
};

}  // namespace foes_test
