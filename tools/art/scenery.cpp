// The landmarks of the campaign's biomes on their parallax bands: the stone halls of Pars, the
// tombs of its kings, the Zagros rock and its oaks, the Median city, the Gulf's red island and
// its boats, the plateau's qanats and fire temples. Everything wraps at PLATE_W, so each shape
// that crosses an edge comes in again at the other.
#include <algorithm>
#include <cmath>

#include "tools/art/art_paths.hpp"
#include "tools/art/figure.hpp"
#include "tools/art/paint.hpp"
#include "tools/art/world.hpp"

namespace art {

namespace {

using I = UiInk;

// Cut limestone in the sun, the mountain rock it came from, and the other materials.
constexpr Ramp STONE{I::ASH_DEEP, I::ASH, I::ASH_LIGHT, I::BONE};
constexpr Ramp CLIFF{I::OXBLOOD, I::LEATHER, I::SKIN_SHADE, I::ENV_DAWN};
constexpr Ramp CARVED{I::LEATHER, I::MUDBRICK, I::ENV_DAWN, I::GOLD_LIGHT};
constexpr Ramp ROCK{I::VOID, I::ASH_DEEP, I::ASH, I::ASH_LIGHT};
constexpr Ramp OAK{I::INK, I::ENV_PREDAWN, I::GREEN, I::TURQUOISE};
constexpr Ramp RED_EARTH{I::INK, I::OXBLOOD, I::CRIMSON, I::FLAME};
constexpr Ramp SAIL{I::ASH, I::ASH_LIGHT, I::BONE, I::PARCHMENT};
constexpr Ramp FAR_MUD{I::LEATHER, I::MUDBRICK, I::MUDBRICK, I::ENV_DAWN};

// Where a landmark of a far band stands: on the plain in front of the band's ridge, high enough
// to clear the ground of most levels (the themes that carry one keep their far ridge above this
// row); cliffs and hills reach down to the plate's bottom.
constexpr float FAR_FOOT = 192;

Mask wrapped(const Mask& m) { return m | m.shifted(-PLATE_W, 0) | m.shifted(PLATE_W, 0); }

void paint(Sketch& sk, const Mask& m, const Ramp& r, int deep_from = 9) { sk.shade(wrapped(m), r, deep_from); }

// A pixel at any x: the plates repeat, so x wraps.
void dot(Image& img, int x, int y, const Color& c) {
    if (y >= 0 && y < img.height()) img.set_pixel(engine::posmod(x, PLATE_W), y, c);
}

// Masonry inside a mask: a joint every `course` rows and staggered joints between blocks.
void courses(Image& img, const Mask& m, const Color& joint, int course, int block) {
    for (int y = m.y0() + 2; y < m.y1(); ++y)
        for (int x = m.x0(); x < m.x1(); ++x) {
            if (!m.at(x, y) || !m.at(x - 1, y) || !m.at(x + 1, y) || !m.at(x, y - 1) || !m.at(x, y + 1)) continue;
            const int row = (y - m.y0()) / course;
            const bool bed = (y - m.y0()) % course == 0;
            const bool head = engine::posmod(x + (row % 2) * (block / 2), block) == 0;
            if (bed || head) dot(img, x, y, joint);
        }
}

// A column of the halls: a shaft with its fluting, a base, and (unless broken) the capital of
// two bulls back to back.
Mask column(Sketch& sk, float x, float foot, float h, float w, bool capital) {
    Mask m = sk.box(x, foot - h, w, h);
    m |= sk.box(x - 1, foot - 2, w + 2, 2);  // the bell base
    if (capital) {
        m |= sk.box(x - 2, foot - h - 3, w + 4, 3);
        m |= sk.box(x - 4, foot - h - 6, w + 8, 3);
        m |= sk.box(x - 5, foot - h - 8, 3, 2) | sk.box(x + w + 2, foot - h - 8, 3, 2);  // the bulls' heads
    }
    return m;
}

void flutes(Image& img, float x, float foot, float h, float w, const Color& c) {
    for (int fx = int(x) + 1; fx < int(x + w) - 1; fx += 2)
        for (int y = int(foot - h) + 1; y < int(foot) - 2; ++y) dot(img, fx, y, c);
}

// The terrace: a platform of cut blocks against the mountain, its double stair in front, the
// hall's columns (many fallen to their stumps), the gate's great jambs and a palace's doorways.
void terrace(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    Sketch sk(img);
    Rng g(seed);
    (void)ground;
    const float x0 = 40, len = 330, foot = FAR_FOOT, top = foot - 28;
    Mask deck = sk.box(x0, top, len, foot - top);
    paint(sk, deck, STONE);
    courses(img, wrapped(deck), STONE.dark, 7, 18);
    // The double stair: two flights climbing toward each other up the terrace's face.
    const float sx = x0 + 150;
    for (int side = -1; side <= 1; side += 2) {
        const int steps = 12;
        for (int k = 0; k < steps; ++k) {
            const float y = foot - float(k + 1) * (foot - top) / float(steps);
            const float near = sx + float(side) * (6 + float(steps - k) * 2.4f);
            const float a = std::min(near, sx + float(side) * 4), b = std::max(near, sx + float(side) * 4);
            Mask tread = sk.box(a, y, b - a, 2);
            sk.fill(wrapped(tread), I::BONE);
            for (int x = int(a); x < int(b); ++x) dot(img, x, int(y) + 2, STONE.dark);
        }
    }
    // The hall: rows of slender columns, most broken, a few still crowned.
    for (int k = 0; k < 13; ++k) {
        const float cx = x0 + 176 + float(k) * 11;
        const bool whole = g.unit() < 0.35f;
        const float h = whole ? g.range(46, 54) : g.range(6, 26);
        Mask c = column(sk, cx, top, h, 3, whole);
        paint(sk, c, STONE, 4);
    }
    // The gate of all lands: two massive jambs at the head of the stair, their lintel gone.
    for (int j = 0; j < 2; ++j) {
        const float jx = sx - 17 + float(j) * 24;
        Mask jamb = sk.box(jx, top - 40, 10, 40) | sk.box(jx - 1, top - 43, 12, 3);
        paint(sk, jamb, STONE);
        for (int y = int(top) - 36; y < int(top) - 4; y += 9) dot(img, int(jx) + (j == 0 ? 8 : 1), y, STONE.deep);
    }
    // A palace's doorways on the west of the terrace: jambs under corniced lintels.
    for (int d = 0; d < 3; ++d) {
        const float dx = x0 + 12 + float(d) * 30;
        Mask frame = sk.box(dx, top - 24, 5, 24) | sk.box(dx + 13, top - 24, 5, 24);
        if (d != 1) frame |= sk.box(dx - 2, top - 29, 22, 5);
        paint(sk, frame, STONE);
        if (d != 1)
            for (int x = int(dx) - 1; x < int(dx) + 19; ++x) dot(img, x, int(top) - 27, STONE.dark);
    }
    // Lone columns far out on the east of the terrace, its last standing ones.
    for (int k = 0; k < 2; ++k) {
        Mask c = column(sk, x0 + len + 12 + float(k) * 50, foot, 60, 3, k == 0);
        paint(sk, c, STONE, 4);
    }
}

// The near ground of the halls: broken shafts of thick columns with their drums about them, a
// fallen capital, low flights of steps and a wall's last courses.
void fallen_columns(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    Sketch sk(img);
    Rng g(seed);
    for (int k = 0; k < 5; ++k) {
        const float x = float(k) * float(PLATE_W) / 5.0f + g.range(0, 40);
        const float foot = ground(int(x) + 3) + 3;
        const float h = g.range(22, 48);
        Mask c = column(sk, x, foot, h, 7, false);
        // A broken top, jagged.
        for (int i = 0; i < 7; i += 2) c -= sk.box(x + float(i), foot - h, 2, g.range(1, 5));
        paint(sk, c, STONE, 5);
        flutes(img, x + 1, foot, h - 4, 6, STONE.dark);
        // Drums fallen beside it.
        Mask drum = sk.ellipse({x + 16, foot - 4}, 4.5f, 4) | sk.box(x + 16, foot - 8, 9, 8);
        paint(sk, drum, STONE, 5);
        dot(img, int(x) + 24, int(foot) - 5, STONE.deep);
    }
    // A capital lying on its side, and two flights of steps with a wall's stump.
    for (int k = 0; k < 2; ++k) {
        const float x = 60 + float(k) * 240 + g.range(0, 30);
        const float foot = ground(int(x) + 20) + 3;
        if (k == 0) {
            Mask cap = sk.box(x, foot - 10, 26, 10) | sk.box(x - 4, foot - 14, 8, 6) | sk.box(x + 22, foot - 14, 8, 6);
            paint(sk, cap, STONE, 6);
            dot(img, int(x), int(foot) - 12, STONE.deep);
            dot(img, int(x) + 27, int(foot) - 12, STONE.deep);
        } else {
            Mask steps = sk.none();
            for (int s = 0; s < 5; ++s)
                steps |= sk.box(x + float(s) * 5, foot - float(s + 1) * 4, 46 - float(s) * 10, 4);
            steps |= sk.box(x + 40, foot - 26, 18, 26);
            paint(sk, steps, STONE, 6);
            courses(img, wrapped(sk.box(x + 40, foot - 26, 18, 26)), STONE.dark, 5, 9);
        }
    }
}

// Pasargadae: the king's tomb of six steps and a gabled chamber alone on the plain; beyond it
// the palace's one standing column among the stumps of the others, and its gate stone.
void cyrus_tomb(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    Sketch sk(img);
    Rng g(seed);
    (void)ground;
    const float cx = 150, foot = FAR_FOOT;
    const float widths[6] = {64, 54, 46, 38, 32, 26}, heights[6] = {5, 5, 4, 4, 3, 3};
    float y = foot;
    for (int k = 0; k < 6; ++k) {
        Mask step = sk.box(cx - widths[k] / 2, y - heights[k], widths[k], heights[k]);
        paint(sk, step, STONE, 4);
        y -= heights[k];
    }
    Mask chamber = sk.box(cx - 11, y - 12, 22, 12);
    Mask roof = sk.poly({{cx - 13, y - 12}, {cx + 13, y - 12}, {cx + 13, y - 14}, {cx, y - 21}, {cx - 13, y - 14}});
    paint(sk, chamber | roof, STONE, 4);
    sk.fill(sk.box(cx - 2, y - 8, 4, 8), I::ASH_DEEP);  // the low door
    // The palace: one column whole, the rest stumps in their rows.
    const float px0 = 300, pf = foot;
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 6; ++k) {
            const bool tall = r == 1 && k == 3;
            Mask c =
                column(sk, px0 + float(k) * 10 + float(r) * 4, pf - float(r) * 2, tall ? 50 : g.range(3, 8), 3, false);
            paint(sk, c, STONE, 4);
        }
    // The gate stone with its winged guardian, a slab taller than a man.
    Mask gate = sk.box(410, foot - 22, 8, 22);
    paint(sk, gate, STONE, 4);
    dot(img, 413, int(foot) - 16, STONE.deep);
    dot(img, 414, int(foot) - 14, STONE.deep);
}

// Naqsh-e Rostam: a cliff of tawny rock with four tombs cut high in it, each a cross with its
// portico of four columns and a dark door; before the cliff the square stone tower.
void rock_tombs(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    (void)ground;
    Sketch sk(img);
    const float x0 = 24, x1 = 340;
    std::vector<V> rim = {{x0 - 16, float(PLATE_H)}};
    for (float x = x0; x <= x1; x += 6) {
        const float shoulders = (x < x0 + 40 ? (x0 + 40 - x) * 1.5f : 0) + (x > x1 - 50 ? (x - x1 + 50) * 1.3f : 0);
        const float swell = std::sin((x - x0) / (x1 - x0) * engine::PI * 3.0f) * 8.0f;
        rim.push_back({x, 98 + hash01(int(x) / 6, 3, seed) * 10 + swell + shoulders});
    }
    rim.push_back({x1 + 18, float(PLATE_H)});
    Mask cliff = sk.poly(rim);
    paint(sk, cliff, CLIFF);
    // The rock's beds and cracks.
    for (int x = int(x0); x < int(x1); x += 3)
        for (int y = 100; y < 210; ++y)
            if (cliff.at(x, y) && hash01(x / 3, y / 7, seed + 1) < 0.18f) dot(img, x, y, CLIFF.dark);
    for (int k = 0; k < 4; ++k) {
        const float cx = 64 + float(k) * 66, top = 122 + float(k % 2) * 6;
        Mask cross = sk.box(cx - 10, top, 20, 62) | sk.box(cx - 22, top + 16, 44, 20);
        paint(sk, cross, CARVED, 5);
        // The portico: four columns and the door between the middle two.
        for (int c = 0; c < 4; ++c)
            for (int y = int(top) + 20; y < int(top) + 35; ++y) dot(img, int(cx) - 17 + c * 11, y, CARVED.dark);
        sk.fill(sk.box(cx - 3, top + 26, 6, 9), I::INK);
        for (int x = int(cx) - 20; x < int(cx) + 20; ++x) dot(img, x, int(top) + 18, CARVED.light);
        // Above the portico the king before the fire altar, under the winged ring.
        for (int f = 0; f < 5; ++f) dot(img, int(cx) - 6 + f * 3, int(top) + 9, CARVED.deep);
        dot(img, int(cx), int(top) + 4, CARVED.light);
        dot(img, int(cx) - 1, int(top) + 4, CARVED.dark);
        dot(img, int(cx) + 1, int(top) + 4, CARVED.dark);
    }
    // The tower of cut stone: blind windows in three rows, its door high up over a stair.
    const float tx = 372, foot = FAR_FOOT;
    Mask tower = sk.box(tx, foot - 40, 18, 36) | sk.box(tx - 2, foot - 42, 22, 3);
    for (int s = 0; s < 3; ++s) tower |= sk.box(tx - 4 - float(s) * 2, foot - 4 + float(s) * 2, 26 + float(s) * 4, 2);
    paint(sk, tower, STONE, 5);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) sk.fill(sk.box(tx + 3 + float(c) * 9, foot - 36 + float(r) * 10, 3, 5), I::ASH);
    sk.fill(sk.box(tx + 7, foot - 25, 4, 7), I::INK);
    for (int k = 0; k < 8; ++k) dot(img, int(tx) + 20 + k, int(foot) - 4 - k * 2, STONE.light);
}

