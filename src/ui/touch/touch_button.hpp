#pragma once
// TouchButton: one on-screen button of the touch controls. It shows one image while untouched
// and another while a finger holds it, and presses its input action (when it has one) from
// the finger's touch-down inside its touch area until that finger lifts. Its position is its
// image's top-left corner (canvas px). The touch controls feed it every touch event and place
// it; it never marks an event handled, so the layer's own routing still sees the finger.
#include <memory>
#include <string>

#include "engine/render/sprite_2d.hpp"

namespace engine {
class InputEventTouch;
class Texture;
}  // namespace engine

class TouchButton : public engine::Sprite2D {
public:
    // `side` is the width of the image's square (twice a round button's radius); `hit` the
    // side of a square touch area centred on the image, 0 for the image's own square.
    TouchButton(std::string name, std::string action, float side, float hit = 0.0f);

    void set_images(std::shared_ptr<engine::Texture> untouched, std::shared_ptr<engine::Texture> pressed);
    // Shows the pressed image (true) or the untouched one, whoever holds the button.
    void show_pressed(bool pressed);

    const std::string& action() const { return _action; }
    float side() const { return _side; }
    engine::Vector2 centre() const { return position() + engine::Vector2{_side, _side} * 0.5f; }
    // Whether a canvas point lies in the touch area (whatever the visibility).
    bool covers(engine::Vector2 p) const;
    // Whether the button is visible and the point lies in its touch area.
    bool is_hit(engine::Vector2 p) const { return is_visible() && covers(p); }

    // A finger touching down in the area takes the button; its lift lets it go.
    void feel(const engine::InputEventTouch& touch);
    // Lets go of the holding finger, if any (a layer going away).
    void release();
    int finger() const { return _finger; }

protected:
    // A button leaving with the scene lets go of its action.
    void _exit_tree() override { release(); }

private:
    std::string _action;
    float _side;
    float _hit;
    int _finger = -1;
    std::shared_ptr<engine::Texture> _untouched, _pressed;
};
