#pragma once
// PixelFont: a tiny bitmap font, 5 px high, painted into images in code apart from the text
// fonts: the rank seal's letter, and the measure the results screen wraps its lines of names
// by. Capitals, digits and a few signs; every other character is a blank SPACE_WIDTH wide.
// Static; the glyph table is built on first use.
#include <memory>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"

namespace engine {
class Texture;
}

class PixelFont {
public:
    static constexpr int HEIGHT = 5;       // rows of every glyph
    static constexpr int TRACKING = 1;     // empty columns between two glyphs
    static constexpr int SPACE_WIDTH = 2;  // px of a character the table lacks (it draws nothing)
    static constexpr int GLYPH_COUNT = 50;

    // The glyph of a character: its width and its rows of "0"/"1" read top to bottom, left to
    // right. Width 0 for a character the table lacks.
    struct Glyph {
        int width = 0;
        std::string_view bits;
        bool lit(int column, int row) const { return bits[static_cast<size_t>(row * width + column)] == '1'; }
    };
    static Glyph glyph(char32_t c);

    // (0, 5) for an empty text; else the glyph widths plus TRACKING between neighbours, at
    // least 1 wide, 5 high. The text is UTF-8.
    static engine::Vector2i measure(std::string_view text);
    // Paints the text's lit pixels with its top-left corner at (x, y) through UiInk::put.
    static void paint(engine::Image& image, std::string_view text, int x, int y, engine::Color color);
    // An image of measure(text), 1 px wider and taller with a shadow (a visible colour): the
    // shadow copy at (1, 1) first, the text at (0, 0) over it; the rest transparent.
    static engine::Image render_image(std::string_view text, engine::Color color,
                                      engine::Color shadow = engine::Color(0, 0, 0, 0));
    static std::shared_ptr<engine::Texture> render(std::string_view text, engine::Color color,
                                                   engine::Color shadow = engine::Color(0, 0, 0, 0));
};
