/*
 * Draws one filled rectangle and, when asked to fill the screen, refits itself on entering a tree
 * and whenever that tree's viewport changes size.
 */
#include "engine/ui/color_rect.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/viewport.hpp"

namespace engine {

ColorRect::ColorRect() { set_mouse_filter(MouseFilter::IGNORE); }
ColorRect::ColorRect(Color color) : _color(color) { set_mouse_filter(MouseFilter::IGNORE); }

void ColorRect::set_color(Color color) {
    _color = color;
    queue_redraw();
}

void ColorRect::set_fill_screen(bool fill) {
    _fill_screen = fill;
    fit_screen();
}

void ColorRect::_enter_tree() {
    Control::_enter_tree();
    // Entering the same tree again must not connect a second handler.
    if (_watched != tree()) {
        _watched = tree();
        tree()->ext<Viewport>().size_changed.connect(this, [this] { fit_screen(); });
    }
    fit_screen();
}

void ColorRect::fit_screen() {
    if (!_fill_screen) return;
    set_position({});
    // Outside a tree the design size stands in until _enter_tree() fits the box again.
    set_size(tree() ? tree()->ext<Viewport>().visible_size()
                    : Vector2{float(Viewport::DESIGN_WIDTH), float(Viewport::DESIGN_HEIGHT)});
}

void ColorRect::_draw(Canvas& canvas) { canvas.draw_rect(Rect2({}, size()), _color); }

}  // namespace engine
