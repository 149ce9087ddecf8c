// Probes for the faults of Persian text done wrong: letters that do not join, digits or Latin
// words turned around inside a Persian sentence, brackets facing the wrong way, a wrapped
// paragraph whose lines were broken after reordering.
#include "engine/text/text_shaper.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "test_fonts.hpp"

using namespace engine;
using text_test::body_font;
using text_test::display_font;

namespace {

constexpr int PX = 24;

std::shared_ptr<const TextLayout> shape(const std::string& text, const Font& font, int wrap = 0) {
    return TextShaper::layout_uncached(text, font, PX, wrap);
}

// Clusters (byte offsets) of a line's glyphs from left to right, keeping only those in [from, to).
std::vector<uint32_t> clusters_in(const ShapedLine& line, uint32_t from, uint32_t to) {
    std::vector<uint32_t> out;
    for (const ShapedGlyph& g : line.glyphs)
        if (g.cluster >= from && g.cluster < to) out.push_back(g.cluster);
    return out;
}

uint32_t glyph_at_cluster(const ShapedLine& line, uint32_t cluster) {
    for (const ShapedGlyph& g : line.glyphs)
        if (g.cluster == cluster) return g.glyph;
    return 0;
}

}  // namespace

TEST(TextShaper, PersianLettersJoin) {
    REQUIRE_FONTS();
    const std::string beh = "\xD8\xA8";                           // ب
    const std::string meem = "\xD9\x85";                          // م
    auto word = shape("\xD8\xA8\xD8\xB3\xD9\x85", *body_font());  // بسم
    const ShapedLine& line = word->lines[0];
    EXPECT_TRUE(line.rtl);
    ASSERT_EQ(line.glyphs.size(), 3u);
    EXPECT_NE(glyph_at_cluster(line, 0), glyph_at_cluster(shape(beh, *body_font())->lines[0], 0))
        << "the first letter shows its isolated form";
    EXPECT_NE(glyph_at_cluster(line, 4), glyph_at_cluster(shape(meem, *body_font())->lines[0], 0))
        << "the last letter shows its isolated form";
    // Right to left: the first letter stands rightmost.
    EXPECT_EQ(line.glyphs.back().cluster, 0u);
}

TEST(TextShaper, LamAlefIsOneGlyph) {
    REQUIRE_FONTS();
    auto alone = shape("\xD9\x84\xD8\xA7", *body_font());  // لا
    ASSERT_EQ(alone->lines[0].glyphs.size(), 1u);
    auto inside = shape("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", *body_font());  // سلام: four letters, three glyphs
    EXPECT_EQ(inside->lines[0].glyphs.size(), 3u);
}

TEST(TextShaper, DigitsAndLatinKeepTheirOrderInsidePersian) {
    REQUIRE_FONTS();
    struct Row {
        const char* name;
        std::string text;
        uint32_t from, to;  // the byte range that must read left to right
    };
    const std::string year = "\xD8\xB3\xD8\xA7\xD9\x84 ";  // "سال "
    const std::string was = " \xD8\xA8\xD9\x88\xD8\xAF";   // " بود"
    const Row rows[] = {
        {"Persian digits", year + "\xDB\xB1\xDB\xB4\xDB\xB0\xDB\xB2" + was, 7, 15},  // ۱۴۰۲
        {"ASCII digits", year + "1402" + was, 7, 11},
        {"Latin word", year + "Immortals" + was, 7, 16},
        {"Latin words with a space", year + "Gold Wind" + was, 7, 16},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto layout = shape(r.text, *body_font());
        const ShapedLine& line = layout->lines[0];
        ASSERT_TRUE(line.rtl);
        std::vector<uint32_t> inner = clusters_in(line, r.from, r.to);
        ASSERT_GE(inner.size(), 4u);
        EXPECT_TRUE(std::is_sorted(inner.begin(), inner.end())) << "reversed inside the Persian sentence";
        // The Persian words around it still read right to left: "سال" at the right, "بود" at the left.
        EXPECT_EQ(line.glyphs.back().cluster, 0u);
        EXPECT_GE(line.glyphs.front().cluster, r.to);
    }
}

TEST(TextShaper, BracketsMirrorInRightToLeftText) {
    REQUIRE_FONTS();
    auto rtl = shape("(\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85)", *body_font());  // (سلام)
    auto ltr = shape("a)", *body_font());
    const ShapedLine& line = rtl->lines[0];
    // The opening bracket comes first in the text and stands at the right, facing left.
    EXPECT_EQ(line.glyphs.back().cluster, 0u);
    EXPECT_EQ(line.glyphs.back().glyph, ltr->lines[0].glyphs.back().glyph);
}