// Grey crags standing out of the slope.
void crags(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    Sketch sk(img);
    Rng g(seed);
    for (int k = 0; k < 4; ++k) {
        const float x = float(k) * float(PLATE_W) / 4.0f + g.range(10, 70);
        const float foot = ground(int(x)) + 8, w = g.range(26, 44), h = g.range(30, 48);
        Mask rock = sk.poly({{x - w / 2, foot},
                             {x - w / 2 + g.range(2, 6), foot - h * 0.55f},
                             {x - g.range(2, 6), foot - h},
                             {x + g.range(1, 5), foot - h * 0.8f},
                             {x + w / 3, foot - h * 0.9f},
                             {x + w / 2, foot - h * 0.35f},
                             {x + w / 2 + 3, foot}});
        paint(sk, rock, ROCK, 5);
        for (int y = int(foot - h) + 4; y < int(foot); y += 5) dot(img, int(x) + int(g.range(-4, 4)), y, ROCK.dark);
    }
}

// Mountain oaks: short trunks and broad round crowns of clumped leaves.
void oaks(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    Sketch sk(img);
    Rng g(seed);
    const int count = 7;
    for (int k = 0; k < count; ++k) {
        const float x = float(k) * float(PLATE_W) / float(count) + g.range(0, 40);
        const float foot = ground(int(x)) + 4, r = g.range(7, 12);
        const float crown_y = foot - g.range(12, 18) - r;
        Mask trunk = sk.capsule({x, foot}, {x + g.range(-2, 2), crown_y + r * 0.5f}, 2.0f, 1.4f);
        trunk |= sk.capsule({x, crown_y + r * 0.8f}, {x - r * 0.6f, crown_y + r * 0.2f}, 1.0f, 0.6f);
        Mask crown = sk.none();
        for (int c = 0; c < 6; ++c) {
            const float a = float(c) * 2.0f * engine::PI / 6.0f + g.range(0, 0.6f);
            crown |= sk.ellipse({x + std::cos(a) * r * 0.7f, crown_y + std::sin(a) * r * 0.45f}, r * 0.62f, r * 0.5f);
        }
        crown |= sk.ellipse({x, crown_y}, r * 0.8f, r * 0.6f);
        paint(sk, trunk, ramps::LEATHER, 9);
        paint(sk, crown, OAK, 6);
        // Shade in the crown's lower half, and clumps of leaves catching the light.
        for (int y = int(crown_y); y < int(crown_y + r); ++y)
            for (int xx = int(x - r * 1.4f); xx < int(x + r * 1.4f); ++xx)
                if (crown.at(xx, y) && bayer(xx, y) < float(y - int(crown_y)) / r * 0.7f) dot(img, xx, y, OAK.dark);
        for (int c = 0; c < 8; ++c)
            dot(img, int(x + g.range(-r, r * 0.4f)), int(crown_y + g.range(-r * 0.5f, r * 0.2f)), OAK.light);
    }
}

