#pragma once
// The UI kit's ink: the palette (src/lib/palette.hpp) under the names screens use, the spacing
// units, the standard plate, and the primitives that paint pixel art into images in code. Static only.
#include <array>
#include <string_view>

#include <memory>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "src/lib/palette.hpp"

namespace engine {
class Texture;
}

class UiInk : public Palette {
public:
    using Color = engine::Color;
    using Image = engine::Image;
    using Vector2 = engine::Vector2;

    // Spacing units, design-canvas pixels.
    static constexpr int INSET = 5;    // small inner margin; menu plate margins are multiples of it
    static constexpr int GUTTER = 12;  // least gap between a label and its value
    static constexpr int LEAD = 3;     // space above and below a line of text

    // Text metrics, canvas px: a row of text at font size `size` with LEAD above and below
    // (the body font's line height truncated, plus 2 LEAD), and that line height rounded up.
    static int band(float size);
    static int row_height(float size);
    // The standard flat panel: the fill, a 1-px border of one colour on all sides, square
    // corners, no shadow, a content margin of 3 px on all sides.
    static engine::StyleBoxFlat plate(const Color& border = GOLD, const Color& fill = INK);
    static constexpr float PLATE_MARGIN = 3.0f;  // px

    // A displayable texture of the image.
    static std::shared_ptr<engine::Texture> texture(Image image);

    // Image primitives. Pixel (x, y) covers the unit square from (x, y) to (x + 1, y + 1); y grows
    // downward. Each replaces the pixels it touches with its colour, alpha included (no blending),
    // and every pixel goes through `put`, so shapes may lie partly or wholly outside the image.
    static Image new_image(int w, int h);  // every pixel transparent black
    static void put(Image& image, int x, int y, const Color& colour);
    static void rect(Image& image, int x, int y, int w, int h, const Color& colour);
    static void frame(Image& image, int x, int y, int w, int h, const Color& colour);  // 1-px outline
    static Image plate_image(int w, int h, const Color& border = GOLD, const Color& fill = INK);
    // Every pixel whose centre lies within `radius` of (cx, cy).
    static void disc(Image& image, float cx, float cy, float radius, const Color& colour);
    // Every pixel whose centre distance d satisfies radius - thickness <= d <= radius.
    static void ring(Image& image, float cx, float cy, float radius, float thickness, const Color& colour);
    // Steps along the longer axis; each point is rounded (halves away from zero) and painted as a
    // square reaching thickness - 1 pixels to each side.
    static void line(Image& image, Vector2 from, Vector2 to, const Color& colour, int thickness = 1);
    // A filled triangle: its base, 2 * size - 1 pixels across `direction` (one of the four axis
    // directions), lies on (cx, cy); its one-pixel tip size - 1 pixels along it.
    static void arrow(Image& image, int cx, int cy, engine::Vector2i direction, int size, const Color& colour);
    // Greys the image in place for fallen heroes: each visible pixel takes the ASH_RAMP colour of
    // its brightness and keeps its alpha.
    static void to_ash(Image& image);
};
