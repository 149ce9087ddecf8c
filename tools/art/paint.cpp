/*
 * Builds shapes as pixel masks, supplies seeded noise, and paints both onto an image. A shape
 * method of Sketch returns a fresh frame-sized Mask; masks are joined or cut with the set
 * operators and then handed to a painting method, which walks the mask's box and writes through
 * px. Some passes read the image's alpha back through opaque(), so their result depends on what
 * was painted before them. The last two functions rework a whole picture in place.
 */
#include "tools/art/paint.hpp"

#include <algorithm>
#include <cmath>

namespace art {

bool Mask::empty() const {
    return std::none_of(_bits.begin(), _bits.end(), [](uint8_t b) { return b != 0; });
}
Mask& Mask::operator|=(const Mask& o) {
    // Bits pair up by flat index, so both masks need the same width for their pixels to line up;
    // the length test only keeps the loop inside both buffers.
    for (size_t i = 0; i < _bits.size() && i < o._bits.size(); ++i) _bits[i] |= o._bits[i];
    // A mask with nothing set has the inverted box (w, h, 0, 0), so merging a same-sized empty
    // mask leaves this box unchanged.
    _x0 = std::min(_x0, o._x0), _y0 = std::min(_y0, o._y0), _x1 = std::max(_x1, std::min(o._x1, _w)),
    _y1 = std::max(_y1, std::min(o._y1, _h));
    return *this;
}
Mask& Mask::operator-=(const Mask& o) {
    // The box is not shrunk here or in &=; it still encloses what remains, and painters test each
    // bit anyway.
    for (size_t i = 0; i < _bits.size() && i < o._bits.size(); ++i) _bits[i] &= uint8_t(!o._bits[i]);
    return *this;
}
Mask& Mask::operator&=(const Mask& o) {
    for (size_t i = 0; i < _bits.size() && i < o._bits.size(); ++i) _bits[i] &= o._bits[i];
    return *this;
}
Mask Mask::shifted(int dx, int dy) const {
    Mask m(_w, _h);
    // Pixels pushed past the frame are dropped by set(), so shifting by 3 and back by -3 can lose
    // columns.
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x)
            if (at(x, y)) m.set(x + dx, y + dy);
    return m;
}
Mask Mask::mirrored() const {
    Mask m(_w, _h);
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x)
            if (at(x, y)) m.set(_w - 1 - x, y);
    return m;
}

uint32_t Rng::next() {
    // The state advances before it is mixed, so a seed of 0 works; each draw moves the sequence
    // on, and adding a call changes all later results.
    uint64_t z = (_s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 32);
}
// 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never rounds up to
// 1.
float Rng::unit() { return float(next() >> 8) / float(1u << 24); }
float Rng::range(float lo, float hi) { return lo + (hi - lo) * unit(); }
// Needs hi >= lo. For irange(2, 5) the remainder by 4 is 0 to 3, giving 2 to 5.
int Rng::irange(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }

float bayer(int x, int y) {
    static const int M[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (float(M[y & 3][x & 3]) + 0.5f) / 16.0f;
}

Color dither(const std::vector<Color>& ramp, float t, int x, int y) {
    // The ramp needs at least two colours. With three and t = 0.75, t scales to 1.5: index 1,
    // fraction 0.5, so half of each 4 by 4 tile takes ramp[2] and half ramp[1].
    t = std::clamp(t, 0.0f, 1.0f) * float(ramp.size() - 1);
    // Capping the index keeps i + 1 valid at t = 1, where the fraction becomes 1 and beats every
    // threshold, giving the last colour.
    int i = std::min(int(t), int(ramp.size()) - 2);
    float f = t - float(i);
    return f > bayer(x, y) ? ramp[size_t(i + 1)] : ramp[size_t(i)];
}

float hash01(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0x1000000);
}

float value_noise(float x, float y, int period, uint32_t seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // Only x wraps: with period 8, the cell starting at column 7 blends into column 0, so the
    // strip tiles sideways.
    auto at = [&](int ix, int iy) { return hash01(engine::posmod(ix, period), iy, seed); };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = engine::lerp(at(x0, y0), at(x0 + 1, y0), sx);
    float b = engine::lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return engine::lerp(a, b, sy);
}

