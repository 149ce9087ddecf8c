#pragma once
// HudBox: a screen element that can be scaled about a point of its own (its pivot), for the
// HUD's punches and settles; engine controls are never scaled by themselves.
#include "engine/core/math.hpp"
#include "engine/ui/control.hpp"

class HudBox : public engine::Control {
public:
    using engine::Control::Control;

    engine::Vector2 scale() const { return _scale; }
    void set_scale(engine::Vector2 s) { _scale = s; }
    // In the box's own coordinates; (0, 0), the top-left corner, by default.
    engine::Vector2 pivot() const { return _pivot; }
    void set_pivot(engine::Vector2 p) { _pivot = p; }

    engine::Transform2D local_transform() const override {
        engine::Vector2 origin = position() + _pivot - engine::Vector2{_pivot.x * _scale.x, _pivot.y * _scale.y};
        return engine::Transform2D::make(origin, 0.0f, _scale);
    }

private:
    engine::Vector2 _scale{1.0f, 1.0f};
    engine::Vector2 _pivot;
};
