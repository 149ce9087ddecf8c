/*
 * Turns raw touches into a held button. feel() gives the button to the first finger that lands on
 * it while it is visible, and that finger's lift runs release(), which restores the image and lets
 * the action go. Both work on the stored finger index, -1 when nobody holds the button.
 */
#include "src/ui/touch/touch_button.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"

TouchButton::TouchButton(std::string name, std::string action, float side, float hit)
    : _action(std::move(action)), _side(side), _hit(hit) {
    set_name(std::move(name));
    set_centered(false);
}

void TouchButton::set_images(std::shared_ptr<engine::Texture> untouched, std::shared_ptr<engine::Texture> pressed) {
    _untouched = std::move(untouched);
    _pressed = std::move(pressed);
    show_pressed(_finger >= 0);
}

void TouchButton::show_pressed(bool pressed) { set_texture(pressed ? _pressed : _untouched); }

bool TouchButton::covers(engine::Vector2 p) const {
    // A hit size above 0 reaches half of it each way from the centre, edges included: with 40, a
    // point 20 px off still counts.
    if (_hit > 0.0f) {
        engine::Vector2 c = centre();
        return std::abs(p.x - c.x) <= _hit * 0.5f && std::abs(p.y - c.y) <= _hit * 0.5f;
    }
    engine::Vector2 tl = position();
    return p.x >= tl.x && p.x <= tl.x + _side && p.y >= tl.y && p.y <= tl.y + _side;
}

void TouchButton::feel(const engine::InputEventTouch& touch) {
    if (touch.pressed) {
        if (_finger >= 0 || !is_hit(touch.position)) return;
        _finger = touch.index;
        show_pressed(true);
        if (!_action.empty() && tree()) engine::Input::of(*tree()).action_press(_action);
        return;
    }
    if (touch.index == _finger) release();
}

void TouchButton::release() {
    if (_finger < 0) return;
    _finger = -1;
    show_pressed(false);
    if (!_action.empty() && tree()) engine::Input::of(*tree()).action_release(_action);
}
