#pragma once
// TextureRect: a control showing a texture inside its box, tinted.
//   KEEP   the texture at its own size at the box's top-left corner;
//   SCALE  stretched over the whole box;
//   COVER  scaled evenly until it covers the box, centred, the overflow cut off.
#include <memory>

#include "engine/ui/control.hpp"

namespace engine {

class Texture;

enum class StretchMode { KEEP, SCALE, COVER };

struct TexturePlacement {
    Rect2 rect;    // where it is drawn, the control's coordinates
    Rect2 source;  // which part of the texture, texture pixels
};

class TextureRect : public Control {
public:
    TextureRect();
    explicit TextureRect(std::string name);

    void set_texture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void set_stretch_mode(StretchMode mode);
    StretchMode stretch_mode() const { return _stretch; }
    void set_tint(Color tint);
    Color tint() const { return _tint; }

    static TexturePlacement place(StretchMode mode, Vector2 texture_size, Vector2 box);

    void _draw(Canvas& canvas) override;

private:
    std::shared_ptr<Texture> _texture;
    StretchMode _stretch = StretchMode::SCALE;
    Color _tint;
};

}  // namespace engine
