// Effects: blasts that bloom and fade, sparks, flashes, dust, green fire and water, and the
// particle chips. Chips are drawn light (bone and white) because the game tints them by
// colour ramps; the strips carry their own colours.
#include <cmath>

#include "tools/art/art_paths.hpp"
#include "tools/art/figure.hpp"
#include "tools/art/registry.hpp"
#include "tools/art/robed.hpp"

namespace art {

namespace {

constexpr float PI = engine::PI;

// A lumpy disc: the radius wobbles with angle by seeded noise.
Mask blob(const Sketch& s, V c, float r, float wobble, uint32_t seed) {
    // Gives a mask only; the caller picks the colour. The same seed and centre give the same
    // lumps.
    Mask m = s.none();
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x) {
            V d = V{x + 0.5f, y + 0.5f} - c;
            float a = std::atan2(d.y, d.x);
            // The angle, from -PI to PI, is mapped onto 0 to 8 around the circle and picks the
            // noise sample.
            float n = value_noise((a + PI) / (2 * PI) * 8.0f, 0.0f, 8, seed);
            // With n from 0 to 1 the limit runs from r * (1 - wobble) to r * (1 + wobble): a
            // radius of 10 and a wobble of 0.2 give 8 to 12 px.
            if (d.length() <= r * (1.0f - wobble + wobble * 2.0f * n)) m.set(x, y);
        }
    return m;
}

// Returns a copy of the mask with the pixels removed where the noise falls below amount. Dividing
// the coordinates by 3 makes the gaps clumps and not single specks. For one seed, a larger amount
// removes everything a smaller one does, and more.
Mask holes(const Sketch& s, const Mask& m, float amount, uint32_t seed) {
    Mask out = m;
    for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < s.w(); ++x)
            if (value_noise(float(x) / 3.0f, float(y) / 3.0f, 64, seed) < amount) out.set(x, y, false);
    return out;
}

void explosion(Image& f, int i) {
    Sketch s(f);
    V c{24, 26};
    // Frame i must stay within 0 to 5: this table and shells have six entries and are indexed
    // unchecked.
    const float radius[6] = {7, 13, 17, 20, 21, 21};
    float r = radius[i];
    if (i >= 2) {  // smoke rises behind the fire
        // The smoke climbs with each frame, its centre 4 px above the blast's in frame 2 and 7 px
        // in frame 5, while its holes grow from 0.12 to 0.48.
        Mask smoke = blob(s, c + V{0, -2.0f - float(i)}, r * 1.02f, 0.22f, 11u + uint32_t(i));
        smoke = holes(s, smoke, 0.12f * float(i - 1), 5u + uint32_t(i));
        s.fill(smoke, i >= 4 ? UiInk::ASH_DEEP : UiInk::ASH);
        s.fill(holes(s, smoke - smoke.shifted(2, 2), 0.2f, 9), UiInk::ASH_LIGHT);
    }
    // Each row lists the colours from the core outward. Each row starts with the second colour of
    // the row before, so the fire cools by one step per frame.
    const Color shells[6][3] = {
        {UiInk::FLASH, UiInk::GOLD_LIGHT, UiInk::GOLD}, {UiInk::GOLD_LIGHT, UiInk::GOLD, UiInk::SAFFRON},
        {UiInk::GOLD, UiInk::SAFFRON, UiInk::FLAME},    {UiInk::SAFFRON, UiInk::FLAME, UiInk::CRIMSON},
        {UiInk::FLAME, UiInk::CRIMSON, UiInk::OXBLOOD}, {UiInk::CRIMSON, UiInk::OXBLOOD, UiInk::OXBLOOD},
    };
    // The fire fills 0.9 of the radius up to frame 3, then shrinks to 12.6 px and 9.45 px while
    // the smoke keeps its size.
    float fire = i < 4 ? r * 0.9f : r * (0.6f - 0.15f * float(i - 4));
    // Counts down so the widest shell is painted first and the hotter, smaller ones land on top;
    // the other way round, the outer shell would hide them. The factors are 0.99, 0.72 and 0.45.
    for (int k = 2; k >= 0; --k) {
        Mask m = blob(s, c, fire * (0.45f + 0.27f * float(k)), 0.2f, 31u + uint32_t(i * 3 + k));
        // The shells of a frame share one seed and the outer ones lose more, so a gap in the core
        // is also a gap in the shells beneath it and shows what lies behind the fire.
        if (i >= 3) m = holes(s, m, 0.1f * float(i - 2) + 0.05f * float(k), 17u + uint32_t(i));
        s.fill(m, shells[i][k]);
    }
    if (i <= 1) s.outline(UiInk::CRIMSON);
    // Embers thrown out in the late frames.
    Rng g(uint32_t(100 + i));
    for (int k = 0; k < (i >= 2 ? 10 : 0); ++k) {
        // Embers land from 2 px inside the blast's radius to 4 px outside it.
        float a = g.range(0, 2 * PI), d = r + g.range(-2, 4);
        s.px(int(c.x + std::cos(a) * d), int(c.y + std::sin(a) * d), k % 3 ? UiInk::SAFFRON : UiInk::GOLD_LIGHT);
    }
}