// Behistun: the great rock rises sheer from the road; high on its face the king's relief in a
// smoothed panel (the winged ring over a row of figures) above the columns of the inscription.
void behistun(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    Sketch sk(img);
    (void)ground;
    const float x0 = 90, x1 = 330;
    std::vector<V> rim = {{x0 - 60, float(PLATE_H)}};
    for (float x = x0 - 50; x < x1 + 60; x += 7) {
        // A long shoulder from the west, the summit ridge, then the sheer east face.
        const float t = (x - x0 + 50) / (x1 - x0 + 110);
        const float body = t < 0.75f ? 150 - std::sin(t / 0.75f * engine::PI * 0.5f) * 96 : 54 + (t - 0.75f) * 520;
        rim.push_back({x, std::min(FAR_FOOT, body + (hash01(int(x) / 7, 5, seed) - 0.5f) * 16)});
    }
    rim.push_back({x1 + 60, float(PLATE_H)});
    Mask rock = sk.poly(rim);
    paint(sk, rock, ROCK);
    // Haze thins toward the foot and the east face stands in its own shadow.
    for (int y = 90; y < PLATE_H; ++y)
        for (int x = int(x0) - 60; x < int(x1) + 60; ++x) {
            const float dark = float(y - 90) / 300.0f + std::clamp(float(x - int(x1) + 90) / 160.0f, 0.0f, 0.4f);
            if (rock.at(x, y) && rock.at(x + 1, y) && rock.at(x, y - 1) && bayer(x, y) < dark)
                dot(img, x, y, ROCK.dark);
        }
    // Ledges slanting across the face, and cracks wandering down it.
    Rng g(seed);
    for (int k = 0; k < 70; ++k) {
        int x = int(g.range(x0 - 40, x1 + 50)), y = int(g.range(64, 200));
        const float slope = g.range(-0.35f, 0.35f);
        const int len = g.irange(5, 18);
        for (int i = 0; i < len; ++i) {
            const int yy = y + int(float(i) * slope);
            if (rock.at(x + i, yy) && rock.at(x + i, yy - 2)) dot(img, x + i, yy, ROCK.dark);
        }
    }
    for (int k = 0; k < 14; ++k) {
        int x = int(g.range(x0 - 30, x1 + 40)), y = int(g.range(70, 150));
        const int len = g.irange(10, 34);
        for (int i = 0; i < len; ++i, ++y) {
            if (rock.at(x, y) && rock.at(x, y - 2)) dot(img, x, y, ROCK.deep);
            if (g.unit() < 0.3f) x += g.unit() < 0.5f ? -1 : 1;
        }
    }
    // Snow lying in the rock's high hollows.
    for (int x = int(x0) - 50; x < int(x1) + 60; ++x)
        for (int y = 40; y < 100; ++y)
            if (rock.at(x, y) && !rock.at(x, y - 3) && hash01(x / 4, 0, seed) < 0.7f) dot(img, x, y, I::BONE);
    const float px = 200, py = 126;
    Mask panel = sk.box(px - 26, py, 52, 22);
    paint(sk, panel, STONE, 5);
    for (int f = 0; f < 10; ++f) {
        const int fx = int(px) - 21 + f * 4 + (f > 1 ? 2 : 0);
        const int h = f == 0 ? 8 : 6;  // the king stands taller than the nine before him
        for (int y = int(py) + 19 - h; y < int(py) + 19; ++y) dot(img, fx, y, I::ASH_DEEP);
    }
    for (int x = int(px) - 4; x <= int(px) + 4; ++x) dot(img, x, int(py) + 5, I::ASH);
    dot(img, int(px), int(py) + 4, I::ASH_DEEP);
    for (int c = 0; c < 5; ++c) {
        const float cx = px - 40 + float(c) * 18;
        Mask text = sk.box(cx, py + 28, 12, 26);
        paint(sk, text, STONE, 20);
        for (int y = int(py) + 30; y < int(py) + 53; y += 2)
            for (int x = int(cx) + 1; x < int(cx) + 11; ++x)
                if (hash01(x, y, seed + 3) < 0.45f) dot(img, x, y, I::ASH);
    }
}