Mask Sketch::capsule(V a, V b, float ra, float rb) const {
    Mask m = none();
    V ab = b - a;
    float len2 = ab.length_squared();
    int x0 = int(std::floor(std::min(a.x - ra, b.x - rb))) - 1, x1 = int(std::ceil(std::max(a.x + ra, b.x + rb))) + 1;
    int y0 = int(std::floor(std::min(a.y - ra, b.y - rb))) - 1, y1 = int(std::ceil(std::max(a.y + ra, b.y + rb))) + 1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            V p{x + 0.5f, y + 0.5f};
            // Nearest point on the segment, clamped to its ends to round the caps. When a equals b
            // the length is zero, and t = 0 gives a circle of radius ra without dividing.
            float t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
            V q = a + ab * t;
            float r = engine::lerp(ra, rb, t);
            if ((p - q).length_squared() <= r * r) m.set(x, y);
        }
    }
    return m;
}

Mask Sketch::poly(const std::vector<V>& pts) const {
    Mask m = none();
    if (pts.size() < 3) return m;
    // Only the points' bounding box can be inside.
    float lo_x = pts[0].x, hi_x = pts[0].x, lo_y = pts[0].y, hi_y = pts[0].y;
    for (const V& p : pts)
        lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x), lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
    const int x0 = std::max(0, int(std::floor(lo_x)) - 1), x1 = std::min(w(), int(std::ceil(hi_x)) + 1);
    const int y0 = std::max(0, int(std::floor(lo_y)) - 1), y1 = std::min(h(), int(std::ceil(hi_y)) + 1);
    for (int y = y0; y < y1; ++y) {
        float py = y + 0.5f;
        for (int x = x0; x < x1; ++x) {
            float px = x + 0.5f;
            bool in = false;
            // Starting j at the last point closes the outline, so callers need not repeat the
            // first point.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const V& a = pts[i];
                const V& b = pts[j];
                // Even-odd test: each edge crossed to the right of the centre flips the result, so
                // doubly covered areas become holes. The first comparison also skips horizontal
                // edges, which would divide by zero.
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
            }
            if (in) m.set(x, y);
        }
    }
    return m;
}

Mask Sketch::ellipse(V c, float rx, float ry) const {
    Mask m = none();
    for (int y = int(c.y - ry) - 1; y <= int(c.y + ry) + 1; ++y) {
        for (int x = int(c.x - rx) - 1; x <= int(c.x + rx) + 1; ++x) {
            float dx = (x + 0.5f - c.x) / rx, dy = (y + 0.5f - c.y) / ry;
            if (dx * dx + dy * dy <= 1.0f) m.set(x, y);
        }
    }
    return m;
}

Mask Sketch::box(float x, float y, float bw, float bh) const {
    Mask m = none();
    // The left and top edges are inclusive, the right and bottom exclusive, so boxes sharing an
    // edge never overlap. With x = 1.5 and bw = 2, columns 1 and 2 are covered.
    for (int j = int(std::floor(y)); j < int(std::ceil(y + bh)); ++j)
        for (int i = int(std::floor(x)); i < int(std::ceil(x + bw)); ++i)
            if (i + 0.5f >= x && i + 0.5f < x + bw && j + 0.5f >= y && j + 0.5f < y + bh) m.set(i, j);
    return m;
}

Mask Sketch::opaque() const {
    Mask m = none();
    for (int y = 0; y < h(); ++y)
        for (int x = 0; x < w(); ++x)
            if (_img.get_rgba8(x, y) & 0xFF) m.set(x, y);
    return m;
}

void Sketch::fill(const Mask& m, const Color& c) {
    for (int y = m.y0(); y < m.y1(); ++y)
        for (int x = m.x0(); x < m.x1(); ++x)
            if (m.at(x, y)) px(x, y, c);
}

