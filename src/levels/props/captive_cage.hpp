#pragma once
// CaptiveCage: a captured hero of the Immortals behind bars, at a "Q" marker. Only a melee
// strike opens the lock; every other blow is refused with a spark, a clink and a flash of the
// lock tell. Freeing announces captive_freed (the runner adds a member to the column), then the
// bars fade, the hero rises and walks off, and the cage frees itself 0.93 s later.
//
// Children, in this order (the effects director relies on it): the captive "Captive" (animated
// sprite), the bars holder "Bars" (filled polygons and the line "SagarisLockTell"), the hitbox
// "Hitbox". They are built when the cage enters the mission, after the runner has set `hero`.
#include <string>

#include "engine/core/canvas_item.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class AnimatedSprite2D;
class Area2D;
class Line2D;
}  // namespace engine

class CaptiveCage : public engine::Node2D, public HitTaker, public HitTakerEx, public Sleeper {
public:
    static constexpr const char* RIG = "civilian";
    static constexpr engine::Color CAGED_TINT{0.42f, 0.42f, 0.46f};
    static constexpr int TILE = 16;
    static constexpr const char* STRIP = "assets/sprites/heroes/%s_idle_2.png";
    static constexpr float IDLE_FPS = 2.0f;
    static constexpr float BOB_RATE = 1.6f;       // rad/s
    static constexpr float BOB_AMPLITUDE = 0.6f;  // px
    static constexpr engine::Vector2 SPARK_OFFSET{0.0f, -20.0f};
    static constexpr float REFUSAL_SPARK_FPS = 16.0f;
    static constexpr float FREED_SPARK_FPS = 12.0f;
    static constexpr float REFUSAL_CENTS = 70.0f;
    static constexpr float REFUSAL_DB = -5.0f;
    static constexpr float FREED_DB = 3.0f;
    static constexpr float TELL_POP_SCALE = 1.7f;
    static constexpr engine::Color TELL_FLASH{1.6f, 1.35f, 0.8f, 1.0f};
    static constexpr double TELL_SCALE_BACK = 0.18;  // s
    static constexpr double TELL_COLOUR_BACK = 0.3;  // s
    static constexpr double BARS_FADE = 0.25;        // s
    static constexpr engine::Vector2 BARS_STRETCH{1.25f, 0.85f};
    static constexpr double RISE_TIME = 0.18;                                   // s
    static constexpr float RISE_Y = -26.0f;                                     // px: 8 px above the baseline
    static constexpr double LEAVE_TIME = 0.5;                                   // s
    static constexpr float LEAVE_DISTANCE = 10.0f;                              // px to the right
    static constexpr double RELEASE_TIME = BARS_FADE + RISE_TIME + LEAVE_TIME;  // 0.93 s

    CaptiveCage();

    // The rig shown in the cage ("gordafarid" or "arda"); only the look.
    std::string hero = "arda";

    // HitTakerEx: melee frees (not blocked); every other kind is refused (blocked); after the
    // release has begun nothing happens and nothing is blocked.
    bool take_hit_ex(int damage, engine::Vector2 from, HitKind kind) override;
    // Does nothing: pools and falling columns never free a captive.
    void take_hit(int damage) override {}

    bool is_freed() const { return _freed; }
    engine::AnimatedSprite2D* captive() const { return _captive; }
    engine::Node2D* bars() const { return _bars; }
    engine::Line2D* lock_tell() const { return _lock_tell; }
    engine::Area2D* hitbox() const { return _hitbox; }

    // Sleeper: while the captive waits inside; it wakes with its bobbing clock run on.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void build();
    void refuse();
    void free_captive();

    engine::AnimatedSprite2D* _captive = nullptr;
    engine::Node2D* _bars = nullptr;
    engine::Line2D* _lock_tell = nullptr;
    engine::Area2D* _hitbox = nullptr;
    bool _freed = false;
    double _clock = 0.0;
};
