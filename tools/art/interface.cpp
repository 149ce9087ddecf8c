// The interface's pictures: the intro's plates and strips, the title's wall, the two wordmarks,
// the publisher's and the public-domain marks, the warden's card and the campaign map's plate.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/build_paths.hpp"
#include "engine/text/font.hpp"
#include "engine/text/text_shaper.hpp"
#include "src/ui/lib/pixel_font.hpp"
#include "tools/art/art_paths.hpp"
#include "tools/art/figure.hpp"
#include "tools/art/heroes.hpp"
#include "tools/art/registry.hpp"
#include "tools/art/robed.hpp"
#include "tools/art/world.hpp"

namespace art {

namespace {

using I = UiInk;
constexpr float PI = engine::PI;
constexpr Color CLEAR{0, 0, 0, 0};

// A line of text in one of the packaged faces as a mask of whole pixels: shaped by the engine
// (Persian letters join and run right to left), each glyph rasterised without smoothing.
// `tracking` px go between glyphs (0 for a joined script). Cropped to its ink.
Mask lettering(std::string_view text, const char* face, int pixel_size, int tracking) {
    const std::string path = std::string(engine::build_paths::source_dir()) + "/assets/fonts/" + face;
    auto font = engine::Font::load(path);
    if (!font) return Mask(0, 0);
    auto layout = engine::TextShaper::layout_uncached(text, **font, pixel_size);
    if (!layout || layout->lines.empty()) return Mask(0, 0);
    const engine::ShapedLine& line = layout->lines.front();
    const int pad = 4;
    const int w = line.width + tracking * int(line.glyphs.size()) + pad * 2;
    const int h = line.ascent + line.descent + pad * 2;
    Mask m(w, h);
    for (size_t k = 0; k < line.glyphs.size(); ++k) {
        const engine::ShapedGlyph& g = line.glyphs[k];
        engine::GlyphBitmap b = layout->fonts[g.font]->rasterize(g.glyph, pixel_size);
        const int x0 = pad + g.x + int(k) * tracking + b.left, y0 = pad + line.ascent + g.y - b.top;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (b.alpha[size_t(y * b.width + x)] >= 128) m.set(x0 + x, y0 + y);
    }
    // Pixel cleaning: pinholes filled, lone pixels and one-pixel spurs taken off.
    Mask clean = m;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int n = int(m.at(x - 1, y)) + int(m.at(x + 1, y)) + int(m.at(x, y - 1)) + int(m.at(x, y + 1));
            if (!m.at(x, y) && n == 4) clean.set(x, y);
            if (m.at(x, y) && n <= 1) clean.set(x, y, false);
        }
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (clean.at(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) return Mask(0, 0);
    Mask out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (clean.at(x, y)) out.set(x - x0, y - y0);
    return out;
}

// The largest lettering of the text that fits w by h.
Mask fitted(std::string_view text, const char* face, int w, int h, int tracking) {
    for (int size = h * 2; size > 6; --size) {
        Mask m = lettering(text, face, size, tracking);
        if (m.w() <= w && m.h() <= h) return m;
    }
    return Mask(0, 0);
}

// Lettering placed into a frame at (x, y).
Mask placed(const Mask& letters, int fw, int fh, int x, int y) {
    Mask m(fw, fh);
    for (int j = 0; j < letters.h(); ++j)
        for (int i = 0; i < letters.w(); ++i)
            if (letters.at(i, j)) m.set(x + i, y + j);
    return m;
}

// Gilded letters: a top-lit gold ramp, a bright upper rim, a dark lower rim, a drop shadow
// and a two-colour outline.
void gild(Sketch& s, const Mask& letters) {
    int top = s.h(), bottom = -1;
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x)
            if (letters.at(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    if (bottom < 0) return;
    Mask shadow = letters.shifted(1, 2) - letters;
    s.fill(shadow, I::OXBLOOD);
    const std::vector<Color> ramp = {I::GOLD_LIGHT, I::GOLD, I::GOLD, I::SAFFRON};
    for (int y = top; y <= bottom; ++y) {
        float t = float(y - top) / float(std::max(1, bottom - top));
        for (int x = 0; x < s.w(); ++x) {
            if (!letters.at(x, y)) continue;
            Color c = dither(ramp, t, x, y);
            if (!letters.at(x, y - 1) || (!letters.at(x - 1, y) && t < 0.5f))
                c = I::GOLD_LIGHT;
            else if (!letters.at(x, y + 1) || !letters.at(x + 1, y))
                c = t > 0.5f ? I::LEATHER : I::SAFFRON;
            s.px(x, y, c);
        }
    }
    s.outline(I::OXBLOOD);
    s.outline(I::INK);
}

// A gold rule with a lozenge at its inner end, from x0 to x1 on row y (the wordmarks' flourish).
void flourish(Sketch& s, int x0, int x1, int y) {
    const int dir = x1 > x0 ? 1 : -1;
    for (int x = x0; x != x1; x += dir) {
        s.px(x, y, I::GOLD);
        s.px(x, y + 1, I::SAFFRON);
    }
    Mask lozenge = s.poly({V{float(x1), float(y) - 3.0f}, V{float(x1) + 4.0f * dir, float(y) + 1.0f},
                           V{float(x1), float(y) + 5.0f}, V{float(x1) - 4.0f * dir, float(y) + 1.0f}});
    s.shade(lozenge, ramps::GOLDWORK, 9);
    s.px(x0, y, I::GOLD_LIGHT);
}

void wordmark(Image& f, bool persian) {
    Sketch s(f);
    const int margin = 3;  // outline and shadow
    Mask letters = persian ? fitted("\u062C\u0627\u0648\u062F\u0627\u0646\u0627\u0646", "Vazirmatn-Medium.ttf",
                                    f.width() - 120, f.height() - margin * 2, 0)
                           : fitted("IMMORTALS", "Vazirmatn-Medium.ttf", f.width() - 100, f.height() - margin * 2, 5);
    const int x = (f.width() - letters.w()) / 2, y = (f.height() - margin - letters.h()) / 2;
    Mask m = placed(letters, f.width(), f.height(), x, y);
    // Thicken the stems by one column, so the gold reads at one pixel per canvas pixel.
    m |= m.shifted(1, 0);
    gild(s, m);
    const int mid = y + letters.h() / 2;
    flourish(s, 3, x - 12, mid);
    flourish(s, f.width() - 4, x + letters.w() + 12, mid);
    s.outline(I::INK);
}

// The publisher's seal: a flame in a gold ring, 14 px.
void seal(Sketch& s, V c) {
    s.fill(s.ellipse(c, 7.0f, 7.0f), I::INK);
    Mask ring = s.ellipse(c, 7.0f, 7.0f) - s.ellipse(c, 5.6f, 5.6f);
    s.shade(ring, ramps::GOLDWORK, 9);
    Mask flame =
        s.poly({c + V{-2.6f, 3.0f}, c + V{-2.4f, 0.0f}, c + V{0.2f, -4.4f}, c + V{2.6f, -0.4f}, c + V{2.4f, 3.0f}});
    s.fill(flame, I::SAFFRON);
    s.fill(s.poly({c + V{-1.2f, 3.0f}, c + V{0.2f, -1.8f}, c + V{1.4f, 3.0f}}), I::GOLD_LIGHT);
    s.fill(s.box(c.x - 3.0f, c.y + 3.0f, 6.0f, 1.0f), I::GOLD);
}

// The publisher, which is everyone: the seal and the word, in the pixel letters or in Persian.
void pub_mark(Image& f, bool persian) {
    Sketch s(f);
    const V c{8.5f, f.height() * 0.5f};
    if (persian) {
        // Right to left: the word first on the left, the seal at the right.
        Mask word = fitted("\u0647\u0645\u06AF\u0627\u0646", "Vazirmatn-Medium.ttf", f.width() - 22, f.height() - 2, 0);
        Mask m = placed(word, f.width(), f.height(), 1, (f.height() - word.h()) / 2);
        s.fill(m, I::GOLD_LIGHT);
        s.outline(I::INK);
        seal(s, {float(f.width()) - 8.5f, c.y});
    } else {
        seal(s, c);
        const engine::Vector2i size = PixelFont::measure("EVERYONE");
        PixelFont::paint(f, "EVERYONE", 19, (f.height() - size.y) / 2, I::GOLD_LIGHT);
        s.outline(I::INK);
    }
}

// The public-domain mark: a gold coin ringed in ink with "PD" struck into it.
void pub_domain(Image& f, int) {
    Sketch s(f);
    const float c = f.width() * 0.5f;
    Mask coin = s.ellipse({c, c}, c - 1.0f, c - 1.0f);
    s.shade(coin, ramps::GOLDWORK, 9);
    Mask inner = s.ellipse({c, c}, c - 3.5f, c - 3.5f);
    s.fill(inner, I::INK);
    const engine::Vector2i t = PixelFont::measure("PD");
    PixelFont::paint(f, "PD", int(std::round(c - t.x * 0.5f)), int(std::round(c - t.y * 0.5f)), I::GOLD_LIGHT);
    for (int k = 0; k < 12; ++k) {  // the milled edge
        float a = 2.0f * PI * float(k) / 12.0f;
        s.px(int(c + std::cos(a) * (c - 2.0f)), int(c + std::sin(a) * (c - 2.0f)), I::SAFFRON);
    }
    s.outline(I::INK);
}

void card_warden(Image& f, int) {
    Sketch s(f);
    // Ground: the shrine's dark with a violet haze rising behind the head.
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            float d = V{x - f.width() * 0.5f, y - 20.0f}.length() / 40.0f;
            s.px(x, y, dither({I::VIOLET, I::ASH_DEEP, I::VOID, I::VOID}, d, x, y));
        }
    Image body(f.width(), 110);
    Sketch b(body);
    RobedLook l;
    l.robe = ramps::ROBE_DARK;
    l.hood = ramps::VIOLET;
    l.stole = ramps::GOLDWORK;
    l.hat = Hat::MITRE;
    l.scale = 2.4f;
    l.width = 11.0f;
    RobedPose p;
    p.head = {f.width() * 0.5f - 2.0f, 40.0f};
    p.hem = 108.0f;
    p.upper = {0.5f, 1.5f};
    p.fore = {0.9f, 2.5f};
    p.fire = {0.0f, 0.0f};
    draw_robed(b, l, p);
    f.blend(body, 0, 0);
    // The mitre's violet band and green seal, and the mask's eyes burning green.
    auto gilt = [&](int x, int y) {
        const uint32_t v = f.get_rgba8(x, y) >> 8;
        for (const Color& c : {I::GOLD, I::GOLD_LIGHT, I::SAFFRON})
            if (v == (uint32_t(Color::to8(c.r)) << 16 | uint32_t(Color::to8(c.g)) << 8 | uint32_t(Color::to8(c.b))))
                return true;
        return false;
    };
    for (int y = 2; y < int(p.head.y) - 8; ++y) {
        int x0 = f.width(), x1 = -1;
        for (int x = 0; x < f.width(); ++x)
            if (gilt(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x);
        if (x1 - x0 < 5) continue;
        const int mid = (x0 + x1) / 2;
        s.px(mid, y, I::VIOLET);
        s.px(mid + 1, y, I::OXBLOOD);
        s.px(x1, y, I::SAFFRON);
        if (y % 6 == 0) s.px(x0 + 1, y, I::GOLD_LIGHT);
    }
    const V seal_at{p.head.x + 1.0f, p.head.y - 20.0f};
    s.fill(s.ellipse(seal_at, 2.0f, 2.0f), I::GREEN);
    s.px(int(seal_at.x) - 1, int(seal_at.y) - 1, I::BONE);
    for (int dx : {0, 1}) {
        s.px(int(p.head.x) + dx, int(p.head.y) - 2, I::GREEN);
        s.px(int(p.head.x) + 4 + dx, int(p.head.y) - 2, I::GREEN);
        s.px(int(p.head.x) + dx, int(p.head.y) - 3, I::INK);
        s.px(int(p.head.x) + 4 + dx, int(p.head.y) - 3, I::INK);
    }
    for (int dx = 1; dx <= 4; ++dx) s.px(int(p.head.x) + dx, int(p.head.y) + 4, I::ASH);
    // The orb of green fire above the right shoulder.
    V orb{f.width() - 10.0f, 14.0f};
    s.shade(s.capsule(orb + V{0, 4}, V{orb.x + 1.0f, float(f.height())}, 1.4f), ramps::LEATHER, 9);
    Mask o = s.ellipse(orb, 4.5f, 4.5f);
    s.fill(o, I::GREEN);
    s.fill(s.ellipse(orb + V{-1.2f, -1.2f}, 1.8f, 1.8f), I::BONE);
    s.seam(o, I::TURQUOISE);
    UiInk::frame(f, 0, 0, f.width(), f.height(), I::GOLD);
    UiInk::frame(f, 1, 1, f.width() - 2, f.height() - 2, I::INK);
}

// The plateau from Ecbatana to Sistan at twice the map's world size: the same notched land and
// waters as the map's own drawn plate, with the Zagros, the two deserts, the Hamun, rivers and
// a compass. A world point (px, py) of the map lies at pixel (2 px, 2 py).
void campaign_map_plate(Image& f, int) {
    Sketch s(f);
    const int W = f.width(), H = f.height();
    const int lx = 28, ly = 20, lw = W - 56, lh = H - 40;
    // The sea around the land.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Color c = I::ENV_PREDAWN;
            if (engine::posmod(y + int(3.0f * std::sin(float(x) * 0.05f)), 9) == 0 && bayer(x, y) < 0.5f)
                c = I::LAPIS_DEEP;
            s.px(x, y, c);
        }
    // The land, its corners cut as the drawn plate cuts them.
    const int cut = std::min(lw, lh) / 6;
    auto in_land = [&](int x, int y) {
        if (x < lx || y < ly || x >= lx + lw || y >= ly + lh) return false;
        const int i = std::min(x - lx, lx + lw - 1 - x), j = std::min(y - ly, ly + lh - 1 - y);
        return i + j >= cut;
    };
    const std::vector<Color> earth = {I::ENV_DAWN, I::MUDBRICK, I::MUDBRICK, I::LEATHER};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!in_land(x, y)) {
                if (x >= lx && y >= ly && x < lx + lw && y < ly + lh) s.px(x, y, CLEAR);
                continue;
            }
            const float n = value_noise(float(x) / 38.0f, float(y) / 30.0f, 64, 12) * 0.7f +
                value_noise(float(x) / 9.0f, float(y) / 9.0f, 128, 13) * 0.3f;
            s.px(x, y, dither(earth, 0.25f + 0.5f * n, x, y));
        }
    auto world = [](float x, float y) { return V{x * 2.0f, y * 2.0f}; };
    // The deserts: the Kavir's salt in the north, the Lut's dunes in the east.
    Rng g(5150);
    for (int k = 0; k < 140; ++k) {
        V c = world(g.range(180.0f, 290.0f), g.range(30.0f, 66.0f));
        if (in_land(int(c.x), int(c.y))) s.fill(s.ellipse(c, g.range(2.0f, 4.0f), 1.0f), I::ENV_DAWN);
    }
    for (int k = 0; k < 60; ++k) {
        V c = world(g.range(305.0f, 350.0f), g.range(80.0f, 150.0f));
        for (int d = -2; d <= 2; ++d) s.px(int(c.x) + d, int(c.y) + (d * d) / 2, d < 0 ? I::ENV_DAWN : I::SAFFRON);
    }
    // The Zagros: ridges in a band from the north-west down to the gulf.
    for (int k = 0; k < 46; ++k) {
        const float t = float(k) / 45.0f;
        V c = world(40.0f + 150.0f * t + g.range(-10.0f, 10.0f), 62.0f + 110.0f * t + g.range(-12.0f, 12.0f) + 26.0f);
        const float h = g.range(7.0f, 13.0f), w = h * 1.3f;
        Mask peak = s.poly({c + V{-w, 0.0f}, c + V{-w * 0.1f, -h}, c + V{w, 0.0f}});
        if (!in_land(int(c.x), int(c.y))) continue;
        s.fill(peak, I::LEATHER);
        Mask lit = s.poly({c + V{-w, 0.0f}, c + V{-w * 0.1f, -h}, c + V{-w * 0.1f, 0.0f}});
        s.fill(lit, I::ENV_DAWN);
        s.px(int(c.x - w * 0.1f), int(c.y - h), I::BONE);
    }
    // Waters: the Caspian's shore at the top and the gulf at the bottom, as on the drawn plate,
    // the Hamun by Zaranj, and two rivers.
    auto part = [](int length, double share) { return int(double(length) * share); };
    s.fill(s.box(float(lx + part(lw, 0.55)), float(ly), float(part(lw, 0.18)), 10.0f), I::LAPIS_DEEP);
    s.fill(s.box(float(lx + part(lw, 0.57)), float(ly), float(part(lw, 0.14)), 6.0f), I::LAPIS);
    s.fill(s.box(float(lx + part(lw, 0.35)), float(ly + lh - 12), float(part(lw, 0.5)), 12.0f), I::LAPIS_DEEP);
    s.fill(s.box(float(lx + part(lw, 0.37)), float(ly + lh - 10), float(part(lw, 0.46)), 6.0f), I::LAPIS);
    Mask hamun = s.ellipse(world(376.0f, 96.0f), 12.0f, 18.0f) | s.ellipse(world(380.0f, 108.0f), 9.0f, 10.0f);
    s.fill(hamun, I::LAPIS);
    s.seam(hamun, I::LAPIS_DEEP);
    auto river = [&](std::initializer_list<V> points) {
        V prev = *points.begin();
        for (V p : points) {
            UiInk::line(f, prev, p, I::LAPIS, 2);
            prev = p;
        }
    };
    river({world(405.0f, 140.0f), world(395.0f, 125.0f), world(384.0f, 112.0f)});
    river({world(118.0f, 92.0f), world(126.0f, 120.0f), world(140.0f, 150.0f), world(150.0f, 178.0f),
           world(156.0f, 194.0f)});
    // A compass in the south-west.
    const V rose = world(48.0f, 168.0f);
    for (int k = 0; k < 8; ++k) {
        const float a = PI * 0.25f * float(k);
        const float len = k % 2 == 0 ? 14.0f : 8.0f;
        V tip = rose + V{std::sin(a), -std::cos(a)} * len;
        V side = V{std::cos(a), std::sin(a)} * 2.5f;
        s.fill(s.poly({rose + side, tip, rose - side}), k == 0 ? I::GOLD_LIGHT : (k % 2 == 0 ? I::GOLD : I::SAFFRON));
    }
    s.fill(s.ellipse(rose, 2.5f, 2.5f), I::LEATHER);
    // The land's frame, a double line as on an old chart.
    for (int x = lx; x < lx + lw; ++x)
        for (int y : {ly, ly + lh - 1})
            if (in_land(x, y)) s.px(x, y, I::LEATHER);
    for (int y = ly; y < ly + lh; ++y)
        for (int x : {lx, lx + lw - 1})
            if (in_land(x, y)) s.px(x, y, I::LEATHER);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int i = std::min(x - lx, lx + lw - 1 - x), j = std::min(y - ly, ly + lh - 1 - y);
            if (i >= 0 && j >= 0 && i + j == cut) s.px(x, y, I::LEATHER);
            if (in_land(x, y) && (i == 3 || j == 3) && i >= 3 && j >= 3 && i + j >= cut + 3) s.px(x, y, I::OXBLOOD);
        }
}

}  // namespace

void register_interface(Registry& r) {
    r.add("assets/ui/wordmark.png", [](Image& f, int) { wordmark(f, false); });
    r.add("assets/ui/wordmark_fa.png", [](Image& f, int) { wordmark(f, true); });
    r.add("assets/ui/pub_mark.png", [](Image& f, int) { pub_mark(f, false); });
    r.add("assets/ui/pub_mark_fa.png", [](Image& f, int) { pub_mark(f, true); });
    r.add("assets/ui/pub_domain.png", pub_domain);
    r.add("assets/ui/card_warden.png", card_warden);
    r.add("assets/ui/campaign_map_plate.png", campaign_map_plate);
}

}  // namespace art
