#pragma once
// Arrow: the shot of the hero's bow and rain volley and of a freed hollowed hero. A trigger
// area on the player-shot layer, made from the scene "src/weapons/arrow", that flies straight
// by itself (not a simulated body) and strikes the first hitbox or body it enters, by the hit
// protocol with the kind "arrow". It is spent at its first contact, terrain included, or after
// LIFETIME; a blocked hit (a seal, a cage, a relief) leaves a hit spark. A piercing arrow flies on
// through the first `pierce` foes its blow lands on, striking each once.
//
// The shooter makes one from the scene (instantiate()), sets `direction`, `speed` and
// `damage`, adds it under its own parent and then places it at the muzzle.
#include <memory>
#include <vector>

#include "engine/physics/area_2d.hpp"

class Arrow : public engine::Area2D {
public:
    static constexpr const char* SCENE_PATH = "src/weapons/arrow";
    static constexpr float SPEED = 340.0f;   // px/s, the default `speed`
    static constexpr float LIFETIME = 1.2f;  // s
    static constexpr int DAMAGE = 1;         // the default `damage`
    static constexpr const char* SPARK_STRIP = "assets/sprites/fx/hit_spark_2.png";
    static constexpr int SPARK_FRAMES = 2;
    static constexpr float SPARK_FPS = 16.0f;

    // The scene: the area on the player-shot layer (16) reporting hitboxes (4) and solid
    // bodies (1), with its contact box and its drawn shaft.
    static std::unique_ptr<Arrow> create();
    static void register_scene();
    // From the registered scene; falls back to create() when the scene is not registered.
    static std::unique_ptr<Arrow> instantiate();

    Arrow();

    engine::Vector2 direction{1.0f, 0.0f};  // unit vector of flight
    float speed = SPEED;                    // px/s
    int damage = DAMAGE;
    int pierce = 0;  // foes (group "enemies") it passes through before the next one spends it

    float age() const { return _age; }
    bool is_spent() const { return _spent; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw(engine::Canvas& canvas) override;

private:
    void strike_target(engine::Node* target);
    void spend();

    float _age = 0.0f;
    bool _spent = false;
    std::vector<engine::ObjectId> _pierced;  // the foes it flew through
};
