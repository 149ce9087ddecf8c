#pragma once
// IntroPlate: a plate layer of the intro's stage.
#include <string>

#include "engine/ui/texture_rect.hpp"

// A plate layer of the stage: its picture at its own size, of which only a left part may show
// (the crossing uncovers the gold plate from the left).
class IntroPlate : public engine::TextureRect {
public:
    explicit IntroPlate(std::string name);
    // px of the picture shown from its left edge; below 0, the whole picture.
    void set_shown_width(float width);
    float shown_width() const { return _shown; }
    void _draw(engine::Canvas& canvas) override;

private:
    float _shown = -1.0f;
};