TEST(TextShaper, MissingCharactersComeFromTheFallbackFont) {
    REQUIRE_FONTS();
    auto layout = shape("HP \xDB\xB5", *display_font());  // HP ۵
    ASSERT_EQ(layout->fonts.size(), 2u);
    const ShapedLine& line = layout->lines[0];
    ASSERT_EQ(line.glyphs.size(), 4u);
    EXPECT_EQ(line.glyphs[0].font, 0);
    EXPECT_EQ(line.glyphs[3].font, 1);
    for (const ShapedGlyph& g : line.glyphs) EXPECT_NE(g.glyph, 0u) << "a missing-glyph box at " << g.cluster;
    // The line is tall enough for the body face it borrowed from.
    EXPECT_EQ(line.ascent, std::max(display_font()->metrics(PX).ascent, body_font()->metrics(PX).ascent));
}

TEST(TextShaper, WrapsInLogicalOrderThenReordersEachLine) {
    REQUIRE_FONTS();
    // Five Persian words with a Latin one in the middle: "یک دو Sword سه چهار پنج".
    const std::string text =
        "\xDB\x8C\xDA\xA9 \xD8\xAF\xD9\x88 Sword \xD8\xB3\xD9\x87 \xDA\x86\xD9\x87\xD8\xA7\xD8\xB1 "
        "\xD9\xBE\xD9\x86\xD8\xAC";
    auto whole = shape(text, *body_font());
    const int wrap = whole->width / 2;
    auto layout = shape(text, *body_font(), wrap);
    ASSERT_GE(layout->lines.size(), 2u);
    uint32_t expect_start = 0;
    for (const ShapedLine& line : layout->lines) {
        EXPECT_TRUE(line.rtl);
        EXPECT_EQ(line.start, expect_start) << "lines follow the text in logical order";
        EXPECT_LE(line.width, wrap);
        expect_start = line.end;
        // The line's first word stands at its right end.
        size_t first_space = text.find(' ', line.start);
        ASSERT_FALSE(line.glyphs.empty());
        EXPECT_LT(line.glyphs.back().cluster, std::min(first_space, text.size()));
    }
    EXPECT_EQ(expect_start, text.size());
    EXPECT_EQ(layout->lines[0].start, 0u);
}

TEST(TextShaper, EachLineOfTextIsItsOwnParagraph) {
    REQUIRE_FONTS();
    auto layout = shape("Gold\n\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85\n", *body_font());
    ASSERT_EQ(layout->lines.size(), 3u);
    EXPECT_FALSE(layout->lines[0].rtl);
    EXPECT_TRUE(layout->lines[1].rtl);
    EXPECT_TRUE(layout->lines[2].glyphs.empty());
    EXPECT_EQ(layout->height, 3 * body_font()->metrics(PX).line_height);
}

TEST(TextShaper, EqualRequestsShareOneLayout) {
    REQUIRE_FONTS();
    auto a = TextShaper::layout("Score 450", *body_font(), 12);
    auto b = TextShaper::layout("Score 450", *body_font(), 12);
    auto c = TextShaper::layout("Score 450", *body_font(), 13);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(Font, RasterisesCrispAndGrowsAnOutline) {
    REQUIRE_FONTS();
    auto layout = shape("O", *body_font());
    uint32_t glyph = layout->lines[0].glyphs[0].glyph;
    GlyphBitmap plain = body_font()->rasterize(glyph, PX);
    GlyphBitmap ringed = body_font()->rasterize(glyph, PX, 3);
    ASSERT_GT(plain.width, 0);
    for (uint8_t a : plain.alpha) EXPECT_TRUE(a == 0 || a == 255) << "antialiased pixel " << int(a);
    EXPECT_NEAR(ringed.width, plain.width + 6, 1);
    EXPECT_NEAR(ringed.left, plain.left - 3, 1);
    EXPECT_NEAR(ringed.top, plain.top + 3, 1);
    EXPECT_EQ(Font::raster_size(12, 4.0f), 48);
    EXPECT_EQ(Font::raster_size(12, 0.01f), 1);
}

TEST(Font, RefusesAFileThatIsNoFont) {
    auto font = Font::from_memory("not a font at all", "junk.ttf");
    ASSERT_FALSE(font);
    EXPECT_NE(font.error().find("'junk.ttf'"), std::string::npos);
}
