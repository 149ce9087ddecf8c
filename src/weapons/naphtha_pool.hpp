#pragma once
// NaphthaPool: a patch of burning ground. A friendly pool (from a pot's burst or an igniting
// flame puff) deals plain hits of 1 every TICK to the hitboxes it overlaps, sparing
// "fireproof"; a hostile one (a lobber's mortar), tinted green, kills the hero through the
// shield. Every pool, either side, is kept in one class-level registry of at most MAX_POOLS,
// in the order they were lit; a pool lit within MERGE_DIST of a live pool of its own side
// refreshes that one instead.
#include <vector>

#include "engine/core/object.hpp"
#include "engine/physics/area_2d.hpp"

namespace engine {
class AnimatedSprite2D;
}

class NaphthaPool : public engine::Area2D {
public:
    static constexpr float LIFETIME = 5.0f;          // s, a friendly pool
    static constexpr float HOSTILE_LIFETIME = 3.0f;  // s
    static constexpr float TICK = 0.4f;              // s between damage checks
    static constexpr float MERGE_DIST = 13.0f;       // px between lit points
    static constexpr size_t MAX_POOLS = 8;           // both sides together
    static constexpr float FADE_TAIL = 1.2f;         // s of fading at the end of a life
    static constexpr engine::Color HOSTILE_TINT{0.34f, 1.35f, 0.52f, 1.0f};
    static constexpr const char* STRIP = "assets/sprites/fx/naphtha_pool_3.png";
    static constexpr const char* ANIMATION = "burn";
    static constexpr int STRIP_FRAMES = 3;
    static constexpr float STRIP_FPS = 10.0f;
    static constexpr engine::Vector2 CONTACT_BOX{20.0f, 10.0f};  // px
    static constexpr float RAISE = 4.0f;                         // px: the box and the flames sit this far up
    static constexpr int BURN_DAMAGE = 1;

    enum class Side { FRIENDLY, HOSTILE };

    // Lights a pool at the world point `at` under `parent` (added at the end of the frame) and
    // announces naphtha_ignited, or refreshes the first live pool of the same side lit less
    // than MERGE_DIST away (no event). Nothing when parent is missing or outside the running
    // scene. Lighting beyond MAX_POOLS evicts the oldest first. `longer` is a factor on the
    // pool's life (the hero's perks); a refresh keeps the longer of the two. Returns the pool lit
    // or refreshed, or null.
    static NaphthaPool* ignite(engine::Node* parent, engine::Vector2 at, Side side = Side::FRIENDLY,
                               float longer = 1.0f);
    // The registry, oldest lit first (tests and the debug tools read it).
    static std::vector<NaphthaPool*> registry();

    explicit NaphthaPool(Side side = Side::FRIENDLY);
    ~NaphthaPool() override;

    bool friendly() const { return _side == Side::FRIENDLY; }
    engine::Vector2 spawn_point() const { return _spawn_point; }
    float age() const { return _age; }    // s since it entered the mission
    float life() const { return _life; }  // s left
    // Life back to full and full opacity; the age and the damage checks' timing stay.
    void refresh();

protected:
    void _ready() override;
    void _exit_tree() override;
    void _physics_process(double delta) override;

private:
    float full_life() const { return (friendly() ? LIFETIME : HOSTILE_LIFETIME) * _longer; }
    // Burnt out, queued for freeing or gone: no longer a pool to merge with or to count.
    bool is_gone() const { return _life <= 0.0f || is_queued_for_deletion(); }
    void burn_check();
    static void forget(const NaphthaPool* pool);

    Side _side;
    float _longer = 1.0f;  // factor on the life
    engine::Vector2 _spawn_point;
    float _life;
    float _tick = 0.0f;  // s to the next damage check; the first comes at once
    float _age = 0.0f;
    engine::AnimatedSprite2D* _flames = nullptr;
};
