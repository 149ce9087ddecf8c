/*
 * Keeps the rasterised style as a texture and makes it again only when the style, size or window
 * scale differs from what it was made for.
 */
#include "engine/ui/panel.hpp"

#include "engine/render/canvas.hpp"
#include "engine/render/texture.hpp"

namespace engine {

void Panel::set_style(const StyleBoxFlat& style) {
    _style = style;
    queue_redraw();
}

void Panel::_draw(Canvas& canvas) {
    const float scale = canvas_scale();
    if (!_texture || !(_made_style == _style) || _made_size != size() || _made_scale != scale) {
        Image image = _style.rasterize(size(), scale, &_made_origin);
        _texture = image.is_empty() ? nullptr : Texture::create(std::move(image));
        _made_style = _style;
        _made_size = size();
        _made_scale = scale;
    }
    if (!_texture) return;
    // The texture starts left of and above the panel by the shadow's overhang: an origin of 6 at
    // scale 2 gives -3.
    Vector2 at{-_made_origin.x / scale, -_made_origin.y / scale};
    canvas.draw_texture_rect(_texture, Rect2(at, _texture->size() / scale));
}

}  // namespace engine
