#pragma once
// Font: one TTF file through FreeType, rasterised at whole pixel sizes. Text is laid out and
// drawn at the window's resolution: a label of size 12 on a window that shows the canvas at
// scale 4 is rasterised at 48 px, so Persian stays crisp (see raster_size()).
//
// Characters the font lacks are looked up in its fallback fonts, in order (the display face
// falls back to the body face). Metrics are whole pixels at the rasterised size.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.hpp"

struct FT_FaceRec_;
struct hb_font_t;

namespace engine {

enum class Hinting { NONE, LIGHT, NORMAL };

struct FontOptions {
    bool antialiased = false;  // off: every pixel is fully on or off
    Hinting hinting = Hinting::NORMAL;
    // Subpixel positioning is always off: every glyph starts on a whole pixel.
};

struct FontMetrics {
    int ascent = 0;       // pixels above the baseline
    int descent = 0;      // pixels below it
    int line_height = 0;  // ascent + descent
};

// One rasterised glyph: an alpha mask (0 or 255 without antialiasing) and where it sits:
// its top-left pixel is at (pen.x + left, baseline - top).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> alpha;  // width * height, rows top to bottom
};

class Font : public std::enable_shared_from_this<Font> {
public:
    static constexpr uint64_t MAX_FILE_BYTES = 32u << 20;

    // Fails (with a line naming the file) when the file cannot be read or is not a font.
    static Result<std::shared_ptr<Font>> load(const std::string& path, FontOptions options = {});
    static Result<std::shared_ptr<Font>> from_memory(std::string bytes, std::string name, FontOptions options = {});
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The window pixels of a size in canvas pixels at a canvas scale: round(size x scale), at
    // least 1.
    static int raster_size(float size, float scale);

    const std::string& name() const { return _name; }
    const FontOptions& options() const { return _options; }
    // Unique for the process; changes never (caches key on it with generation()).
    uint64_t id() const { return _id; }
    // Bumped when the fallback list changes.
    uint64_t generation() const { return _generation; }

    void add_fallback(std::shared_ptr<Font> fallback);
    const std::vector<std::shared_ptr<Font>>& fallbacks() const { return _fallbacks; }

    bool has_char(char32_t c) const;
    FontMetrics metrics(int pixel_size) const;
    // A glyph at a pixel size; with `outline` > 0, the glyph grown by a ring that reaches
    // `outline` pixels past its edge (what an outline colour paints under the glyph).
    GlyphBitmap rasterize(uint32_t glyph, int pixel_size, int outline = 0) const;

    // For the shaper: HarfBuzz's view of the font at a pixel size (owned by the font).
    hb_font_t* hb_font(int pixel_size) const;

private:
    struct Sized;
    Font();
    Sized& sized(int pixel_size) const;
    int load_flags() const;

    std::string _name;
    std::string _bytes;
    FontOptions _options;
    uint64_t _id = 0;
    uint64_t _generation = 0;
    FT_FaceRec_* _cmap_face = nullptr;
    std::vector<std::shared_ptr<Font>> _fallbacks;
    mutable std::map<int, std::unique_ptr<Sized>> _sizes;
};

}  // namespace engine
