#pragma once
// ClergyKit: what the caster, the hollowed hero and the sealbearer share. Each of them is a
// kinematic body with the same scene layout (`Collision`, `Hitbox` with `HitShape` on the hitbox
// layer masking the player shots, `Visual` holding `Sprite`, membership of "enemies"), sizes
// its shapes from its rig row, cuts its strips the same way and leaves the fight the same way
// when it dies or is freed. Static only.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/scene_tree.hpp"

namespace engine {
class AnimatedSprite2D;
class Area2D;
class CharacterBody2D;
class Node;
class Node2D;
}  // namespace engine

class ClergyKit {
public:
    struct Strip {
        std::string_view name;  // the animation
        std::string_view file;  // after the rig's prefix: "idle_2.png"
        int frames;
        float fps;
        bool loop;
    };

    // Registers `path` as T::create().
    template <typename T>
    static void register_scene(const char* path) {
        engine::SceneRegistry::register_scene(
            path, [](const std::string&) -> std::unique_ptr<engine::Node> { return T::create(); });
    }
    // A T from the scene registered at `path`; T::create() when none (or another kind) is.
    template <typename T>
    static std::unique_ptr<T> instantiate(const char* path) {
        std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(path);
        if (auto* actor = dynamic_cast<T*>(made.get())) {
            made.release();
            return std::unique_ptr<T>(actor);
        }
        return T::create();
    }

    // The scene's nodes under `body`: `Collision` (the rig's body box), `Hitbox` (layer 4, mask
    // 16) with `HitShape` (the rig's hurt box), `Visual` with `Sprite`; the body sits on no
    // layer and masks the terrain (a hovering caster never slides, so its mask is moot), and
    // joins "enemies".
    static void build_scene(engine::CharacterBody2D& body, std::string_view rig);
    // On entering the mission: `Collision` to the rig's body box and `HitShape` to its hurt box,
    // each only when the node is there.
    static void size_shapes(engine::Node& body, std::string_view rig);
    static engine::Node2D* visual(const engine::Node& body);
    static engine::AnimatedSprite2D* sprite(const engine::Node& body);
    static engine::Area2D* hitbox(const engine::Node& body);

    // Cuts `prefix` + strip.file into each strip's animation, places the sprite at the rig's
    // baseline, scales it by the art scale and plays `first`. Nothing without a sprite.
    static void dress_sprite(engine::AnimatedSprite2D* sprite, std::string_view prefix, std::span<const Strip> strips,
                             std::string_view rig, std::string_view first);

    // World y below which a clergy body has fallen out of the level and dies as "env": the
    // current level's kill line (the hero's), else CLASSIC_KILL_Y.
    static constexpr float CLASSIC_KILL_Y = 400.0f;
    static float kill_line();

    // The hero: the first member of "player" that is a 2D node, or null. Asked afresh each step.
    static engine::Node2D* find_hero(const engine::Node& asker);

    // Leaving the fight (dying, or a hollowed hero freed): out of "enemies" now, the hitbox
    // undetectable at the end of the frame, and with BodyShape::OFF the body shape too.
    enum class BodyShape { KEEP, OFF };
    static void leave_fight(engine::CharacterBody2D& body, BodyShape shape);
    // A walker at rest: on a floor that never moves (not a platform), with no velocity, so that
    // its idle step leaves it where it stands.
    static bool at_rest(const engine::CharacterBody2D& body);

    // The hit flash: `node`'s colour multiplier set to `flash`, back to white over `seconds`.
    static void flash(engine::Node2D* node, engine::Color flash, double seconds);
    // Fades `node` to opacity 0 over `seconds` after `delay`, then frees `owner`; with no node it
    // only waits `delay`. Game time: it stands still while the game is paused.
    static void fade_and_free(engine::Node& owner, engine::Node2D* node, double delay, double seconds);

    // Counts a timer of seconds down by one physics step: true when it has run out (it is
    // then 0). A timer within TIMER_SLACK of 0 counts as run out, so 0.7 s is exactly 42 steps
    // of 1/60 s despite the rounding of the steps.
    static constexpr float TIMER_SLACK = 1e-4f;  // s
    static bool count_down(float& seconds_left, float step);

    // Makes a projectile join `parent` at the end of the frame, at the world point `at`
    // (`parent` stands at the world origin, as every actor's parent in a mission does).
    static void launch(engine::Node* parent, std::unique_ptr<engine::Node2D> shot, engine::Vector2 at);
};
