/*
 * Rasterises glyphs on first use and packs them into texture pages, left to right on shelves
 * stacked downwards. A lookup that misses the cache rasterises the glyph, reserves a spot, writes
 * the pixels and stores the result. Entries stay until the atlas is cleared, which also ends the
 * page numbers and references handed out before.
 */
#include "engine/text/glyph_atlas.hpp"

#include "engine/render/texture.hpp"
#include "engine/text/font.hpp"

namespace engine {

GlyphAtlas& GlyphAtlas::instance() {
    static GlyphAtlas atlas;
    return atlas;
}

void GlyphAtlas::clear() {
    _glyphs.clear();
    _pages.clear();
    _open_page = -1;
    _shelf_x = _shelf_y = _shelf_h = 0;
}

// Reserves a w x h spot and returns its page and top-left pixel. On a fresh page a 20 x 30 glyph
// lands at (1, 1) and takes 21 x 31, so its neighbour starts at x = 22.
bool GlyphAtlas::place(int w, int h, int& page, int& x, int& y) {
    const int pw = w + PADDING, ph = h + PADDING;
    if (pw > PAGE_SIZE || ph > PAGE_SIZE) {
        // Huge text on a large screen: a page just big enough, beside the open one.
        _pages.push_back(Texture::create(Image(pw + PADDING, ph + PADDING)));
        page = static_cast<int>(_pages.size()) - 1;
        x = y = PADDING;
        return true;
    }
    // The shelf moves down before the height check below, so a new shelf that would not fit opens
    // a new page.
    if (_open_page >= 0 && _shelf_x + pw > PAGE_SIZE) {  // next shelf
        _shelf_y += _shelf_h;
        _shelf_x = 0;
        _shelf_h = 0;
    }
    if (_open_page < 0 || _shelf_y + ph > PAGE_SIZE) {
        _pages.push_back(Texture::create(Image(PAGE_SIZE, PAGE_SIZE)));
        _open_page = static_cast<int>(_pages.size()) - 1;
        _shelf_x = _shelf_y = _shelf_h = 0;
    }
    page = _open_page;
    x = _shelf_x + PADDING;
    y = _shelf_y + PADDING;
    _shelf_x += pw;
    // The shelf grows to its tallest glyph; nothing lies under it yet.
    _shelf_h = std::max(_shelf_h, ph);
    return true;
}

const AtlasGlyph& GlyphAtlas::glyph(const Font& font, uint32_t glyph, int pixel_size, int outline) {
    Key key{font.id(), glyph, pixel_size, outline};
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;
    AtlasGlyph out;
    GlyphBitmap bm = font.rasterize(glyph, pixel_size, outline);
    int page = 0, x = 0, y = 0;
    // Blank glyphs skip this and are stored with page -1, so they are not rasterised again.
    if (bm.width > 0 && bm.height > 0 && place(bm.width, bm.height, page, x, y)) {
        Texture& tex = *_pages[static_cast<size_t>(page)];
        Image& image = tex.edit_image();
        for (int row = 0; row < bm.height; ++row)
            for (int col = 0; col < bm.width; ++col) {
                uint8_t a = bm.alpha[static_cast<size_t>(row) * bm.width + col];
                if (a) image.set_rgba8(x + col, y + row, 0xFFFFFF00u | a);
            }
        tex.mark_changed();
        out.page = page;
        out.source = Rect2(float(x), float(y), float(bm.width), float(bm.height));
        out.left = bm.left;
        out.top = bm.top;
    }
    // References into an unordered_map survive later insertions, so this one holds until clear().
    return _glyphs.emplace(key, out).first->second;
}

}  // namespace engine
