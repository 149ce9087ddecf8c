#pragma once
// The game's one colour table and the primitives that paint pixel art into images in code.
// Every screen, icon, particle, light and drawn shape takes its colours from here. Static only.
#include <array>
#include <string_view>

#include <memory>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/style_box_flat.hpp"

namespace engine {
class Texture;
}

class UiInk {
public:
    using Color = engine::Color;
    using Image = engine::Image;
    using Vector2 = engine::Vector2;

    // The palette: 24 opaque colours, given by their 8-bit components.
    static constexpr Color INK = Color::rgba8(20, 12, 16);            // panel fill; text and icon outlines
    static constexpr Color OXBLOOD = Color::rgba8(74, 27, 33);
    static constexpr Color CRIMSON = Color::rgba8(140, 43, 46);
    static constexpr Color FLAME = Color::rgba8(196, 71, 47);
    static constexpr Color SAFFRON = Color::rgba8(232, 139, 52);
    static constexpr Color GOLD = Color::rgba8(243, 195, 85);         // panel border, headings, values
    static constexpr Color GOLD_LIGHT = Color::rgba8(251, 235, 180);
    static constexpr Color LEATHER = Color::rgba8(107, 69, 38);
    static constexpr Color LAPIS_DEEP = Color::rgba8(22, 48, 94);
    static constexpr Color LAPIS = Color::rgba8(39, 87, 158);
    static constexpr Color TURQUOISE = Color::rgba8(46, 143, 148);
    static constexpr Color VOID = Color::rgba8(16, 16, 24);           // the darkest colour
    static constexpr Color ASH_DEEP = Color::rgba8(41, 39, 58);
    static constexpr Color ASH = Color::rgba8(98, 92, 120);
    static constexpr Color ASH_LIGHT = Color::rgba8(141, 138, 160);
    static constexpr Color BONE = Color::rgba8(233, 232, 238);
    static constexpr Color VIOLET = Color::rgba8(122, 62, 158);
    static constexpr Color GREEN = Color::rgba8(63, 163, 77);
    static constexpr Color ENV_PREDAWN = Color::rgba8(28, 34, 48);
    static constexpr Color MUDBRICK = Color::rgba8(110, 96, 69);
    static constexpr Color ENV_DAWN = Color::rgba8(169, 138, 120);
    static constexpr Color SKIN_SHADE = Color::rgba8(168, 116, 69);
    static constexpr Color PARCHMENT = Color::rgba8(247, 242, 226);   // default text colour
    static constexpr Color FLASH = Color::rgba8(255, 255, 255);

    struct Named {
        std::string_view name;
        Color colour;
    };
    // The whole table by name, in the order above (tools and tests walk it).
    static constexpr std::array<Named, 24> PALETTE = {{
        {"INK", INK}, {"OXBLOOD", OXBLOOD}, {"CRIMSON", CRIMSON}, {"FLAME", FLAME},
        {"SAFFRON", SAFFRON}, {"GOLD", GOLD}, {"GOLD_LIGHT", GOLD_LIGHT}, {"LEATHER", LEATHER},
        {"LAPIS_DEEP", LAPIS_DEEP}, {"LAPIS", LAPIS}, {"TURQUOISE", TURQUOISE}, {"VOID", VOID},
        {"ASH_DEEP", ASH_DEEP}, {"ASH", ASH}, {"ASH_LIGHT", ASH_LIGHT}, {"BONE", BONE},
        {"VIOLET", VIOLET}, {"GREEN", GREEN}, {"ENV_PREDAWN", ENV_PREDAWN}, {"MUDBRICK", MUDBRICK},
        {"ENV_DAWN", ENV_DAWN}, {"SKIN_SHADE", SKIN_SHADE}, {"PARCHMENT", PARCHMENT}, {"FLASH", FLASH},
    }};

    // Dark to light; `to_ash` maps a pixel's brightness onto it.
    static constexpr std::array<Color, 5> ASH_RAMP = {VOID, ASH_DEEP, ASH, ASH_LIGHT, BONE};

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
