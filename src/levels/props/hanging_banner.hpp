#pragma once
// HangingBanner: a clergy banner hanging from a "B" marker that sways until one hit of any kind
// tears it down (banner_torn); it falls away over 0.75 s and frees itself.
//
// Children: the cloth holder "Cloth" (holding the swaying strip "Art"), "Hitbox".
#include "engine/core/canvas_item.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class Area2D;
}

class HangingBanner : public engine::Node2D, public HitTaker, public Sleeper {
public:
    static constexpr float SWAY_RATE = 1.4f;  // rad/s
    static constexpr float SWAY_DEGREES = 2.5f;
    static constexpr const char* STRIP = "assets/sprites/props/banner_2.png";
    static constexpr float SWAY_FPS = 2.5f;
    static constexpr float TORN_DEGREES = 74.0f;
    static constexpr engine::Vector2 TORN_AT{10.0f, 26.0f};
    static constexpr double FALL_TIME = 0.55;                    // s
    static constexpr double FADE_DELAY = 0.2;                    // s
    static constexpr double TORN_TIME = FADE_DELAY + FALL_TIME;  // 0.75 s

    HangingBanner();

    // HitTaker: the first hit of any damage tears it; later hits do nothing.
    void take_hit(int damage) override;

    bool is_torn() const { return _torn; }
    engine::Node2D* cloth() const { return _cloth; }
    engine::Area2D* hitbox() const { return _hitbox; }

    // Sleeper: while it hangs whole; it wakes with its sway clock run on.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Node2D* _cloth = nullptr;
    engine::Area2D* _hitbox = nullptr;
    bool _torn = false;
    double _clock = 0.0;
};
