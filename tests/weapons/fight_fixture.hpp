#pragma once
// A small mission for the weapons: a level node with a terrain body, the bus, a recorder of
// cues, one-shot effects and events, and damageables that log every operation they are asked.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "services/events.hpp"
#include "services/service_slot.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/weapons/fight_outlets.hpp"

namespace fight_test {

using engine::Vector2;

inline constexpr double TICK = 1.0 / 60.0;

// A damageable's hitbox: an area on the hitbox layer that masks the player shots.
inline engine::Area2D* add_hitbox(engine::Node& owner, Vector2 hurt) {
    auto* hitbox = owner.make_child<engine::Area2D>("Hitbox");
    hitbox->set_collision_layer(CollisionLayers::HITBOX);
    hitbox->set_collision_mask(CollisionLayers::PLAYER_SHOT);
    hitbox->add_shape(engine::Shape2D::rectangle(hurt), {}, "HitShape");
    return hitbox;
}

// A damageable with a hitbox on the hitbox layer; it answers every hit operation and logs them
// as "ex 2 arrow", "plain 1", "shove 400 -150".
class Target : public engine::Node2D, public HitTaker, public HitTakerEx, public Shoveable {
public:
    explicit Target(Vector2 hurt = {16.0f, 16.0f}) : engine::Node2D("Target") { hitbox = add_hitbox(*this, hurt); }
    engine::Area2D* hitbox = nullptr;
    std::vector<std::string> calls;
    bool blocks = false;
    int hp = 100;
    KillRecord record;
    std::optional<std::string> killed_by;  // the recorded kind at the blow that took hp to 0
    bool dead() const { return killed_by.has_value(); }

    void take_hit(int d) override {
        calls.push_back("plain " + std::to_string(d));
        hurt(d);
    }
    bool take_hit_ex(int d, Vector2, HitKind k) override {
        calls.push_back("ex " + std::to_string(d) + " " + std::string(hit_kind_id(k)));
        record.record(k);
        if (!blocks) hurt(d);
        return blocks;
    }
    void shove(Vector2 impulse) override {
        calls.push_back("shove " + std::to_string(static_cast<int>(impulse.x)) + " " +
                        std::to_string(static_cast<int>(impulse.y)));
    }

private:
    void hurt(int d) {
        if (hp <= 0) return;
        hp -= d;
        if (hp <= 0) killed_by = std::string(record.id());
    }
};

// A damageable that answers only the plain hit.
class PlainTarget : public engine::Node2D, public HitTaker {
public:
    explicit PlainTarget(Vector2 hurt = {16.0f, 16.0f}) : engine::Node2D("PlainTarget") {
        hitbox = add_hitbox(*this, hurt);
    }
    engine::Area2D* hitbox = nullptr;
    std::vector<std::string> calls;
    void take_hit(int d) override { calls.push_back("plain " + std::to_string(d)); }
};

// A stand-in for the hero: a body in "player" that answers `die` and `grant` and logs them.
class Hero : public engine::CharacterBody2D, public DieReceiver, public GrantReceiver {
public:
    Hero() : engine::CharacterBody2D("Hero") {
        set_collision_layer(CollisionLayers::PLAYER);
        set_collision_mask(CollisionLayers::TERRAIN);
        add_shape(engine::Shape2D::rectangle({16.0f, 38.0f}), {}, "Collision");
        add_to_group(Groups::PLAYER);
    }
    std::vector<std::string> deaths;  // "green_bolt shieldable", "green_fire unshieldable"
    std::vector<std::string> grants;
    void die(std::optional<Vector2>, Shieldable s, std::string_view tag) override {
        deaths.push_back(std::string(tag) + (s == Shieldable::YES ? " shieldable" : " unshieldable"));
    }
    void grant(std::string_view kind) override { grants.emplace_back(kind); }
};

struct FightFixture {
    ScopedService<Events> events;
    engine::SceneTree tree;
    engine::Node2D* level = nullptr;
    engine::StaticBody2D* terrain = nullptr;
    std::vector<FightOutlets::Cue> cues;
    std::vector<std::string> one_shots;  // strip paths
    std::vector<Vector2> ignited;
    std::vector<Vector2> explosions;

    FightFixture() {
        engine::SceneTree::set_current(&tree);
        level = tree.root()->make_child<engine::Node2D>("Level");
        terrain = level->make_child<engine::StaticBody2D>("Terrain");
        FightOutlets::listen(
            [this](const FightOutlets::Cue& c) { cues.push_back(c); },
            [this](engine::Node*, std::string_view strip, int, float, Vector2) { one_shots.emplace_back(strip); });
        events->naphtha_ignited.connect(nullptr, [this](Vector2 at) { ignited.push_back(at); });
        events->explosion_spawned.connect(nullptr, [this](Vector2 at, float) { explosions.push_back(at); });
    }
    ~FightFixture() {
        FightOutlets::listen({}, {});
        engine::SceneTree::set_current(nullptr);
    }
    // A solid rectangle given by its top-left corner and size (px).
    engine::CollisionShape2D* solid(engine::Rect2 r) {
        return terrain->add_shape(engine::Shape2D::rectangle(r.size), r.center());
    }
    template <typename T = Target>
    T* target(Vector2 at, Vector2 hurt = {16.0f, 16.0f}) {
        auto t = std::make_unique<T>(hurt);
        t->set_position(at);
        return level->add_child(std::move(t));
    }
    Hero* hero(Vector2 at) {
        auto h = std::make_unique<Hero>();
        h->set_position(at);
        return level->add_child(std::move(h));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tree.physics_step(TICK);
            tree.process_step(TICK, TICK);
            tree.flush_end_of_frame();
        }
    }
    // One physics step without ending the frame (several steps inside one frame).
    void physics_only() { tree.physics_step(TICK); }
};

}  // namespace fight_test
