#pragma once
// TextShaper: a paragraph of UTF-8 text into lines of positioned glyphs, in window pixels.
//
// 1. Each "\n" starts a new paragraph; a paragraph's direction is its first strong character's
//    (or the one asked for).
// 2. The bidi algorithm (FriBiDi) gives every character its embedding level; runs of one
//    level, one font and one script are shaped by HarfBuzz with the whole paragraph as context,
//    so Persian letters join across runs (lam-alef included) and brackets mirror in RTL runs.
// 3. Word-wrap breaks the paragraph into lines in logical order, after spaces; a word wider
//    than the line stands alone on its line.
// 4. Each line is then reordered on its own (rules L1 and L2): its trailing spaces take the
//    paragraph's level, and runs are reversed from the highest level down, so digits and
//    embedded Latin keep their order inside Persian.
// Glyph positions are whole pixels (subpixel positioning is off).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/text/font.hpp"

namespace engine {

enum class TextDirection { AUTO, LTR, RTL };

struct ShapedGlyph {
    uint32_t glyph = 0;    // glyph index in its font
    uint16_t font = 0;     // index into TextLayout::fonts
    uint32_t cluster = 0;  // byte offset in the text of the first character the glyph shows
    int x = 0;             // from the line's left edge to the glyph's pen position, px
    int y = 0;             // from the baseline, px, down
    int advance = 0;       // px
};

struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;  // visual order, left to right
    int width = 0;                    // px, trailing spaces of a wrapped line left out
    int ascent = 0;                   // px: the largest of the fonts the line uses
    int descent = 0;
    uint32_t start = 0;  // byte range of the text the line holds
    uint32_t end = 0;
    bool rtl = false;  // the paragraph's direction
    int height() const { return ascent + descent; }
};

struct TextLayout {
    std::vector<std::shared_ptr<const Font>> fonts;  // [0] the font asked for, then its fallbacks
    std::vector<ShapedLine> lines;
    int pixel_size = 0;
    int width = 0;   // the widest line, px
    int height = 0;  // all lines, px
};

class TextShaper {
public:
    static constexpr size_t CACHE_SIZE = 1024;  // layouts kept; the cache empties when full

    // `wrap_width` in px; 0 or less: no wrapping. `font` must be held by a shared_ptr (as
    // Font::load makes it). Equal requests share one cached layout.
    static std::shared_ptr<const TextLayout> layout(std::string_view text, const Font& font, int pixel_size,
                                                    int wrap_width = 0, TextDirection direction = TextDirection::AUTO);
    static std::shared_ptr<const TextLayout> layout_uncached(std::string_view text, const Font& font, int pixel_size,
                                                             int wrap_width = 0,
                                                             TextDirection direction = TextDirection::AUTO);
    static void clear_cache();
};

}  // namespace engine
