/*
 * Turns UTF-8 text into 5 px high bitmap lettering. Each glyph is a string of 0s and 1s in a
 * constant table: glyph() looks it up, measure() adds up the widths, and paint() walks the same
 * characters with a pen and sets the lit pixels. render_image() sizes an image with measure() and
 * fills it with paint(), so both must advance by the same rule or the text would not fit its
 * image.
 */
#include "src/ui/lib/pixel_font.hpp"

#include <array>
#include <string>

#include "engine/render/texture.hpp"
#include "engine/text/utf8.hpp"
#include "src/ui/lib/ui_ink.hpp"

namespace {

struct Entry {
    char32_t c;
    std::string_view bits;  // 5 rows of the glyph's width, top to bottom
};

// Capitals and digits are 4 by 5 block shapes (I and T 3 wide; M and W 5 wide, since in four
// columns an M has no room for its notch and reads as an H). No two share a bitmap.
// clang-format off
constexpr std::array<Entry, PixelFont::GLYPH_COUNT> GLYPHS = {{
    {U'A', "0110" "1001" "1111" "1001" "1001"},
    {U'B', "1110" "1001" "1110" "1001" "1110"},
    {U'C', "0111" "1000" "1000" "1000" "0111"},
    {U'D', "1110" "1001" "1001" "1001" "1110"},
    {U'E', "1111" "1000" "1110" "1000" "1111"},
    {U'F', "1111" "1000" "1110" "1000" "1000"},
    {U'G', "0111" "1000" "1011" "1001" "0111"},
    {U'H', "1001" "1001" "1111" "1001" "1001"},
    {U'I', "111" "010" "010" "010" "111"},
    {U'J', "0011" "0001" "0001" "1001" "0110"},
    {U'K', "1001" "1010" "1100" "1010" "1001"},
    {U'L', "1000" "1000" "1000" "1000" "1111"},
    {U'M', "10001" "11011" "10101" "10001" "10001"},
    {U'N', "1001" "1101" "1011" "1001" "1001"},
    {U'O', "0110" "1001" "1001" "1001" "0110"},
    {U'P', "1110" "1001" "1110" "1000" "1000"},
    {U'Q', "0110" "1001" "1001" "1010" "0101"},
    {U'R', "1110" "1001" "1110" "1010" "1001"},
    {U'S', "0111" "1000" "0110" "0001" "1110"},
    {U'T', "111" "010" "010" "010" "010"},
    {U'U', "1001" "1001" "1001" "1001" "0110"},
    {U'V', "1001" "1001" "1001" "0110" "0110"},
    {U'W', "10001" "10001" "10101" "11011" "10001"},
    {U'X', "1001" "1001" "0110" "1001" "1001"},
    {U'Y', "1001" "1001" "0110" "0010" "0010"},
    {U'Z', "1111" "0001" "0110" "1000" "1111"},
    {U'0', "0110" "1011" "1101" "1001" "0110"},
    {U'1', "0100" "1100" "0100" "0100" "1110"},
    {U'2', "0110" "1001" "0010" "0100" "1111"},
    {U'3', "1110" "0001" "0110" "0001" "1110"},
    {U'4', "1001" "1001" "1111" "0001" "0001"},
    {U'5', "1111" "1000" "1110" "0001" "1110"},
    {U'6', "0110" "1000" "1110" "1001" "0110"},
    {U'7', "1111" "0001" "0010" "0100" "0100"},
    {U'8', "0110" "1001" "0110" "1001" "0110"},
    {U'9', "0110" "1001" "0111" "0001" "0110"},
    {U'.', "0" "0" "0" "0" "1"},
    {U':', "0" "1" "0" "1" "0"},
    {U'!', "1" "1" "1" "0" "1"},
    {U'\'', "1" "1" "0" "0" "0"},
    {U' ', "00" "00" "00" "00" "00"},
    {U'/', "001" "001" "010" "100" "100"},
    {U'-', "000" "000" "111" "000" "000"},
    {U'\u2013', "000" "000" "111" "000" "000"},  // en dash
    {U'+', "000" "010" "111" "010" "000"},
    {U'<', "001" "010" "100" "010" "001"},
    {U'>', "100" "010" "001" "010" "100"},
    {U'x', "000" "101" "010" "101" "000"},       // the times sign
    {U'\u2014', "0000" "0000" "1111" "0000" "0000"},  // em dash
    {U'~', "00000" "11011" "10101" "11011" "00000"},  // the ornament
}};
// clang-format on

static_assert(
    [] {
        // Stops the build when a digit is missing: 19 digits leave a remainder of 4, where the
        // division in glyph() would quietly give a width of 3 and skew the rows.
        for (const Entry& e : GLYPHS)
            if (e.bits.size() % PixelFont::HEIGHT != 0) return false;
        return true;
    }(),
    "every glyph is whole rows of 5");

}  // namespace

// Matches the exact code point. The only lower-case letter in the table is x, as the times sign,
// so words must come in capitals to be drawn.
PixelFont::Glyph PixelFont::glyph(char32_t c) {
    for (const Entry& e : GLYPHS)
        if (e.c == c) return {static_cast<int>(e.bits.size()) / HEIGHT, e.bits};
    // Width 0 marks a missing character. Callers must check it before lit(), which would index
    // into empty bits.
    return {};
}

engine::Vector2i PixelFont::measure(std::string_view text) {
    const std::u32string chars = engine::Utf8::decode(text);
    if (chars.empty()) return {0, HEIGHT};
    int width = 0;
    for (char32_t c : chars) {
        Glyph g = glyph(c);
        width += g.width > 0 ? g.width : SPACE_WIDTH;
    }
    // One gap fewer than there are characters. "A1" is 4 + 4 + 1 = 9 wide; "a1" is 2 + 4 + 1 = 7,
    // since a missing character keeps its gap.
    width += TRACKING * (static_cast<int>(chars.size()) - 1);
    return {std::max(width, 1), HEIGHT};
}

void PixelFont::paint(engine::Image& image, std::string_view text, int x, int y, engine::Color color) {
    int pen = x;
    for (char32_t c : engine::Utf8::decode(text)) {
        Glyph g = glyph(c);
        for (int r = 0; r < HEIGHT && g.width > 0; ++r)
            for (int col = 0; col < g.width; ++col)
                if (g.lit(col, r)) UiInk::put(image, pen + col, y + r, color);
        // The same advance as in measure(), except that a gap also follows the last character,
        // where nothing more is drawn.
        pen += (g.width > 0 ? g.width : SPACE_WIDTH) + TRACKING;
    }
}

engine::Image PixelFont::render_image(std::string_view text, engine::Color color, engine::Color shadow) {
    const engine::Vector2i size = measure(text);
    const bool shadowed = shadow.a > 0.0f;
    // The shadow lies 1 px right and down, so "A" takes 4 by 5 px plain and 5 by 6 with a shadow.
    engine::Image image = UiInk::new_image(size.x + (shadowed ? 1 : 0), size.y + (shadowed ? 1 : 0));
    if (shadowed) paint(image, text, 1, 1, shadow);
    paint(image, text, 0, 0, color);
    return image;
}

std::shared_ptr<engine::Texture> PixelFont::render(std::string_view text, engine::Color color, engine::Color shadow) {
    return engine::Texture::create(render_image(text, color, shadow));
}
