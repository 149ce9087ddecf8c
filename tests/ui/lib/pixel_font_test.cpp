#include "src/ui/lib/pixel_font.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/core/build_paths.hpp"
#include "src/ui/lib/ui_ink.hpp"

TEST(PixelFont, Measure) {
    struct Row {
        const char* text;
        int width;
    };
    const Row rows[] = {
        {"", 0},       {".", 1}, {"AB", 9},     {"S", 4},      {"I", 3}, {"a", 2},
        {" ", 2},      {"~", 5}, {"\u2014", 4}, {"\u2013", 3}, {"x", 3}, {"1:05", 4 + 1 + 1 + 1 + 4 + 1 + 4},
        {"\u0641", 2},  // a Persian letter is a blank
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(PixelFont::measure(r.text), (engine::Vector2i{r.width, PixelFont::HEIGHT}));
    }
}

TEST(PixelFont, TheTableHoldsFiftyGlyphsOfTheirWidths) {
    int count = 0;
    for (char32_t c = 0; c < 0x2100; ++c)
        if (PixelFont::glyph(c).width > 0) ++count;
    EXPECT_EQ(count, PixelFont::GLYPH_COUNT);
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
        const int width = c == U'I' || c == U'T' ? 3 : c == U'M' || c == U'W' ? 5 : 4;
        EXPECT_EQ(PixelFont::glyph(c).width, width) << static_cast<char>(c);
    }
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

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view DIGITS = "0123456789";

// The text enlarged `scale` times, every pixel a square block.
engine::Image enlarged(std::string_view text, int scale, engine::Color colour) {
    const engine::Image small = PixelFont::render_image(text, colour);
    engine::Image big = UiInk::new_image(small.width() * scale, small.height() * scale);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) big.set_pixel(x, y, small.get_pixel(x / scale, y / scale));
    return big;
}

}  // namespace

TEST(PixelFont, NoTwoLettersOrDigitsShareABitmap) {
    std::map<std::string, char> seen;  // a glyph's width and bits -> the character that has them
    std::string all = std::string(ALPHABET) + std::string(DIGITS);
    for (char c : all) {
        const PixelFont::Glyph g = PixelFont::glyph(static_cast<char32_t>(c));
        ASSERT_GT(g.width, 0) << c;
        // Drawn, not only tabled: the rendered pixels are the key.
        const engine::Image image = PixelFont::render_image(std::string(1, c), UiInk::GOLD);
        std::string key = std::to_string(image.width()) + ":";
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) key += image.get_rgba8(x, y) ? '1' : '0';
        auto [it, fresh] = seen.emplace(key, c);
        EXPECT_TRUE(fresh) << c << " is drawn exactly like " << it->second;
    }
    // The pairs a reader confuses first differ in more than one pixel.
    auto differing = [](char a, char b) {
        const PixelFont::Glyph ga = PixelFont::glyph(static_cast<char32_t>(a)),
                               gb = PixelFont::glyph(static_cast<char32_t>(b));
        if (ga.width != gb.width) return 99;
        int n = 0;
        for (int r = 0; r < PixelFont::HEIGHT; ++r)
            for (int col = 0; col < ga.width; ++col) n += ga.lit(col, r) != gb.lit(col, r);
        return n;
    };
    // clang-format off
    for (auto [a, b] : {std::pair{'M', 'H'}, {'W', 'H'}, {'N', 'H'}, {'Z', '2'}, {'S', '5'}, {'O', '0'}, {'B', '8'},
                        {'D', 'O'}, {'U', 'V'}, {'G', '6'}, {'I', '1'}, {'A', '4'}})
        EXPECT_GE(differing(a, b), 2) << a << " and " << b << " are too alike";
    // clang-format on
}

// The alphabet and the digits at 1x, 2x and 3x, each a line 2 px under the one before, as
// tests/fixtures/render/pixel_font_alphabet.png holds them; IMMORTALS_UPDATE_GOLDENS=1 writes
// it again. Every pixel must match: a pixel font has no tolerance.
TEST(PixelFont, TheAlphabetMatchesItsGoldenAtEveryScale) {
    std::vector<engine::Image> lines;
    for (int scale : {1, 2, 3})
        for (std::string_view text : {ALPHABET, DIGITS}) lines.push_back(enlarged(text, scale, UiInk::GOLD_LIGHT));
    int width = 0, height = 2;
    for (const engine::Image& line : lines) {
        width = std::max(width, line.width() + 4);
        height += line.height() + 2;
    }
    engine::Image sheet = UiInk::new_image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sheet.set_pixel(x, y, UiInk::INK);
    int pen = 2;
    for (const engine::Image& line : lines) {
        for (int y = 0; y < line.height(); ++y)
            for (int x = 0; x < line.width(); ++x)
                if (line.get_rgba8(x, y)) sheet.set_pixel(2 + x, pen + y, line.get_pixel(x, y));
        pen += line.height() + 2;
    }
    const std::string path = std::string(engine::build_paths::test_fixtures_dir()) + "/render/pixel_font_alphabet.png";
    if (const char* update = std::getenv("IMMORTALS_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        ASSERT_TRUE(sheet.save_png(path));
    }
    const std::optional<engine::Image> golden = engine::Image::load(path);
    ASSERT_TRUE(golden) << "no golden " << path << " (IMMORTALS_UPDATE_GOLDENS=1 makes it)";
    ASSERT_EQ(golden->width(), sheet.width());
    ASSERT_EQ(golden->height(), sheet.height());
    int differing = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) differing += golden->get_rgba8(x, y) != sheet.get_rgba8(x, y);
    EXPECT_EQ(differing, 0) << "pixels differ from " << path;
}