// Ecbatana on its hill: seven rings of battlements, each higher than the one outside it, white,
// black, purple, blue, orange, silver and gold, the palace at the summit.
void seven_walls(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    (void)ground;
    Sketch sk(img);
    const float cx = 250, foot = FAR_FOOT;
    Mask hill = sk.poly({{cx - 190, float(PLATE_H)},
                         {cx - 170, foot + 4},
                         {cx - 100, foot - 30},
                         {cx - 40, foot - 80},
                         {cx + 40, foot - 80},
                         {cx + 100, foot - 30},
                         {cx + 170, foot + 4},
                         {cx + 190, float(PLATE_H)}});
    paint(sk, hill, CLIFF);
    const Ramp rings[7] = {
        {I::ASH, I::ASH_LIGHT, I::BONE, I::PARCHMENT},    {I::VOID, I::VOID, I::INK, I::ASH_DEEP},
        {I::INK, I::ASH_DEEP, I::VIOLET, I::VIOLET},      {I::INK, I::LAPIS_DEEP, I::LAPIS, I::TURQUOISE},
        {I::OXBLOOD, I::CRIMSON, I::SAFFRON, I::GOLD},    {I::ASH_DEEP, I::ASH, I::ASH_LIGHT, I::BONE},
        {I::LEATHER, I::SAFFRON, I::GOLD, I::GOLD_LIGHT},
    };
    Rng g(seed);
    for (int k = 0; k < 7; ++k) {
        const float half = 150 - float(k) * 18, base = foot - 4 - float(k) * 13, h = 7;
        // The houses inside the ring, roofs showing over the wall outside them.
        if (k > 0)
            for (float hx = cx - half + 6; hx < cx + half - 10; hx += g.range(9, 14)) {
                Mask house = sk.box(hx, base - h - g.range(2, 6), g.range(5, 9), 8);
                paint(sk, house, FAR_MUD, 9);
            }
        Mask wall = sk.box(cx - half, base - h, half * 2, h);
        for (float mx = cx - half; mx < cx + half - 1; mx += 5) wall |= sk.box(mx, base - h - 2, 3, 2);
        // Towers at both ends of each ring and by its gate.
        wall |= sk.box(cx - half - 2, base - h - 5, 6, h + 5) | sk.box(cx + half - 4, base - h - 5, 6, h + 5);
        wall |= sk.box(cx - 12 + float(k % 2) * 18, base - h - 4, 6, h + 4);
        paint(sk, wall, rings[k], 6);
    }
    const float summit = foot - 4 - 6 * 13 - 7;
    Mask palace = sk.box(cx - 14, summit - 14, 28, 14) | sk.box(cx - 5, summit - 24, 10, 10);
    for (float mx = cx - 14; mx < cx + 14; mx += 5) palace |= sk.box(mx, summit - 17, 3, 3);
    paint(sk, palace, rings[6], 5);
    sk.fill(sk.box(cx - 2, summit - 8, 4, 8), I::INK);
}

