#include "src/ui/lib/pixel_font.hpp"

#include <gtest/gtest.h>

#include "src/ui/lib/ui_ink.hpp"

TEST(PixelFont, Measure) {
    struct Row {
        const char* text;
        int width;
    };
    const Row rows[] = {
        {"", 0}, {".", 1}, {"AB", 9}, {"S", 4}, {"I", 3}, {"a", 2}, {" ", 2},
        {"~", 5}, {"\u2014", 4}, {"\u2013", 3}, {"x", 3}, {"1:05", 4 + 1 + 1 + 1 + 4 + 1 + 4},
        {"\u0641", 2},  // a Persian letter is a blank
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(PixelFont::measure(r.text), engine::Vector2i(r.width, PixelFont::HEIGHT));
    }
}

TEST(PixelFont, TheTableHoldsFiftyGlyphsOfTheirWidths) {
    int count = 0;
    for (char32_t c = 0; c < 0x2100; ++c)
        if (PixelFont::glyph(c).width > 0) ++count;
    EXPECT_EQ(count, PixelFont::GLYPH_COUNT);
    for (char32_t c = U'A'; c <= U'Z'; ++c) EXPECT_EQ(PixelFont::glyph(c).width, c == U'I' || c == U'T' ? 3 : 4);
    for (char32_t c = U'0'; c <= U'9'; ++c) EXPECT_EQ(PixelFont::glyph(c).width, 4);
    EXPECT_EQ(PixelFont::glyph(U'b').width, 0);
}

TEST(PixelFont, Render) {
    engine::Image plain = PixelFont::render_image("A", UiInk::GOLD);
    EXPECT_EQ(plain.width(), 4);
    EXPECT_EQ(plain.height(), 5);
    engine::Image shadowed = PixelFont::render_image("A", UiInk::GOLD, UiInk::INK);
    EXPECT_EQ(shadowed.width(), 5);
    EXPECT_EQ(shadowed.height(), 6);
    // The text lies over its shadow: a lit pixel of the glyph is the text colour, the pixel
    // one right and down of the bottom-right stroke is the shadow.
    EXPECT_EQ(shadowed.get_pixel(0, 4), plain.get_pixel(0, 4));
    ASSERT_NE(plain.get_rgba8(3, 4), 0u);
    EXPECT_EQ(shadowed.get_rgba8(4, 5), 0x140C10FFu);  // INK
    // Characters the table lacks draw nothing at their measured width.
    engine::Image blank = PixelFont::render_image("ab", UiInk::GOLD);
    EXPECT_EQ(blank.width(), 5);
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x) EXPECT_EQ(blank.get_rgba8(x, y), 0u);
}
