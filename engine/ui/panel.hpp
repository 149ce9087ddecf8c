#pragma once
// Panel: a control drawn with a flat style box (fill, borders, corners, shadow), rasterised at
// the window's resolution so borders stay whole window pixels.
#include <memory>

#include "engine/ui/control.hpp"
#include "engine/ui/style_box_flat.hpp"

namespace engine {

class Texture;

class Panel : public Control {
public:
    using Control::Control;

    void set_style(const StyleBoxFlat& style);
    const StyleBoxFlat& style() const { return _style; }
    // The part of the panel inside its style's content margins, in its own coordinates.
    Rect2 content_rect() const { return _style.content_rect({{}, size()}); }

    void _draw(Canvas& canvas) override;

private:
    StyleBoxFlat _style;
    // The last rasterised look and what it was made for.
    std::shared_ptr<Texture> _texture;
    StyleBoxFlat _made_style;
    Vector2 _made_size;
    float _made_scale = 0.0f;
    Vector2i _made_origin;
};

}  // namespace engine