// A qanat's line: low mounds of spoil around each shaft, marching across the plain.
void qanat(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    Sketch sk(img);
    Rng g(seed);
    for (int k = 0; k < 16; ++k) {
        const float x = 8 + float(k) * 30 + g.range(-3, 3);
        const float foot = ground(int(x)) + 3, rx = g.range(9, 11), ry = g.range(5, 6.5f);
        Mask mound = sk.ellipse({x, foot}, rx, ry) - sk.box(x - rx - 1, foot + 1, rx * 2 + 2, ry + 2);
        paint(sk, mound, ramps::MUD, 5);
        dot(img, int(x) - 1, int(foot - ry) + 1, I::INK);
        dot(img, int(x), int(foot - ry) + 1, I::INK);
    }
}

// A fire temple far off on the horizon: a low hill, and on it four arches under a dome with
// the fire's glow in them, the colour of the haze.
void fire_temple(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    (void)seed;
    Sketch sk(img);
    constexpr Ramp HAZE{I::MUDBRICK, I::MUDBRICK, I::ENV_DAWN, I::GOLD_LIGHT};
    const float cx = 188, foot = ground(188) - 40;
    Mask rise = sk.ellipse({cx, foot + 26}, 70, 28) | sk.ellipse({cx + 70, foot + 34}, 60, 22);
    Mask hall =
        sk.box(cx - 12, foot - 14, 24, 16) | sk.ellipse({cx, foot - 14}, 9, 8) | sk.box(cx - 1, foot - 24, 2, 3);
    paint(sk, rise | hall, HAZE, 9);
    for (int a = 0; a < 2; ++a) {
        const float ax = cx - 9 + float(a) * 12;
        sk.fill(sk.box(ax, foot - 8, 6, 8) | sk.ellipse({ax + 3, foot - 8}, 3, 3), I::MUDBRICK);
        dot(img, int(ax) + 2, int(foot) - 2, I::SAFFRON);
        dot(img, int(ax) + 3, int(foot) - 3, I::GOLD);
        dot(img, int(ax) + 3, int(foot) - 2, I::SAFFRON);
    }
}