void Sketch::pxa(int x, int y, const Color& c, float alpha) { px(x, y, c.with_alpha(alpha)); }

void Sketch::fill_alpha(const Mask& m, const Color& c, float alpha) { fill(m, c.with_alpha(alpha)); }

void Sketch::shade(const Mask& m, const Ramp& r, int deep_from) {
    for (int y = m.y0(); y < m.y1(); ++y) {
        for (int x = m.x0(); x < m.x1(); ++x) {
            if (!m.at(x, y)) continue;
            // Pixels outside the frame read as unset, so a shape cut by the frame still gets a
            // rim. Pixels both lit and shadowed, as in one-pixel lines, keep the base colour.
            bool lit = !m.at(x - 1, y) || !m.at(x, y - 1);
            bool shadowed = !m.at(x + 1, y) || !m.at(x, y + 1);
            Color c = r.base;
            if (lit && !shadowed) {
                c = r.light;
            } else if (shadowed && !lit) {
                // The shadowed rim of a thick part sinks one shade deeper.
                int thickness = 0;
                while (thickness < deep_from && m.at(x - thickness, y)) ++thickness;
                // Thickness is the run leftwards along this row, counting this pixel. With
                // deep_from 5 and a row starting at column 0, a bottom-edge pixel in column 3
                // takes dark and one in column 4 deep.
                c = thickness >= deep_from ? r.deep : r.dark;
            }
            px(x, y, c);
        }
    }
}

void Sketch::seam(const Mask& m, const Color& c) {
    Mask painted = opaque();
    std::vector<std::pair<int, int>> rim;
    for (int y = m.y0(); y < m.y1(); ++y) {
        for (int x = m.x0(); x < m.x1(); ++x) {
            if (!m.at(x, y)) continue;
            const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& dd : d) {
                int nx = x + dd[0], ny = y + dd[1];
                // The colour lands on the mask's own pixels, so whatever lies behind must already
                // be painted; edges against transparency are left alone.
                if (!m.at(nx, ny) && painted.at(nx, ny)) {
                    rim.push_back({x, y});
                    break;
                }
            }
        }
    }
    for (auto [x, y] : rim) px(x, y, c);
}

void Sketch::outline(const Color& c) {
    // The snapshot keeps fresh outline pixels from counting as painted, which would spread the
    // colour right and down. A second call adds another ring.
    Mask painted = opaque();
    for (int y = 0; y < h(); ++y) {
        for (int x = 0; x < w(); ++x) {
            if (painted.at(x, y)) continue;
            if (painted.at(x - 1, y) || painted.at(x + 1, y) || painted.at(x, y - 1) || painted.at(x, y + 1))
                px(x, y, c);
        }
    }
}

V rot(V v, float a) { return v.rotated(a); }
V limb_end(V from, float angle, float len) { return from + V{std::sin(angle), std::cos(angle)} * len; }

void settle(Image& image, int bottom) {
    int lowest = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.get_rgba8(x, y) & 0xFF) lowest = y;
    // A fully transparent picture has no lowest row and stays as it is.
    if (lowest < 0 || lowest == bottom) return;
    Image moved(image.width(), image.height());
    moved.blit(image, 0, bottom - lowest);
    image = moved;
}

void recolour(Image& image, std::initializer_list<Swap> swaps) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            uint32_t v = image.get_rgba8(x, y);
            if ((v & 0xFF) == 0) continue;
            Color c = image.get_pixel(x, y);
            for (const Swap& s : swaps) {
                // Colours are compared as 8-bit channels, the precision of the stored pixels, so
                // float rounding cannot spoil a match.
                if (Color::to8(c.r) == Color::to8(s.from.r) && Color::to8(c.g) == Color::to8(s.from.g) &&
                    Color::to8(c.b) == Color::to8(s.from.b)) {
                    image.set_pixel(x, y, s.to.with_alpha(c.a));
                    // Stopping at the first match swaps each pixel once, so a pair A to B and B to
                    // A exchanges the colours.
                    break;
                }
            }
        }
    }
}

}  // namespace art
