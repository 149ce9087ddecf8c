#pragma once
// Drawing kit of the art tool: masks of shapes in a frame, painted with a ramp of palette
// shades lit from the upper left, then outlined. Every colour comes from UiInk.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"
#include "src/ui/lib/ui_ink.hpp"

namespace art {

using engine::Color;
using engine::Image;
using V = engine::Vector2;

// Two to four shades of one material, darkest first. `deep` may equal `dark`.
struct Ramp {
    Color deep, dark, base, light;
};

// The pixels of a frame that a shape covers (pixel (x, y) is inside when its centre is).
class Mask {
public:
    Mask(int w, int h) : _w(w), _h(h), _x0(w), _y0(h), _bits(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0), 0) {}
    int w() const { return _w; }
    int h() const { return _h; }
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < _w && y < _h && _bits[size_t(y) * _w + x]; }
    void set(int x, int y, bool on = true) {
        if (x < 0 || y < 0 || x >= _w || y >= _h) return;
        _bits[size_t(y) * _w + x] = on;
        if (on) _x0 = std::min(_x0, x), _y0 = std::min(_y0, y), _x1 = std::max(_x1, x + 1), _y1 = std::max(_y1, y + 1);
    }
    // A box holding every pixel ever set (it may be larger than the pixels still set): painting
    // walks only this box.
    int x0() const { return _x0; }
    int y0() const { return _y0; }
    int x1() const { return _x1; }
    int y1() const { return _y1; }
    bool empty() const;
    Mask& operator|=(const Mask& o);
    Mask& operator-=(const Mask& o);
    Mask& operator&=(const Mask& o);
    Mask operator|(const Mask& o) const {
        Mask m = *this;
        m |= o;
        return m;
    }
    Mask operator-(const Mask& o) const {
        Mask m = *this;
        m -= o;
        return m;
    }
    Mask operator&(const Mask& o) const {
        Mask m = *this;
        m &= o;
        return m;
    }
    Mask shifted(int dx, int dy) const;
    Mask mirrored() const;  // left to right

private:
    int _w, _h;
    int _x0 = 0, _y0 = 0, _x1 = 0, _y1 = 0;
    std::vector<uint8_t> _bits;
};

// A small deterministic generator (splitmix64), so every run draws the same pixels.
class Rng {
public:
    explicit Rng(uint64_t seed) : _s(seed) {}
    uint32_t next();
    float unit();                     // [0, 1)
    float range(float lo, float hi);  // [lo, hi)
    int irange(int lo, int hi);       // [lo, hi] inclusive

private:
    uint64_t _s;
};

// The 4 by 4 ordered-dither threshold at a pixel, in (0, 1).
float bayer(int x, int y);
// A colour from a ramp of palette colours at t in [0, 1], dithered between neighbours.
Color dither(const std::vector<Color>& ramp, float t, int x, int y);

// Integer hash noise, and smooth value noise that repeats every `period` along x.
float hash01(int x, int y, uint32_t seed);
float value_noise(float x, float y, int period, uint32_t seed);

// A drawing surface over one image (usually one frame).
class Sketch {
public:
    explicit Sketch(Image& image) : _img(image) {}
    Image& image() { return _img; }
    int w() const { return _img.width(); }
    int h() const { return _img.height(); }

    // Shapes.
    Mask none() const { return Mask(w(), h()); }
    Mask capsule(V a, V b, float ra, float rb) const;  // tapered from radius ra at a to rb at b
    Mask capsule(V a, V b, float r) const { return capsule(a, b, r, r); }
    Mask poly(const std::vector<V>& points) const;
    Mask ellipse(V centre, float rx, float ry) const;
    Mask box(float x, float y, float bw, float bh) const;  // pixels with centres inside
    Mask opaque() const;                                   // every painted pixel

    // Painting.
    void fill(const Mask& m, const Color& c);
    void fill_alpha(const Mask& m, const Color& c, float alpha);
    // Base colour inside, `light` on edges that face the upper left, `dark` on edges that face
    // the lower right, `deep` on the lower-right edge of parts at least `deep_from` px thick.
    void shade(const Mask& m, const Ramp& r, int deep_from = 5);
    // Paints the rim of the mask where it meets pixels already painted (an inner outline that
    // parts a limb from the body behind it).
    void seam(const Mask& m, const Color& c);
    // Every transparent pixel 4-adjacent to an opaque one takes the colour (the outer outline).
    void outline(const Color& c = UiInk::INK);
    void px(int x, int y, const Color& c) { UiInk::put(_img, x, y, c); }
    void pxa(int x, int y, const Color& c, float alpha);
    void line(V a, V b, const Color& c) { UiInk::line(_img, a, b, c, 1); }

private:
    Image& _img;
};

// Rotation of v by an angle, and a point at distance `len` from `from` at an angle measured
// from straight down (positive turns toward +x, the way a figure faces).
V rot(V v, float radians);
V limb_end(V from, float angle_from_down, float len);

// Moves the picture up or down so that its lowest painted row is `bottom` (feet on the ground).
void settle(Image& image, int bottom);

// A copy of the image with every colour swapped by a palette map (colours not in the map stay).
struct Swap {
    Color from, to;
};
void recolour(Image& image, std::initializer_list<Swap> swaps);

}  // namespace art