// The red island of the strait, its ochre hills rising steep out of the sea.
void red_island(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    Sketch sk(img);
    const float x0 = 250, x1 = 420, sea = ground(int(x0)) + 2;
    std::vector<V> rim = {{x0, sea}};
    for (float x = x0 + 12; x < x1; x += 12) {
        const float t = (x - x0) / (x1 - x0);
        rim.push_back({x, sea - std::sin(t * engine::PI) * 52 - hash01(int(x) / 12, 1, seed) * 14});
    }
    rim.push_back({x1, sea});
    Mask island = sk.poly(rim);
    paint(sk, island, RED_EARTH);
    for (int x = int(x0); x < int(x1); x += 2)
        for (int y = int(sea) - 66; y < int(sea); ++y)
            if (island.at(x, y) && hash01(x / 2, y / 5, seed + 1) < 0.16f) dot(img, x, y, I::SAFFRON);
    // The fort on its northern point.
    Mask fort = sk.box(x1 - 46, sea - 22, 26, 20);
    for (float mx = x1 - 46; mx < x1 - 20; mx += 4) fort |= sk.box(mx, sea - 25, 2, 3);
    paint(sk, fort, FAR_MUD, 5);
}

// Lateen-sailed boats on the water, and the divers' skiffs with their crews.
void dhows(Image& img, const std::function<float(int)>& ground, uint32_t seed) {
    Sketch sk(img);
    Rng g(seed);
    for (int k = 0; k < 4; ++k) {
        const float x = 20 + float(k) * 120 + g.range(0, 40), sea = ground(int(x)) + 3;
        const float len = g.range(24, 32);
        Mask hull = sk.poly({{x, sea - 6}, {x + len + 4, sea - 8}, {x + len - 2, sea}, {x + 4, sea}});
        paint(sk, hull, ramps::LEATHER, 5);
        const float mast = x + len * 0.55f;
        Mask spar = sk.box(mast, sea - 30, 1, 24);
        Mask sail = sk.poly({{mast - 14, sea - 10}, {mast + 10, sea - 34}, {mast + 2, sea - 9}});
        paint(sk, spar, ramps::LEATHER, 9);
        paint(sk, sail, SAIL, 9);
        // A skiff of pearl divers beside it: a low hull, two heads and an oar.
        const float sx = x + len + 22 + g.range(0, 10), ss = ground(int(sx)) + 3;
        Mask skiff = sk.poly({{sx, ss - 3}, {sx + 13, ss - 4}, {sx + 11, ss}, {sx + 2, ss}});
        paint(sk, skiff, ramps::LEATHER, 9);
        sk.fill(sk.box(sx + 3, ss - 6, 2, 3) | sk.box(sx + 8, ss - 6, 2, 3), I::INK);
        dot(img, int(sx) + 12, int(ss) - 2, I::LEATHER);
        dot(img, int(sx) + 14, int(ss) - 1, I::LEATHER);
    }
}

}  // namespace

void paint_scenery(Image& img, Scenery what, const std::function<float(int)>& ground, uint32_t seed) {
    switch (what) {
        case Scenery::TERRACE:
            terrace(img, ground, seed);
            break;
        case Scenery::FALLEN_COLUMNS:
            fallen_columns(img, ground, seed);
            break;
        case Scenery::CYRUS_TOMB:
            cyrus_tomb(img, ground, seed);
            break;
        case Scenery::ROCK_TOMBS:
            rock_tombs(img, ground, seed);
            break;
        case Scenery::CRAGS:
            crags(img, ground, seed);
            break;
        case Scenery::OAKS:
            oaks(img, ground, seed);
            break;
        case Scenery::BEHISTUN:
            behistun(img, ground, seed);
            break;
        case Scenery::SEVEN_WALLS:
            seven_walls(img, ground, seed);
            break;
        case Scenery::QANAT:
            qanat(img, ground, seed);
            break;
        case Scenery::FIRE_TEMPLE:
            fire_temple(img, ground, seed);
            break;
        case Scenery::RED_ISLAND:
            red_island(img, ground, seed);
            break;
        case Scenery::DHOWS:
            dhows(img, ground, seed);
            break;
    }
}

}  // namespace art
