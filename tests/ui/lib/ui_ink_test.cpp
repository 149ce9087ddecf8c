/*
 * Checks the palette and the pixel painting helpers that use it. The clipping and shape tests
 * paint on a fresh transparent image and compare the set of pixels with non-zero alpha, so
 * position is tested apart from colour. The alpha and ash tests read packed 0xRRGGBBAA values as
 * well, because there the exact channels matter.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "src/ui/lib/ui_ink.hpp"

using engine::Color;
using engine::Image;

namespace {

struct Rgb {
    int r, g, b;
};

// Float channels go back to 8 bits, so the table can hold plain 0 to 255 numbers.
Rgb rgb8(const Color& c) { return {Color::to8(c.r), Color::to8(c.g), Color::to8(c.b)}; }

// The painted pixels of an image, as (x, y) pairs.
std::set<std::pair<int, int>> painted(const Image& image) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.get_rgba8(x, y) & 0xFF) out.insert({x, y});
    return out;
}

}  // namespace

TEST(UiInk, PaletteHoldsTheNamedColours) {
    // clang-format off
    struct Row { const char* name; Color colour; Rgb want; };
    const Row rows[] = {
        {"INK", UiInk::INK, {20, 12, 16}},           {"OXBLOOD", UiInk::OXBLOOD, {74, 27, 33}},
        {"CRIMSON", UiInk::CRIMSON, {140, 43, 46}},  {"FLAME", UiInk::FLAME, {196, 71, 47}},
        {"SAFFRON", UiInk::SAFFRON, {232, 139, 52}}, {"GOLD", UiInk::GOLD, {243, 195, 85}},
        {"GOLD_LIGHT", UiInk::GOLD_LIGHT, {251, 235, 180}}, {"LEATHER", UiInk::LEATHER, {107, 69, 38}},
        {"LAPIS_DEEP", UiInk::LAPIS_DEEP, {22, 48, 94}}, {"LAPIS", UiInk::LAPIS, {39, 87, 158}},
        {"TURQUOISE", UiInk::TURQUOISE, {46, 143, 148}}, {"VOID", UiInk::VOID, {16, 16, 24}},
        {"ASH_DEEP", UiInk::ASH_DEEP, {41, 39, 58}}, {"ASH", UiInk::ASH, {98, 92, 120}},
        {"ASH_LIGHT", UiInk::ASH_LIGHT, {141, 138, 160}}, {"BONE", UiInk::BONE, {233, 232, 238}},
        {"VIOLET", UiInk::VIOLET, {122, 62, 158}},   {"GREEN", UiInk::GREEN, {63, 163, 77}},
        {"ENV_PREDAWN", UiInk::ENV_PREDAWN, {28, 34, 48}}, {"MUDBRICK", UiInk::MUDBRICK, {110, 96, 69}},
        {"ENV_DAWN", UiInk::ENV_DAWN, {169, 138, 120}}, {"SKIN_SHADE", UiInk::SKIN_SHADE, {168, 116, 69}},
        {"PARCHMENT", UiInk::PARCHMENT, {247, 242, 226}}, {"FLASH", UiInk::FLASH, {255, 255, 255}},
    };
    // clang-format on
    ASSERT_EQ(std::size(rows), UiInk::PALETTE.size());
    // Row i is also checked against PALETTE[i], so a new colour belongs at the same place in both
    // lists. The size check above is an ASSERT because a shorter PALETTE would be read past its
    // end here.
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        Rgb got = rgb8(r.colour);
        EXPECT_EQ(got.r, r.want.r);
        EXPECT_EQ(got.g, r.want.g);
        EXPECT_EQ(got.b, r.want.b);
        EXPECT_EQ(r.colour.a, 1.0f);
        EXPECT_EQ(UiInk::PALETTE[i].name, r.name);
        EXPECT_EQ(UiInk::PALETTE[i].colour, r.colour);
    }
}

TEST(UiInk, PutAndRectClipToTheImage) {
    Image image = UiInk::new_image(4, 3);
    // One step off the left, right and bottom edges: a put there must be dropped, not wrapped or
    // clamped.
    UiInk::put(image, -1, 0, UiInk::GOLD);
    UiInk::put(image, 4, 0, UiInk::GOLD);
    UiInk::put(image, 0, 3, UiInk::GOLD);
    EXPECT_TRUE(painted(image).empty());

    // Asks for x 2..6 and y 1..5; only x 2..3 and y 1..2 exist on a 4 by 3 image.
    UiInk::rect(image, 2, 1, 5, 5, UiInk::GOLD);
    EXPECT_EQ(painted(image), (std::set<std::pair<int, int>>{{2, 1}, {3, 1}, {2, 2}, {3, 2}}));
    // A zero width or a negative height paints nothing, so the count stays at four.
    UiInk::rect(image, 0, 0, 0, 3, UiInk::FLAME);
    UiInk::rect(image, 0, 0, 3, -1, UiInk::FLAME);
    EXPECT_EQ(painted(image).size(), 4u);
}

TEST(UiInk, PaintingReplacesAlphaInsteadOfBlending) {
    Image image = UiInk::new_image(2, 1);
    UiInk::rect(image, 0, 0, 2, 1, UiInk::GOLD);
    // Blending with alpha 0 would leave the gold as it was. Here the pixel becomes flame with
    // alpha 0, C4472F being 196, 71, 47.
    UiInk::put(image, 1, 0, UiInk::FLAME.with_alpha(0.0f));
    EXPECT_EQ(image.get_rgba8(0, 0), 0xF3C355FFu);
    EXPECT_EQ(image.get_rgba8(1, 0), 0xC4472F00u);
}

TEST(UiInk, FrameAndPlateImage) {
    Image plate = UiInk::plate_image(4, 3, UiInk::GOLD, UiInk::INK);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool edge = x == 0 || y == 0 || x == 3 || y == 2;
            EXPECT_EQ(plate.get_pixel(x, y), edge ? UiInk::GOLD : UiInk::INK) << x << "," << y;
        }
    }
}

TEST(UiInk, DiscRingLineAndArrowShapes) {
    // clang-format off
    using Px = std::set<std::pair<int, int>>;
    struct Row { const char* name; void (*paint)(Image&); Px want; };
    // Discs and rings judge pixels by their centres, and (2.5, 2.5) is the centre of pixel (2, 2).
    // At radius 1, (1, 2) is exactly 1 away and counts, while (1, 1) is 1.41 away and doesn't. On
    // the shallow line, y at x = 1 and 2 is 0.33 and 0.67, giving rows 0 and 1. An arrow starts at
    // its widest, 2 * size - 1 pixels across, and narrows to a tip size - 1 pixels further on.
    const Row rows[] = {
        {"disc of radius 0.5 is one pixel", [](Image& i) { UiInk::disc(i, 2.5f, 2.5f, 0.5f, UiInk::GOLD); },
         {{2, 2}}},
        {"disc of radius 1 is a plus", [](Image& i) { UiInk::disc(i, 2.5f, 2.5f, 1.0f, UiInk::GOLD); },
         {{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}}},
        {"thick ring is a full disc", [](Image& i) { UiInk::ring(i, 2.5f, 2.5f, 1.0f, 1.0f, UiInk::GOLD); },
         {{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}}},
        {"thin ring leaves the centre", [](Image& i) { UiInk::ring(i, 2.5f, 2.5f, 1.0f, 0.5f, UiInk::GOLD); },
         {{1, 2}, {3, 2}, {2, 1}, {2, 3}}},
        {"line to the same point is one brush", [](Image& i) { UiInk::line(i, {2.5f, 2.5f}, {2.5f, 2.5f}, UiInk::GOLD, 2); },
         {{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}},
        {"shallow line steps along x", [](Image& i) { UiInk::line(i, {0, 0}, {3, 1}, UiInk::GOLD); },
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"arrow of size 1 is a pixel", [](Image& i) { UiInk::arrow(i, 3, 3, {1, 0}, 1, UiInk::GOLD); },
         {{3, 3}}},
        {"arrow of size 3 pointing right", [](Image& i) { UiInk::arrow(i, 1, 3, {1, 0}, 3, UiInk::GOLD); },
         {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 2}, {2, 3}, {2, 4}, {3, 3}}},
        {"arrow of size 2 pointing up", [](Image& i) { UiInk::arrow(i, 3, 3, {0, -1}, 2, UiInk::GOLD); },
         {{2, 3}, {3, 3}, {4, 3}, {3, 2}}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Image image = UiInk::new_image(8, 8);
        r.paint(image);
        EXPECT_EQ(painted(image), r.want);
    }
}

TEST(UiInk, ToAshMapsBrightnessOntoTheAshRamp) {
    Image image = UiInk::new_image(4, 1);
    image.set_pixel(0, 0, Color(1, 1, 1, 1));
    image.set_pixel(1, 0, Color(0, 0, 0, 1));
    // Half alpha is 0.5 * 255 = 127.5, stored as 0x80; to_ash() replaces the colour and must keep
    // that byte.
    image.set_pixel(2, 0, Color(1, 1, 1, 0.5f));
    image.set_pixel(3, 0, Color(1, 1, 1, 0));  // fully transparent: untouched
    UiInk::to_ash(image);
    EXPECT_EQ(image.get_pixel(0, 0), UiInk::BONE);
    EXPECT_EQ(image.get_pixel(1, 0), UiInk::VOID);
    EXPECT_EQ(image.get_rgba8(2, 0), 0xE9E8EE80u);  // BONE, alpha kept
    EXPECT_EQ(image.get_rgba8(3, 0), 0xFFFFFF00u);
}
