#pragma once
// ColorRect: a box of one colour. With fill_screen on it covers the whole visible area of the
// window, following its size. It ignores the pointer: presses go through it.
#include "engine/ui/control.hpp"

namespace engine {

class SceneTree;

class ColorRect : public Control {
public:
    ColorRect();
    explicit ColorRect(Color color);

    void set_color(Color color);
    Color color() const { return _color; }
    void set_fill_screen(bool fill);

    void _draw(Canvas& canvas) override;

protected:
    void _enter_tree() override;

private:
    void fit_screen();
    Color _color;
    bool _fill_screen = false;
    const SceneTree* _watched = nullptr;  // whose size changes it follows
};

}  // namespace engine
