#pragma once
// GlyphAtlas: rasterised glyphs packed into texture pages for the GPU, one atlas for the
// process. A glyph is rasterised the first time a label draws it at a pixel size (and outline)
// and kept; a page is white, its alpha the glyph's coverage, so a label tints it with its
// colour.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Font;
class Texture;

struct AtlasGlyph {
    int page = -1;  // -1: nothing to draw (a space)
    Rect2 source;   // texture pixels on the page
    int left = 0;   // from the pen to the bitmap's left edge, px
    int top = 0;    // from the baseline up to the bitmap's top edge, px
};

class GlyphAtlas {
public:
    // px, square pages, each held twice (here and in the GL driver): the labels of a 1080p
    // mission fill most of one. A glyph larger than a page gets a page of its own.
    static constexpr int PAGE_SIZE = 512;
    static constexpr int PADDING = 1;  // empty px around every glyph

    static GlyphAtlas& instance();

    // The glyph at a pixel size, grown by an outline ring of `outline` px when above 0.
    const AtlasGlyph& glyph(const Font& font, uint32_t glyph, int pixel_size, int outline = 0);
    const std::shared_ptr<Texture>& page(int index) const { return _pages[static_cast<size_t>(index)]; }
    int page_count() const { return static_cast<int>(_pages.size()); }
    // Forgets every glyph and page (tests).
    void clear();

private:
    struct Key {
        uint64_t font;
        uint32_t glyph;
        int32_t px;
        int32_t outline;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint64_t h = k.font * 0x9E3779B97F4A7C15ull;
            h ^= (uint64_t(k.glyph) << 20) ^ (uint64_t(uint32_t(k.px)) << 8) ^ uint64_t(uint32_t(k.outline));
            return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
        }
    };
    bool place(int w, int h, int& page, int& x, int& y);

    std::unordered_map<Key, AtlasGlyph, KeyHash> _glyphs;
    std::vector<std::shared_ptr<Texture>> _pages;
    int _open_page = -1;                           // the page the next glyph goes on
    int _shelf_x = 0, _shelf_y = 0, _shelf_h = 0;  // its open shelf
};

}  // namespace engine
