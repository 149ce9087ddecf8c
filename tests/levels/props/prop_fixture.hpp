#pragma once
// A small mission for the props: a root at the world origin with a terrain body, the bus and
// the run state, a record of the props' events, cues and drops, and stand-in bodies for the hero
// (in group "player", answering die and the water calls) and for an ally that only looks like
// one (on the hero's layer, outside the group).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/paths.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/props/prop_kit.hpp"

namespace prop_test {

using engine::Vector2;

inline constexpr double TICK = 1.0 / 60.0;
inline constexpr float GRAVITY = 980.0f;  // px/s²

inline std::string fmt(Vector2 v) { return engine::strfmt("(%g,%g)", v.x, v.y); }

// A body of 16 by 38 px centred on its origin. With `falls` it falls and slides every step.
class StandIn : public engine::CharacterBody2D, public DieReceiver, public WaterWader {
public:
    StandIn(const char* name, bool hero) : engine::CharacterBody2D(name) {
        set_collision_layer(CollisionLayers::PLAYER);
        set_collision_mask(CollisionLayers::TERRAIN);
        if (hero) add_to_group(Groups::PLAYER);
        add_shape(engine::Shape2D::rectangle({16, 38}), {}, "Collision");
    }
    struct Death {
        std::optional<Vector2> from;
        Shieldable shieldable;
        std::string tag;
    };
    std::vector<Death> deaths;
    int water = 0;
    bool falls = false;

    void die(std::optional<Vector2> from, Shieldable shieldable, std::string_view tag) override {
        deaths.push_back({from, shieldable, std::string(tag)});
    }
    void enter_water() override { ++water; }
    void exit_water() override { water = water > 0 ? water - 1 : 0; }
    float bottom() const { return position().y + 19.0f; }

protected:
    void _physics_process(double delta) override {
        if (!falls) return;
        if (!is_on_floor()) velocity.y += GRAVITY * static_cast<float>(delta);
        move_and_slide();
    }
};

struct PropScene {
    ScopedService<Events> events;
    ScopedService<GameState> state;
    std::string old_data = engine::Paths::data_dir();
    engine::SceneTree tree;
    engine::Node2D* root = nullptr;
    engine::StaticBody2D* terrain = nullptr;
    std::vector<std::string> heard;  // "event args" in the order announced
    std::vector<PropKit::Cue> cues;
    std::vector<PropKit::Drop> drops;

    PropScene() {
        engine::Paths::set_data_dir(engine::build_paths::source_dir());
        root = tree.root()->make_child<engine::Node2D>("Mission");
        terrain = root->make_child<engine::StaticBody2D>("Terrain");
        terrain->set_collision_mask(0);
        PropKit::listen([this](const PropKit::Cue& c) { cues.push_back(c); },
                        [this](const PropKit::Drop& d) { drops.push_back(d); });
        Events& bus = *events;
        auto pos = [this](const char* name) {
            return [this, name](Vector2 at) { heard.push_back(std::string(name) + " " + fmt(at)); };
        };
        auto kind_pos = [this](const char* name) {
            return [this, name](const std::string& k, Vector2 at) {
                heard.push_back(std::string(name) + " " + k + " " + fmt(at));
            };
        };
        bus.captive_freed.connect(pos("captive_freed"));
        bus.shepherd_freed.connect(pos("shepherd_freed"));
        bus.flag_raised.connect(pos("flag_raised"));
        bus.column_telegraphed.connect(pos("column_telegraphed"));
        bus.column_fell.connect(pos("column_fell"));
        bus.checkpoint_reached.connect(pos("checkpoint_reached"));
        bus.amphora_broken.connect(pos("amphora_broken"));
        bus.secret_found.connect(pos("secret_found"));
        bus.banner_torn.connect(pos("banner_torn"));
        bus.water_entered.connect(pos("water_entered"));
        bus.water_exited.connect(pos("water_exited"));
        bus.captive_type.connect(kind_pos("captive_type"));
        bus.civilian_freed.connect(kind_pos("civilian_freed"));
        bus.civilian_performed.connect(kind_pos("civilian_performed"));
        bus.score_awarded.connect(
            [this](int points, Vector2 at) { heard.push_back(engine::strfmt("score_awarded %d ", points) + fmt(at)); });
        bus.beat_restored.connect([this](int from, int to, Vector2 at) {
            heard.push_back(engine::strfmt("beat_restored %d %d ", from, to) + fmt(at));
        });
        bus.ambush_incoming.connect(
            [this](Vector2 dir, Vector2 at) { heard.push_back("ambush_incoming " + fmt(dir) + " " + fmt(at)); });
        bus.ledger_unlocked.connect([this] { heard.push_back("ledger_unlocked"); });
    }
    ~PropScene() {
        PropKit::listen({}, {});
        engine::Paths::set_data_dir(old_data);
    }

    template <typename T>
    T* add(std::unique_ptr<T> node, Vector2 at) {
        node->set_position(at);
        return root->add_child(std::move(node));
    }
    template <typename T>
    T* add(Vector2 at) {
        return add(std::make_unique<T>(), at);
    }
    StandIn* hero(Vector2 at) { return add(std::make_unique<StandIn>("Hero", true), at); }
    StandIn* ally(Vector2 at) { return add(std::make_unique<StandIn>("Ally", false), at); }
    // A solid rectangle of the terrain, by its top-left corner and size (px).
    void solid(engine::Rect2 r) { terrain->add_shape(engine::Shape2D::rectangle(r.size), r.center()); }

    // One physics step, one frame step and the end of the frame, all of 1/60 s.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tree.physics_step(TICK);
            tree.process_step(TICK, TICK);
            tree.flush_end_of_frame();
        }
    }
    void run(double seconds) { step(static_cast<int>(seconds * 60.0 + 0.5)); }

    // How many children of the root are of type T.
    template <typename T>
    int count() const {
        int n = 0;
        for (engine::Node* c : root->children()) n += dynamic_cast<T*>(c) ? 1 : 0;
        return n;
    }
    bool heard_any(std::string_view prefix) const {
        for (const auto& h : heard)
            if (h.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

}  // namespace prop_test
