/*
 * Opens outline fonts from memory with FreeType and serves metrics, HarfBuzz fonts and glyph
 * bitmaps by pixel size. Loading keeps the file's bytes and one face for character lookups. The
 * first request for a pixel size opens a further face set to that size and caches it with its
 * HarfBuzz font and metrics, and later requests reuse it. These faces read straight from the kept
 * bytes, which must stay unchanged as long as a face is open.
 */
#include "engine/text/font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>

#include "engine/io/files.hpp"

namespace engine {

namespace {

// One FreeType library for the process. It is never released: fonts kept in statics may be
// destroyed after any holder of the library would be.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

uint64_t next_font_id() {
    static uint64_t next = 1;
    return next++;
}

// FreeType's 26.6 positions count 64 units to a pixel, and adding 63 before the shift rounds up:
// 64 gives 1, 65 gives 2.
int ceil_26_6(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

void copy_bitmap(const FT_Bitmap& bm, GlyphBitmap& out) {
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        // The pitch is the step in bytes from one row to the next and can differ from the width,
        // so rows are found through it.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < out.width; ++x) {
            uint8_t a;
            // A mono bitmap packs eight pixels to a byte, leftmost in the highest bit: x = 10
            // reads byte 1 with mask 0x20.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                a = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                a = row[x];
            out.alpha[static_cast<size_t>(y) * out.width + x] = a;
        }
    }
}

}  // namespace

// The face and HarfBuzz font of one pixel size. The HarfBuzz font holds its own reference to the
// face, so the face is freed only once both are released.
struct Font::Sized {
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    FontMetrics metrics;
    ~Sized() {
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
    }
};

Font::Font() : _id(next_font_id()) {}

Font::~Font() {
    // The faces are closed here while _bytes still exists, since members are destroyed only after
    // this body.
    _sizes.clear();
    if (_cmap_face) FT_Done_Face(_cmap_face);
}

Result<std::shared_ptr<Font>> Font::load(const std::string& path, FontOptions options) {
    auto bytes = Files::read_all(path, MAX_FILE_BYTES);
    if (!bytes) return Error::fmt("Font: cannot read '%s' (%s).", path, bytes.error());
    return from_memory(std::move(*bytes), path, options);
}

Result<std::shared_ptr<Font>> Font::from_memory(std::string bytes, std::string name, FontOptions options) {
    std::shared_ptr<Font> font(new Font());
    // The bytes move to their final place before the face is opened, because FreeType keeps
    // pointing into the buffer and makes no copy.
    font->_bytes = std::move(bytes);
    font->_name = std::move(name);
    font->_options = options;
    FT_Face face = nullptr;
    FT_Error err = FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte*>(font->_bytes.data()),
                                      static_cast<FT_Long>(font->_bytes.size()), 0, &face);
    if (err || !face)
        return Error::fmt("Font: '%s' is not a font FreeType can read (error %d).", font->_name, int(err));
    if (!FT_IS_SCALABLE(face)) {
        // The font does not own the face yet, so its destructor would not release it.
        FT_Done_Face(face);
        return Error::fmt("Font: '%s' has no outlines.", font->_name);
    }
    font->_cmap_face = face;
    return font;
}

int Font::raster_size(float size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

void Font::add_fallback(std::shared_ptr<Font> fallback) {
    // A font in its own list would hold a shared_ptr to itself and never be freed.
    if (!fallback || fallback.get() == this) return;
    _fallbacks.push_back(std::move(fallback));
    ++_generation;
}

// Glyph index 0 is FreeType's answer for a character the font lacks. Fallbacks are not asked.
bool Font::has_char(char32_t c) const { return FT_Get_Char_Index(_cmap_face, c) != 0; }

// Shared by the HarfBuzz font and the rasteriser, so the advances used in layout belong to the
// same hinting as the drawn glyphs. Embedded bitmaps are turned off, which leaves an outline for
// the stroker to work on.
int Font::load_flags() const {
    int flags = FT_LOAD_NO_BITMAP;
    switch (_options.hinting) {
        case Hinting::NONE:
            flags |= FT_LOAD_NO_HINTING;
            break;
        case Hinting::LIGHT:
            flags |= FT_LOAD_TARGET_LIGHT;
            break;
        case Hinting::NORMAL:
            flags |= _options.antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
            break;
    }
    return flags;
}

// Finds or builds the entry for a pixel size; sizes below 1 share the entry for 1. Entries sit on
// the heap and stay until the font is destroyed, so the returned reference and the HarfBuzz font
// remain valid that long.
Font::Sized& Font::sized(int pixel_size) const {
    pixel_size = std::max(1, pixel_size);
    auto it = _sizes.find(pixel_size);
    if (it != _sizes.end()) return *it->second;
    auto s = std::make_unique<Sized>();
    FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte*>(_bytes.data()), static_cast<FT_Long>(_bytes.size()),
                       0, &s->face);
    // The size is state of the face, hence one face per size. It must be set before the HarfBuzz
    // font is created, which takes its scale from the face.
    FT_Set_Pixel_Sizes(s->face, 0, static_cast<FT_UInt>(pixel_size));
    s->hb = hb_ft_font_create_referenced(s->face);
    hb_ft_font_set_load_flags(s->hb, load_flags());
    const FT_Size_Metrics& m = s->face->size->metrics;
    s->metrics.ascent = ceil_26_6(m.ascender);
    // FreeType gives the descender as a negative number below the baseline: -230 units become 4
    // px.
    s->metrics.descent = ceil_26_6(-m.descender);
    s->metrics.line_height = s->metrics.ascent + s->metrics.descent;
    return *_sizes.emplace(pixel_size, std::move(s)).first->second;
}

FontMetrics Font::metrics(int pixel_size) const { return sized(pixel_size).metrics; }

hb_font_t* Font::hb_font(int pixel_size) const { return sized(pixel_size).hb; }

GlyphBitmap Font::rasterize(uint32_t glyph, int pixel_size, int outline) const {
    GlyphBitmap out;
    Sized& s = sized(pixel_size);
    // A glyph that fails to load gives an empty bitmap, which the atlas treats as nothing to draw.
    if (FT_Load_Glyph(s.face, glyph, load_flags())) return out;
    FT_Glyph g = nullptr;
    if (FT_Get_Glyph(s.face->glyph, &g)) return out;
    if (outline > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (!FT_Stroker_New(library(), &stroker)) {
            // The stroker takes its radius in 26.6 units, so an outline of 2 px is passed as 128.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outline) * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // The 0 picks the outside border, and the 1 frees the old glyph and puts the stroked
            // one in g.
            FT_Glyph_StrokeBorder(&g, stroker, 0, 1);
            FT_Stroker_Done(stroker);
        }
    }
    FT_Render_Mode mode = _options.antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    // On success g is replaced by a bitmap glyph, on failure it stays as it was; either way the
    // one release below is right.
    if (FT_Glyph_To_Bitmap(&g, mode, nullptr, 1) == 0) {
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
        out.left = bg->left;
        out.top = bg->top;
        copy_bitmap(bg->bitmap, out);
    }
    FT_Done_Glyph(g);
    return out;
}

}  // namespace engine
