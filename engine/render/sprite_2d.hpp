#pragma once
// Sprite2D: a texture (or a region of it) drawn at the node, centred by default.
#include <memory>

#include "engine/core/canvas_item.hpp"

namespace engine {

class Texture;

class Sprite2D : public Node2D {
public:
    using Node2D::Node2D;

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void set_texture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }

    bool is_centered() const { return _centered; }
    void set_centered(bool centered) { _centered = centered; }
    Vector2 offset() const { return _offset; }
    void set_offset(Vector2 offset) { _offset = offset; }
    bool is_flipped_h() const { return _flip_h; }
    void set_flip_h(bool flip) { _flip_h = flip; }
    bool is_flipped_v() const { return _flip_v; }
    void set_flip_v(bool flip) { _flip_v = flip; }

    // Shows only `region_rect` (texture pixels) of the texture.
    bool is_region_enabled() const { return _region_enabled; }
    void set_region_enabled(bool enabled) { _region_enabled = enabled; }
    Rect2 region_rect() const { return _region; }
    void set_region_rect(const Rect2& rect) { _region = rect; }
    // A region larger than the texture repeats it (a tiled band from one small image).
    bool is_region_repeat() const { return _region_repeat; }
    void set_region_repeat(bool repeat) { _region_repeat = repeat; }

    // The drawn rectangle in local coordinates (before flips, which do not move it).
    Rect2 rect() const;

    void _draw_content(Canvas& canvas) override;

private:
    std::shared_ptr<Texture> _texture;
    bool _centered = true;
    Vector2 _offset;
    bool _flip_h = false;
    bool _flip_v = false;
    bool _region_enabled = false;
    bool _region_repeat = false;
    Rect2 _region;
};

// Draws `source` (texture pixels) of `texture` as a quad over `rect`, flipped as asked:
// the one sprite quad every textured item kind shares.
void draw_sprite_quad(Canvas& canvas, const Texture& texture, const Rect2& rect, const Rect2& source, bool flip_h,
                      bool flip_v, bool repeat);

}  // namespace engine
