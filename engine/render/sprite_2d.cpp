/*
 * Maps a texture, or a region of it, onto a quad in the node's local space; _draw_content() picks
 * the pixels and draw_sprite_quad() turns them into texture coordinates.
 */
#include "engine/render/sprite_2d.hpp"

#include <utility>

#include "engine/render/canvas.hpp"
#include "engine/render/texture.hpp"

namespace engine {

Rect2 Sprite2D::rect() const {
    Vector2 size = _region_enabled ? _region.size : (_texture ? _texture->size() : Vector2{});
    Vector2 at = _centered ? _offset - size * 0.5f : _offset;
    return {at, size};
}

void Sprite2D::_draw_content(Canvas& canvas) {
    // Also keeps a zero width out of the division in draw_sprite_quad().
    if (!_texture || _texture->width() <= 0) return;
    Rect2 source = _region_enabled ? _region : Rect2({}, _texture->size());
    draw_sprite_quad(canvas, *_texture, rect(), source, _flip_h, _flip_v, _region_enabled && _region_repeat);
}

void draw_sprite_quad(Canvas& canvas, const Texture& texture, const Rect2& rect, const Rect2& source, bool flip_h,
                      bool flip_v, bool repeat) {
    Vector2 a = source.position / texture.size(), b = source.end() / texture.size();
    // Flips swap texture coordinates, not corners: pixels 16 to 32 of a 64 wide texture run 0.25
    // to 0.5, flipped 0.5 to 0.25.
    if (flip_h) std::swap(a.x, b.x);
    if (flip_v) std::swap(a.y, b.y);
    const Vector2 corners[4] = {
        rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}};
    const Vector2 uvs[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    canvas.add_quad(&texture, corners, uvs, Color(), repeat);
}

}  // namespace engine
