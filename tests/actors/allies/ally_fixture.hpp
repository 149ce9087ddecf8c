#pragma once
// A small mission for the hero's allies and vehicle: a root at the world origin, the bus with
// the allies' and the chariot's events written down in order, the cues and one-shot effects
// they ask for, and stand-in damageables with one hitbox each that record every blow.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/platform_input.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/actors/player/player.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/weapons/fight_outlets.hpp"

namespace ally_test {

using engine::Vector2;

inline constexpr double TICK = 1.0 / 60.0;

inline std::string fmt(Vector2 v) { return engine::strfmt("(%g,%g)", v.x, v.y); }

// What every stand-in shares: its one hitbox, centred on its origin.
inline engine::Area2D* make_hitbox(engine::Node* owner, Vector2 size) {
    auto* box = owner->make_child<engine::Area2D>("Hitbox");
    box->set_collision_layer(CollisionLayers::HITBOX);
    box->set_collision_mask(CollisionLayers::PLAYER_SHOT);
    box->add_shape(engine::Shape2D::rectangle(size));
    return box;
}

// An enemy that answers every operation: it records the kind of the last take_hit_ex, dies at
// 0 hit points (leaving "enemies", its hitbox undetectable, the three death events) and keeps
// each shove.
class Foe : public engine::Node2D, public HitTaker, public HitTakerEx, public Shoveable {
public:
    explicit Foe(int hit_points, bool enemy = true, Vector2 size = {20, 20}) : engine::Node2D("Foe"), hp(hit_points) {
        if (enemy) add_to_group(Groups::ENEMIES);
        hitbox = make_hitbox(this, size);
    }
    bool take_hit_ex(int damage, Vector2 from, HitKind kind) override {
        record.record(kind);
        hits.push_back(engine::strfmt("%d %s", damage, std::string(hit_kind_id(kind))));
        sources.push_back(from);
        hurt(damage);
        return false;
    }
    void take_hit(int damage) override {
        hits.push_back(engine::strfmt("%d plain", damage));
        hurt(damage);
    }
    void shove(Vector2 impulse) override { shoves.push_back(impulse); }

    int hp;
    bool dead = false;
    KillRecord record;
    engine::Area2D* hitbox = nullptr;
    std::vector<std::string> hits;  // "6 trample", "1 plain"
    std::vector<Vector2> sources;
    std::vector<Vector2> shoves;

private:
    void hurt(int damage) {
        if (dead) return;
        hp -= damage;
        if (hp > 0) return;
        dead = true;
        remove_from_group(Groups::ENEMIES);
        hitbox->set_monitorable(false);
        announce_enemy_death(100, "foe", record.kind(), global_position());
    }
};

// A damageable that only takes plain blows, and one that only takes kind-bearing blows.
class PlainFoe : public engine::Node2D, public HitTaker {
public:
    PlainFoe() : engine::Node2D("PlainFoe") {
        add_to_group(Groups::ENEMIES);
        make_hitbox(this, {20, 20});
    }
    void take_hit(int damage) override { hits.push_back(damage); }
    std::vector<int> hits;
};
class ExOnlyFoe : public engine::Node2D, public HitTakerEx {
public:
    ExOnlyFoe() : engine::Node2D("ExOnlyFoe") {
        add_to_group(Groups::ENEMIES);
        make_hitbox(this, {20, 20});
    }
    bool take_hit_ex(int damage, Vector2, HitKind) override {
        hits.push_back(damage);
        return false;
    }
    std::vector<int> hits;
};

// The hero as the allies see it when it is not the player: a point in "player".
struct HeroMark : engine::Node2D {
    HeroMark() : engine::Node2D("HeroMark") { add_to_group(Groups::PLAYER); }
};

struct AllyScene {
    ScopedService<Events> events;
    ScopedService<GameState> run_state;
    engine::SceneTree tree;
    engine::Input& input = engine::Input::of(tree);
    engine::Node2D* root = nullptr;
    engine::StaticBody2D* terrain = nullptr;
    std::vector<std::string> heard;  // "event args", in the order announced
    struct Cue {
        std::string cue;
        float volume_db;
        float pitch;
        float cents_spread;
    };
    std::vector<Cue> cues;
    std::vector<std::string> one_shots;  // "strip fps (x,y)" under the root
    int steps = 0;