void hit_spark(Image& f, int i) {
    Sketch s(f);
    V c{8, 8};
    if (i == 0) {
        s.line({2, 8}, {14, 8}, UiInk::GOLD);
        s.line({8, 2}, {8, 14}, UiInk::GOLD);
        s.line({4, 4}, {12, 12}, UiInk::SAFFRON);
        s.line({12, 4}, {4, 12}, UiInk::SAFFRON);
        s.fill(s.ellipse(c, 2.5f, 2.5f), UiInk::GOLD_LIGHT);
        s.fill(s.ellipse(c, 1.2f, 1.2f), UiInk::FLASH);
    } else {
        // The second frame leaves the centre open: eight short rays, 45 degrees apart and turned
        // by 0.3 radians, run from 4 to 6.5 px out, so the burst seems to have flown apart.
        for (int k = 0; k < 8; ++k) {
            float a = float(k) * PI / 4.0f + 0.3f;
            V d{std::cos(a), std::sin(a)};
            s.line(c + d * 4.0f, c + d * 6.5f, k % 2 ? UiInk::SAFFRON : UiInk::GOLD);
        }
        s.px(8, 8, UiInk::GOLD_LIGHT);
    }
}

void muzzle_flash(Image& f, int i) {
    Sketch s(f);
    const float len[3] = {9, 14, 10};
    // L is the x of the flame's tip, while its root stays at x = 1, so only the length pulses. The
    // inner flame reaches 0.7 of it: 6.3, 9.8, then 7.
    float L = len[i];
    Mask outer = s.poly({{1, 6}, {4, 2.5f}, {L, 6}, {4, 9.5f}});
    Mask inner = s.poly({{1, 6}, {3.5f, 4.5f}, {L * 0.7f, 6}, {3.5f, 7.5f}});
    if (i < 2) {
        s.fill(outer, UiInk::SAFFRON);
        s.fill(inner, i == 0 ? UiInk::FLASH : UiInk::GOLD_LIGHT);
    } else {
        // The last frame breaks both flames up with holes from different seeds, so their gaps
        // don't line up.
        s.fill(holes(s, outer, 0.45f, 3), UiInk::FLAME);
        s.fill(holes(s, inner, 0.4f, 4), UiInk::GOLD);
    }
}

void dust_puff(Image& f, int i) {
    Sketch s(f);
    // The seed is the same for each frame, so a puff keeps its random offset and only i moves it.
    // A seed that changed with the frame would make the puffs jump.
    Rng g(41);
    for (int k = 0; k < 5; ++k) {
        float x = 3.0f + float(k) * 3.5f + g.range(-1, 1);
        float grow = float(i) * 1.4f;
        // Puffs drift away from the middle one as they rise: by frame 2 the end ones have moved
        // 3.6 px outward and all have risen 2.24 px.
        V c{x + (float(k) - 2.0f) * float(i) * 0.9f, 10.0f - grow * 0.8f};
        float r = 2.2f + grow * 0.8f - (k == 0 || k == 4 ? 0.6f : 0.0f);
        Mask m = s.ellipse(c, r, r * 0.85f);
        if (i == 2) m = holes(s, m, 0.35f, 7u + uint32_t(k));
        s.fill(m, i == 2 ? UiInk::MUDBRICK : UiInk::ENV_DAWN);
        s.fill(m & m.shifted(1, 1), i == 0 ? UiInk::GOLD_LIGHT : UiInk::ENV_DAWN);
    }
}

void green_cast(Image& f, int i) {
    Sketch s(f);
    V c{10, 10};
    const float r[3] = {3.5f, 6.5f, 8.5f};
    UiInk::ring(f, c.x, c.y, r[i], i == 2 ? 1.0f : 1.6f, i == 2 ? UiInk::TURQUOISE : UiInk::GREEN);
    if (i == 0) s.fill(s.ellipse(c, 2.0f, 2.0f), UiInk::BONE);
    Rng g(uint32_t(60 + i));
    // The sparks increase with the ring, 4, 7, then 10, and may fall up to 1 px beyond its radius.
    for (int k = 0; k < 4 + 3 * i; ++k) {
        float a = g.range(0, 2 * PI), d = g.range(0, r[i] + 1.0f);
        s.px(int(c.x + std::cos(a) * d), int(c.y + std::sin(a) * d), k % 3 ? UiInk::GREEN : UiInk::BONE);
    }
}

