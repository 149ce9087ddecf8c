#pragma once
// An image in memory: 8 bits per channel, RGBA, rows top to bottom. Code-drawn art paints into
// it pixel by pixel; PNG files load into it and are written from it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Gradient;

class Image {
public:
    Image() = default;
    // A w by h image, every pixel transparent black; a size of 0 or less gives an empty image.
    Image(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    bool is_empty() const { return _width <= 0 || _height <= 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

    // Pixels outside the image read as transparent black and ignore writes.
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, const Color& colour);  // components clamped to [0, 1], rounded to 8 bits
    // The raw 8-bit channels of a pixel, in the order r, g, b, a.
    uint32_t get_rgba8(int x, int y) const;  // 0xRRGGBBAA
    void set_rgba8(int x, int y, uint32_t rgba);

    void fill(const Color& colour);
    // Copies `src` with its top-left corner at (x, y), replacing pixels (no blending); parts
    // outside this image are dropped.
    void blit(const Image& src, int x, int y);
    // Lays `src` over this image at (x, y), blending by the source's alpha.
    void blend(const Image& src, int x, int y);

    // A copy of the w by h rectangle at (x, y); parts outside this image come out transparent.
    Image cropped(int x, int y, int w, int h) const;
    // Every pixel repeated `factor` times across and down (pixel art enlarged without blur).
    Image enlarged(int factor) const;
    // A size by size image of `gradient` sampled by distance from the centre: offset 0 at the
    // centre, 1 at the middle of an edge (and beyond, towards the corners).
    static Image radial_gradient(int size, const Gradient& gradient);

    const std::vector<uint8_t>& data() const { return _pixels; }
    uint8_t* mutable_data() { return _pixels.data(); }

    // PNG through stb. `load` answers nothing for a missing or unreadable file.
    static std::optional<Image> load(const std::string& path);
    // Writes a PNG (no timestamps or other varying chunks: the same pixels give the same bytes).
    bool save_png(const std::string& path) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

}  // namespace engine
