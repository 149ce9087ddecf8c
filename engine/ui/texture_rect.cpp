/*
 * Draws one texture inside a control's box. The setters store their value and queue a redraw;
 * _draw() then has place() work out the target rectangle and the texture region, and passes both
 * to the canvas with the tint. Without a texture nothing is drawn.
 */
#include "engine/ui/texture_rect.hpp"

#include "engine/render/canvas.hpp"
#include "engine/render/texture.hpp"

namespace engine {

TextureRect::TextureRect() = default;
TextureRect::TextureRect(std::string name) : Control(std::move(name)) {}

void TextureRect::set_texture(std::shared_ptr<Texture> texture) {
    _texture = std::move(texture);
    queue_redraw();
}

void TextureRect::set_stretch_mode(StretchMode mode) {
    _stretch = mode;
    queue_redraw();
}

void TextureRect::set_tint(Color tint) {
    _tint = tint;
    queue_redraw();
}

TexturePlacement TextureRect::place(StretchMode mode, Vector2 texture_size, Vector2 box) {
    const Rect2 whole({}, texture_size);
    switch (mode) {
        case StretchMode::KEEP:
            return {Rect2({}, texture_size), whole};
        case StretchMode::SCALE:
            return {Rect2({}, box), whole};
        case StretchMode::COVER: {
            // An empty side would lead to a division by zero below.
            if (texture_size.x <= 0 || texture_size.y <= 0 || box.x <= 0 || box.y <= 0) return {Rect2({}, box), whole};
            // Scale evenly to cover; the part of the texture that shows is the box over that scale.
            float s = std::max(box.x / texture_size.x, box.y / texture_size.y);
            // A 100x50 texture in a 100x100 box: s = max(1, 2) = 2, shown = (50, 50), and the
            // region starts at (25, 0).
            Vector2 shown = box / s;
            return {Rect2({}, box), Rect2((texture_size - shown) * 0.5f, shown)};
        }
    }
    return {Rect2({}, box), whole};
}

void TextureRect::_draw(Canvas& canvas) {
    if (!_texture) return;
    TexturePlacement p = place(_stretch, _texture->size(), size());
    canvas.draw_texture_rect_region(_texture, p.rect, p.source, _tint);
}

}  // namespace engine