void water_splash(Image& f, int i) {
    Sketch s(f);
    Rng g(71);
    for (int k = 0; k < 7; ++k) {
        float x = 3.0f + float(k) * 3.0f;
        // The middle column is the tallest and the end ones get a third of its height, before up
        // to 2 px of jitter. The base height is 5, 10, then 7 px.
        float rise =
            (i == 0 ? 5.0f : (i == 1 ? 10.0f : 7.0f)) * (1.0f - std::abs(float(k) - 3.0f) / 4.5f) + g.range(0, 2);
        // The tops spread sideways by up to 3 px in frame 1 and 6 px in frame 2, where the columns
        // are no longer drawn and only loose drops remain.
        V top{x + (float(k) - 3.0f) * float(i), 15.0f - rise};
        if (i < 2) s.fill(s.capsule({x, 15}, top, 1.0f, 0.6f), k % 2 ? UiInk::TURQUOISE : UiInk::LAPIS);
        s.fill(s.ellipse(top, 1.0f, 1.0f), i == 2 ? UiInk::TURQUOISE : UiInk::BONE);
    }
    if (i < 2) s.fill(s.box(2, 14, 20, 2), UiInk::TURQUOISE);
}

void naphtha_pool(Image& f, int i) {
    Sketch s(f);
    Mask pool = s.ellipse({12, 11}, 11, 2.6f);
    s.fill(pool, UiInk::OXBLOOD);
    s.fill(pool - pool.shifted(0, -1), UiInk::INK);
    for (int k = 0; k < 5; ++k) {
        float x = 4.0f + float(k) * 4.0f;
        // h runs from 0.55 to 0.9, so a flame is 4.4 to 7.2 px high. Mixing k and i in the sine
        // gives neighbouring flames different heights and changes them from frame to frame.
        float h = 0.55f + 0.35f * std::abs(std::sin(float(k * 2 + i) * 1.7f));
        Sketch sk(f);
        float w = 2.2f * h, hh = 8.0f * h;
        V b{x, 11};
        // Tilts the tip by -1.2, 0 or 1.2 px; each flame takes the next of the three on each
        // frame, so the sway repeats after three.
        float sway = (float((k + i) % 3) - 1.0f) * 1.2f;
        Mask outer = sk.poly({b + V{-w, 0}, b + V{sway, -hh}, b + V{w, 0}});
        Mask inner = sk.poly({b + V{-w * 0.5f, 0}, b + V{sway * 0.5f, -hh * 0.55f}, b + V{w * 0.5f, 0}});
        sk.fill(outer, UiInk::FLAME);
        sk.fill(inner, UiInk::GOLD);
    }
}

void green_bolt(Image& f, int i) {
    Sketch s(f);
    // Flies toward +x: a hot head and a flickering tail.
    for (int k = 0; k < 4; ++k) {
        float x = 2.0f + float(k) * 2.0f;
        // Tail blobs sit alternately 0.6 px above and below the axis and swap sides on the next
        // frame, which makes the flicker.
        float y = 4.0f + ((k + i) % 2 ? 0.6f : -0.6f);
        s.fill(s.ellipse({x, y}, 0.6f + 0.35f * float(k), 0.6f + 0.3f * float(k)),
               k < 2 ? UiInk::TURQUOISE : UiInk::GREEN);
    }
    Mask head = s.ellipse({10.5f, 4.0f}, 3.0f, 2.6f);
    s.fill(head, UiInk::GREEN);
    s.fill(s.ellipse({11.0f + float(i) * 0.5f, 3.6f}, 1.4f, 1.2f), UiInk::BONE);
    // Comes last so that it surrounds head and tail as one shape.
    s.outline(UiInk::VIOLET);
}

void beam_glow(Image& f, int i) {
    for (int x = 0; x < 16; ++x) {
        // A wave of -1, 0 or 1 that repeats every 8 px, so the 16 px width holds two whole waves
        // and its ends join. Each frame moves it by half a wave.
        int wob = int(std::round(std::sin(float(x + i * 4) * PI / 4.0f)));
        for (int y = 0; y < 8; ++y) {
            // Distance from the beam's axis in half pixels, which lets the axis fall between two
            // rows. With wob = 0, rows 3 and 4 give 1 and are bone, rows 2 and 5 give 3 and are
            // green, rows 1 and 6 give 5 and are turquoise, and rows 0 and 7 are left as they
            // were.
            int d = std::abs(y * 2 + 1 - 8 - wob);
            if (d <= 1)
                f.set_pixel(x, y, UiInk::BONE);
            else if (d <= 4)
                f.set_pixel(x, y, UiInk::GREEN);
            else if (d <= 6)
                f.set_pixel(x, y, UiInk::TURQUOISE.with_alpha(0.6f));
        }
    }
}

