#pragma once
// LiberationFlag: a flagpole flying the clergy's crab banner at an "N" marker, raised once when
// the lion-and-sun banner replaces the crab: by the hero's touch (200 points through
// score_awarded) or by the mission runner's liberations (which score themselves). Never freed.
//
// Children, in this order: "Pole", "Finial", "CrabBanner" (at (0, -42)), "LionBanner" (at
// (0, -4), hidden and transparent until raised), the touch area "TouchArea". A banner holder
// shows the shipped strip, or a drawn cloth when the strip is missing.
#include "engine/core/canvas_item.hpp"
#include "engine/core/object.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class Area2D;
class PhysicsBody2D;
}  // namespace engine

class LiberationFlag : public engine::Node2D, public Sleeper {
public:
    static constexpr float POLE_HEIGHT = 46.0f;  // px
    static constexpr float CLOTH_W = 22.0f;      // px
    static constexpr float CLOTH_H = 15.0f;      // px
    static constexpr float FLY_Y = -42.0f;       // px: a flying banner's height
    static constexpr float BASE_Y = -4.0f;       // px: a lowered banner's height
    static constexpr double DROP_TIME = 0.5;     // s
    static constexpr double RAISE_TIME = 0.75;   // s
    static constexpr float SWAY_RATE = 1.7f;     // rad/s
    static constexpr float SWAY_DEGREES = 3.0f;
    static constexpr float TOUCH_WIDTH = 20.0f;   // px
    static constexpr float TOUCH_HEIGHT = 52.0f;  // px
    static constexpr int TOUCH_SCORE = 200;
    static constexpr float BELL_DB = 2.0f;
    static constexpr float CRAB_FALL_DEGREES = 84.0f;
    static constexpr double CRAB_FADE = 0.25;              // s
    static constexpr double LION_WAIT = DROP_TIME * 0.55;  // 0.275 s
    static constexpr double LION_APPEAR = 0.2;             // s
    static constexpr const char* CRAB_STRIP = "assets/sprites/props/flag_crab_2.png";
    static constexpr const char* LION_STRIP = "assets/sprites/props/flag_lion_3.png";

    LiberationFlag();

    int col = 0;  // the grid column of its marker

    // Raises the lion (the touch and the runner call it); nothing when already raised.
    void raise_lion();
    bool is_raised() const { return _raised; }
    // Paid for by the runner and about to rise: the hero's touch no longer raises it or pays.
    void claim() { _claimed = true; }
    bool is_claimed() const { return _claimed; }

    engine::Node2D* crab() const { return _crab.get(); }
    engine::Node2D* lion() const { return _lion; }
    engine::Area2D* touch_area() const { return _touch; }

    // Sleeper: while it waits to be raised; it wakes with its sway clock run on.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void build();
    void touched(engine::PhysicsBody2D* body);

    engine::Ref<engine::Node2D> _crab;
    engine::Node2D* _lion = nullptr;
    engine::Area2D* _touch = nullptr;
    bool _raised = false;
    bool _claimed = false;
    double _clock = 0.0;
};
