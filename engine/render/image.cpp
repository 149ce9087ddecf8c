/*
 * Stores pixels as four bytes each in one row-by-row array, and builds painting, copying, scaling
 * and PNG input and output on it. Most pixel work goes through get_rgba8 and set_rgba8, whose
 * bounds check does the clipping for fills, blits and crops. enlarged and load write the array
 * directly, so they rely on its size matching width and height.
 */
#include "engine/render/image.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstring>

#include "engine/render/gradient.hpp"

namespace engine {

Image::Image(int width, int height) {
    if (width <= 0 || height <= 0) return;
    _width = width;
    _height = height;
    // Widened before multiplying, so a large image does not overflow int.
    _pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

Color Image::get_pixel(int x, int y) const {
    uint32_t v = get_rgba8(x, y);
    return Color::rgba8(int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

void Image::set_pixel(int x, int y, const Color& c) {
    set_rgba8(x, y,
              uint32_t(Color::to8(c.r)) << 24 | uint32_t(Color::to8(c.g)) << 16 | uint32_t(Color::to8(c.b)) << 8 |
                  uint32_t(Color::to8(c.a)));
}

uint32_t Image::get_rgba8(int x, int y) const {
    if (!contains(x, y)) return 0;
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void Image::set_rgba8(int x, int y, uint32_t v) {
    if (!contains(x, y)) return;
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

void Image::fill(const Color& colour) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) set_pixel(x, y, colour);
}

void Image::blit(const Image& src, int x, int y) {
    for (int j = 0; j < src.height(); ++j)
        for (int i = 0; i < src.width(); ++i) set_rgba8(x + i, y + j, src.get_rgba8(i, j));
}

void Image::blend(const Image& src, int x, int y) {
    for (int j = 0; j < src.height(); ++j) {
        for (int i = 0; i < src.width(); ++i) {
            uint32_t s = src.get_rgba8(i, j);
            int sa = int(s & 0xFF);
            // The target is tested here as well as in set_rgba8, which spares the blending work
            // for pixels that would be dropped.
            if (sa == 0 || !contains(x + i, y + j)) continue;
            if (sa == 255) {
                set_rgba8(x + i, y + j, s);
                continue;
            }
            uint32_t d = get_rgba8(x + i, y + j);
            int da = int(d & 0xFF);
            // "Over" in 8-bit integers, so blending is exact and repeatable.
            int oa = sa + da * (255 - sa) / 255;
            // Channels are stored unmultiplied, so the weighted sum is divided by the resulting
            // alpha. Source 255 at alpha 128 over an opaque 0: oa = 128 + 127 = 255, and the
            // channel becomes 255 * 128 / 255 = 128. Over a fully transparent pixel the source
            // colour comes through unchanged.
            auto ch = [&](int shift) {
                int sc = int((s >> shift) & 0xFF), dc = int((d >> shift) & 0xFF);
                return oa == 0 ? 0 : (sc * sa + dc * da * (255 - sa) / 255) / oa;
            };
            set_rgba8(x + i, y + j,
                      uint32_t(ch(24)) << 24 | uint32_t(ch(16)) << 16 | uint32_t(ch(8)) << 8 | uint32_t(oa));
        }
    }
}

Image Image::cropped(int x, int y, int w, int h) const {
    Image out(w, h);
    // Loops over the size of `out`, not w and h: a size of 0 or less has made it empty, and
    // nothing is copied.
    for (int j = 0; j < out._height; ++j)
        for (int i = 0; i < out._width; ++i) out.set_rgba8(i, j, get_rgba8(x + i, y + j));
    return out;
}

Image Image::enlarged(int factor) const {
    if (factor <= 1) return *this;
    Image out(_width * factor, _height * factor);
    for (int y = 0; y < out._height; ++y) {
        const uint8_t* src_row = &_pixels[static_cast<size_t>(y / factor) * _width * 4];
        uint8_t* dst = &out._pixels[static_cast<size_t>(y) * out._width * 4];
        // Integer division picks the source column: with factor 3, columns 0 to 2 read column 0
        // and columns 3 to 5 read column 1.
        for (int x = 0; x < out._width; ++x) std::memcpy(dst + x * 4, src_row + (x / factor) * 4, 4);
    }
    return out;
}

Image Image::radial_gradient(int size, const Gradient& gradient) {
    Image out(size, size);
    float half = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres, so the image is symmetric about its middle.
            float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            // With size 4, the corner pixel has dx = dy = -0.75, a distance of about 1.06, so it
            // takes the last stop's colour if the stops end at 1.
            out.set_pixel(x, y, gradient.sample(std::sqrt(dx * dx + dy * dy)));
        }
    return out;
}

std::optional<Image> Image::load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds; n receives the file's own
    // channel count and is not used.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) return std::nullopt;
    Image image(w, h);
    // The pixels are copied because stb owns its buffer, which has to go back through
    // stbi_image_free.
    std::copy(pixels, pixels + static_cast<size_t>(w) * h * 4, image._pixels.begin());
    stbi_image_free(pixels);
    return image;
}

bool Image::save_png(const std::string& path) const {
    if (is_empty()) return false;
    return stbi_write_png(path.c_str(), _width, _height, 4, _pixels.data(), _width * 4) != 0;
}

}  // namespace engine