void water_surface(Image& f, int i) {
    for (int x = 0; x < 16; ++x) {
        // Four columns stand one row higher than the next four. A frame shifts the pattern by 4,
        // so high and low swap and two frames make a full loop.
        int crest = (x + i * 4) % 8 < 4 ? 0 : 1;
        for (int y = 0; y < 6; ++y) {
            if (y < crest) continue;
            Color c = y == crest ? UiInk::BONE : (y == crest + 1 ? UiInk::TURQUOISE : UiInk::LAPIS);
            float a = y <= crest + 1 ? 1.0f : 0.55f;
            // Keeps bone on only two columns in eight, as glints on the crest; the rest of the
            // crest turns turquoise.
            if (y == crest && (x + i * 4) % 8 != 1 && (x + i * 4) % 8 != 5) c = UiInk::TURQUOISE;
            f.set_pixel(x, y, c.with_alpha(a));
        }
    }
}

// A chip: light pixels on a pattern of 0 (none), 1 (bone) and 2 (white), row by row.
void chip(Image& f, std::initializer_list<const char*> rows) {
    // A '3' paints a light ash shade, and any other character, '0' included, leaves the pixel
    // untouched. A row ends at its string's terminator. Nothing here compares the pattern with the
    // image's size, so the two must be kept in step.
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; row[x]; ++x) {
            if (row[x] == '1')
                f.set_pixel(x, y, UiInk::BONE);
            else if (row[x] == '2')
                f.set_pixel(x, y, UiInk::FLASH);
            else if (row[x] == '3')
                f.set_pixel(x, y, UiInk::ASH_LIGHT);
        }
        ++y;
    }
}

}  // namespace

// The number that ends a strip's name matches the frames its painter handles. Raising it for a
// painter with a per-frame table, such as explosion or muzzle_flash, means extending that table
// too.
void register_fx(Registry& r) {
    const std::string d = "assets/sprites/fx/";
    r.add(d + "explosion_6.png", explosion);
    r.add(d + "hit_spark_2.png", hit_spark);
    r.add(d + "muzzle_flash_3.png", muzzle_flash);
    r.add(d + "dust_puff_3.png", dust_puff);
    r.add(d + "green_cast_3.png", green_cast);
    r.add(d + "water_splash_3.png", water_splash);
    r.add(d + "naphtha_pool_3.png", naphtha_pool);
    r.add(d + "green_bolt_2.png", green_bolt);
    r.add(d + "beam_glow_2.png", beam_glow);
    r.add(d + "water_surface_2.png", water_surface);
    // The lambdas give chip the same signature as the strip painters; they ignore the frame
    // number, since a chip is a single picture.
    r.add(d + "chip_ember.png", [](Image& f, int) { chip(f, {"010", "121", "010"}); });
    r.add(d + "chip_spark.png", [](Image& f, int) { chip(f, {"020", "222", "020"}); });
    r.add(d + "chip_dust.png", [](Image& f, int) { chip(f, {"0110", "1111", "1113", "0130"}); });
    r.add(d + "chip_chunk.png", [](Image& f, int) { chip(f, {"0211", "2111", "1113", "0133"}); });
    r.add(d + "chip_smoke.png", [](Image& f, int) {
        chip(f, {"0011100", "0111110", "1111111", "1111113", "1111113", "0111330", "0013300"});
    });
    r.add(d + "chip_ceramic.png", [](Image& f, int) { chip(f, {"2110", "1113", "0133"}); });
    r.add(d + "chip_soot.png", [](Image& f, int) {
        chip(f, {"001100", "013310", "133331", "133331", "013310", "001100"});
    });
    r.add(d + "chip_green.png", [](Image& f, int) { chip(f, {"010", "121", "010"}); });
    r.add(d + "chip_wax.png", [](Image& f, int) { chip(f, {"210", "111", "013"}); });
    r.add(d + "chip_drop.png", [](Image& f, int) { chip(f, {"20", "11", "13"}); });
    r.add(d + "chip_gold.png", [](Image& f, int) { chip(f, {"020", "212", "020"}); });
    r.add(d + "chip_bar.png", [](Image& f, int) { chip(f, {"21", "11", "11", "11", "13", "13"}); });
    r.add(d + "chip_paw.png", [](Image& f, int) { chip(f, {"10101", "00000", "01110", "11111", "01110"}); });
    r.add(d + "chip_mote.png", [](Image& f, int) { chip(f, {"21", "11"}); });
}

}  // namespace art
