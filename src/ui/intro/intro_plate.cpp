/*
 * Draws one intro plate: set_shown_width stores a width and asks for a redraw, and _draw then
 * paints the whole picture through the base class or just its left part.
 */
#include "src/ui/intro/intro_plate.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.hpp"
#include "engine/render/texture.hpp"

using engine::Vector2;

IntroPlate::IntroPlate(std::string name) : engine::TextureRect(std::move(name)) {}

void IntroPlate::set_shown_width(float width) {
    _shown = width;
    queue_redraw();
}

void IntroPlate::_draw(engine::Canvas& canvas) {
    const std::shared_ptr<engine::Texture>& picture = texture();
    if (!picture || _shown < 0.0f) {
        engine::TextureRect::_draw(canvas);
        return;
    }
    const Vector2 full = picture->size();
    // Source and target share this rectangle, so nothing is scaled.
    const Vector2 part{std::clamp(std::round(_shown), 0.0f, full.x), full.y};
    if (part.x <= 0.0f) return;
    canvas.draw_texture_rect_region(picture, engine::Rect2({}, part), engine::Rect2({}, part), tint());
}
