#include "engine/text/glyph_atlas.hpp"

#include <gtest/gtest.h>

#include "engine/render/texture.hpp"
#include "test_fonts.hpp"

using namespace engine;

namespace {

// A glyph of the body face that has ink.
uint32_t inked_glyph(const Font& font) {
    for (uint32_t g = 20; g < 200; ++g)
        if (font.rasterize(g, 12).width > 0) return g;
    return 0;
}

}  // namespace

TEST(GlyphAtlas, SmallGlyphsShareTheOpenPageAndAGlyphLargerThanAPageGetsItsOwn) {
    REQUIRE_FONTS();
    const Font& font = *text_test::body_font();
    const uint32_t g = inked_glyph(font);
    ASSERT_NE(g, 0u);
    GlyphAtlas& atlas = GlyphAtlas::instance();
    atlas.clear();

    const AtlasGlyph small = atlas.glyph(font, g, 16);
    ASSERT_EQ(small.page, 0);
    // Taller than a page: a page of its own, just big enough, with the whole glyph on it.
    const AtlasGlyph huge = atlas.glyph(font, g, GlyphAtlas::PAGE_SIZE + 200);
    ASSERT_EQ(huge.page, 1);
    const Texture& own = *atlas.page(1);
    EXPECT_GT(huge.source.size.y, float(GlyphAtlas::PAGE_SIZE));
    EXPECT_LE(huge.source.position.x + huge.source.size.x, float(own.width()));
    EXPECT_LE(huge.source.position.y + huge.source.size.y, float(own.height()));
    // The next small glyph still goes beside the first, on the open page.
    const AtlasGlyph next = atlas.glyph(font, g, 20);
    EXPECT_EQ(next.page, 0);
    EXPECT_EQ(atlas.page_count(), 2);
    EXPECT_EQ(atlas.page(0)->width(), GlyphAtlas::PAGE_SIZE);

    // Filling the open page opens another one, not the glyph's own.
    int last = 0;
    for (int px = 21; px < 400 && last == 0; ++px) last = atlas.glyph(font, g, px).page;
    EXPECT_EQ(last, 2);
    atlas.clear();
}