    AllyScene() {
        engine::PlatformInput::set_touchscreen_probe([] { return false; });
        GameInput::register_actions(input.map());
        root = tree.root()->make_child<engine::Node2D>("Mission");
        terrain = root->make_child<engine::StaticBody2D>("Terrain");
        Events& bus = *events;
        auto hear = [this](std::string line) { heard.push_back(std::move(line)); };
        bus.shepherd_summoned.connect(
            [hear](const std::string& s, Vector2 at) { hear("shepherd_summoned " + s + " " + fmt(at)); });
        bus.shepherd_kill.connect([hear](Vector2 at) { hear("shepherd_kill " + fmt(at)); });
        bus.shepherd_departed.connect([hear](Vector2 at) { hear("shepherd_departed " + fmt(at)); });
        bus.zhiyan_summoned.connect(
            [hear](const std::string& s, Vector2 at) { hear("zhiyan_summoned " + s + " " + fmt(at)); });
        bus.zhiyan_roared.connect([hear](Vector2 at) { hear("zhiyan_roared " + fmt(at)); });
        bus.zhiyan_kill.connect([hear](Vector2 at) { hear("zhiyan_kill " + fmt(at)); });
        bus.zhiyan_departed.connect([hear](Vector2 at) { hear("zhiyan_departed " + fmt(at)); });
        bus.zhiyan_freed.connect([hear](Vector2 at) { hear("zhiyan_freed " + fmt(at)); });
        bus.chariot_mounted.connect([hear](Vector2 at) { hear("chariot_mounted " + fmt(at)); });
        bus.chariot_wrecked.connect(
            [hear](Vector2 at, int hits) { hear(engine::strfmt("chariot_wrecked %s %d", fmt(at), hits)); });
        bus.chariot_trample_kill.connect([hear](Vector2 at) { hear("chariot_trample_kill " + fmt(at)); });
        bus.explosion_spawned.connect(
            [hear](Vector2 at, float power) { hear(engine::strfmt("explosion_spawned %s %g", fmt(at), power)); });
        bus.enemy_killed_by.connect([hear](int, const std::string& kind, Vector2) { hear("enemy_killed_by " + kind); });
        FightOutlets::listen(
            [this](const FightOutlets::Cue& c) {
                cues.push_back({std::string(c.cue), c.volume_db, c.pitch, c.cents_spread});
            },
            [this](engine::Node* parent, std::string_view strip, int, float fps, Vector2 at) {
                if (parent == root) one_shots.push_back(engine::strfmt("%s %g %s", std::string(strip), fps, fmt(at)));
            });
    }
    ~AllyScene() {
        FightOutlets::listen({}, {});
        engine::PlatformInput::set_touchscreen_probe({});
    }
    // A solid rectangle given by its top-left corner and size (px).
    void solid(engine::Rect2 r) { terrain->add_shape(engine::Shape2D::rectangle(r.size), r.center()); }
    // The real hero, standing on a floor whose top is 19 px below `at` (its feet).
    Player* spawn_player(Vector2 at) {
        solid({{at.x - 2000.0f, at.y + 19.0f}, {6000.0f, 32.0f}});
        auto h = Player::create();
        h->set_position(at);
        return root->add_child(std::move(h));
    }

    template <typename T, typename... A>
    T* place(Vector2 at, A&&... args) {
        auto made = std::make_unique<T>(std::forward<A>(args)...);
        made->set_position(at);
        return root->add_child(std::move(made));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tree.physics_step(TICK);
            tree.process_step(TICK, TICK);
            tree.flush_end_of_frame();
            ++steps;
        }
    }
    void run(double seconds) { step(static_cast<int>(seconds * 60.0 + 0.5)); }
    std::vector<std::string> heard_of(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& h : heard)
            if (h.rfind(prefix, 0) == 0) out.push_back(h);
        return out;
    }
    int cue_count(std::string_view cue) const {
        int n = 0;
        for (const Cue& c : cues) n += c.cue == cue;
        return n;
    }
    template <typename T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (engine::Node* n : root->children())
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        return out;
    }
};

}  // namespace ally_test
