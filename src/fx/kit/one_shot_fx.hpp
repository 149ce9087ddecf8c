#pragma once
// OneShotFX: plays a sprite strip once at a point and frees itself when the animation ends.
// The actors, weapons and props use it for explosions and hit sparks
// ("assets/sprites/fx/explosion_6.png", 6 frames at 13-18 fps; "assets/sprites/fx/hit_spark_2.png",
// 2 frames at 12-18 fps). No limit on how many live at once, z 0 relative to the parent, no
// material. It follows the time scale and stands still while the game is paused.
#include <string>

#include "engine/render/animated_sprite_2d.hpp"

class OneShotFX : public engine::AnimatedSprite2D {
public:
    static constexpr const char* ANIMATION = "play";

    OneShotFX();

    // Cuts `strip_path` into `count` equal frames played once at `fps`, places the sprite at
    // `at` (in the parent's coordinates: every caller's parent stands at the world origin),
    // adds it under `parent` and plays it; it frees itself after count / fps seconds of game
    // time. Makes nothing when `parent` is null or outside the tree, or when the strip cannot
    // be cut (a missing image is reported once by the loader).
    static void spawn(engine::Node* parent, const std::string& strip_path, int count, float fps, engine::Vector2 at);
};
