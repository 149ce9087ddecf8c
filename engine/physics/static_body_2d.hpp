#pragma once
// Bodies that only the game's code moves.
//
// StaticBody2D: terrain, gates, rubble, false walls. It may be moved or switched off by code;
// nothing it touches is carried.
//
// AnimatableBody2D: a solid moved by code every physics step (a moving platform or lift).
// A CharacterBody2D standing on one is carried along by however far it moved since the
// character's last move_and_slide, whichever way it went, before the character's own motion.
#include "engine/physics/collision_object_2d.hpp"

namespace engine {

class StaticBody2D : public PhysicsBody2D {
public:
    StaticBody2D() : PhysicsBody2D(BodyKind::STATIC, "StaticBody2D") {}
    explicit StaticBody2D(std::string name) : PhysicsBody2D(BodyKind::STATIC, std::move(name)) {}
};

class AnimatableBody2D : public PhysicsBody2D {
public:
    AnimatableBody2D() : PhysicsBody2D(BodyKind::ANIMATABLE, "AnimatableBody2D") {}
    explicit AnimatableBody2D(std::string name) : PhysicsBody2D(BodyKind::ANIMATABLE, std::move(name)) {}
};

}  // namespace engine
