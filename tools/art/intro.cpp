// The intro's pictures and the title's wall: the plates of the seven beats (in layer order,
// each centred on the 480 by 270 canvas by the intro) and the little strips it scatters over
// them, placed by the centre of their frames.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/art/art_paths.hpp"
#include "tools/art/figure.hpp"
#include "tools/art/heroes.hpp"
#include "tools/art/registry.hpp"
#include "tools/art/robed.hpp"
#include "tools/art/world.hpp"

namespace art {

namespace {

using I = UiInk;
constexpr Color CLEAR{0, 0, 0, 0};

void mirror(Image& img) {
    Image out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) out.set_rgba8(img.width() - 1 - x, y, img.get_rgba8(x, y));
    img = out;
}

// A quarter turn clockwise: a standing figure laid on its back, head to the left.
Image laid_down(const Image& img) {
    Image out(img.height(), img.width());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) out.set_rgba8(img.height() - 1 - y, x, img.get_rgba8(x, y));
    return out;
}

// Every painted pixel repainted as one mass with a lit rim (a figure against the night).
void silhouette(Image& img, const Ramp& r) {
    Sketch s(img);
    Mask m = s.opaque();
    img.fill(CLEAR);
    s.shade(m, r, 6);
}

// One of the two heroes at a scale, standing (or in a stride of the run) with its soles on `sole`.
Image hero_figure(HeroRig rig, float scale, int w, int h, int sole, int stride_frame, bool eyes_closed) {
    Image img(w, h);
    Sketch s(img);
    Look look = look_of(rig);
    look.scale = scale;
    Pose p = hero_pose(rig, stride_frame >= 0 ? "run" : "idle", std::max(stride_frame, 0));
    p.hip.x = float(w) * 0.42f;
    p.eyes_closed = eyes_closed;
    stand_on(look, p, float(sole + 1));
    draw_figure(s, look, p);
    settle(img, sole);
    return img;
}

const PlateTheme& zone(std::string_view prefix) {
    for (const PlateTheme& t : plate_themes())
        if (prefix == t.prefix) return t;
    return plate_themes().front();
}

// The three bands of a zone laid over each other into one picture.
void whole_zone(Image& f, const PlateTheme& t) {
    paint_plate(f, t, 0);
    for (int band = 1; band < 3; ++band) {
        Image layer(f.width(), f.height());
        paint_plate(layer, t, band);
        f.blend(layer, 0, 0);
    }
}

// The intro's first and third beats: the candles.
void candle_flame(Image& f, int i) {
    Sketch s(f);
    // The light it casts, faint, about the flame.
    const float halo[3] = {3.2f, 3.6f, 3.0f};
    s.fill_alpha(s.ellipse({3.5f, 5.0f}, halo[i], halo[i] + 1.0f), I::SAFFRON, 0.28f);
    s.shade(s.box(2, 8, 3, 6), ramps::BONE, 9);
    s.px(3, 7, I::INK);
    const float sway[3] = {0.0f, 0.7f, -0.6f}, tall[3] = {5.5f, 6.5f, 4.8f};
    const V b{3.5f, 7.5f};
    s.fill(s.poly({b + V{-1.9f, 0.0f}, b + V{-1.2f, -tall[i] * 0.5f}, b + V{sway[i], -tall[i]},
                   b + V{1.3f, -tall[i] * 0.45f}, b + V{1.9f, 0.0f}, b + V{0.0f, 1.0f}}),
           I::SAFFRON);
    s.fill(s.poly({b + V{-0.9f, 0.2f}, b + V{sway[i] * 0.5f, -tall[i] * 0.6f}, b + V{0.9f, 0.2f}}), I::GOLD_LIGHT);
    s.px(int(b.x + sway[i]), int(b.y - tall[i]), I::FLAME);
}

// The second beat: the accounting.
const PlateTheme& accounting() {
    static const PlateTheme t = [] {
        PlateTheme c = zone("m1_cold");
        c.prefix = "b2";
        c.sky = {I::VOID, I::VOID, I::ENV_PREDAWN, I::ASH_DEEP, I::VIOLET};
        c.horizon = 262;
        c.sun_x = 372;
        c.sun_y = 54;
        c.sun_r = 10;
        c.clouds = 7;
        c.stars = true;
        c.far = {I::VOID, I::VOID, I::ASH_DEEP, I::ASH};
        c.far_base = 170;
        c.far_amp = 10;
        c.far_buildings = 9;
        c.mid = {I::VOID, I::VOID, I::VOID, I::ASH_DEEP};
        c.mid_base = 196;
        c.mid_amp = 6;
        c.mid_buildings = 5;
        c.dead_trees = 5;
        c.green_glints = true;
        c.seed = 231;
        return c;
    }();
    return t;
}

// The clergy's ledger tower on the far band: a stepped ziggurat with green fire on its crown.
void ledger_tower(Image& f, float cx, int base) {
    Sketch s(f);
    Mask m = s.none();
    for (int st = 0; st < 5; ++st) {
        float w = 130.0f - float(st) * 24.0f, h = 18.0f;
        m |= s.box(cx - w * 0.5f, float(base) - h * float(st + 1), w, h + 1.0f);
    }
    m |= s.box(cx - 4.0f, float(base) - 104.0f, 8.0f, 14.0f);  // the stair's head
    s.shade(m, {I::VOID, I::VOID, I::ASH_DEEP, I::ASH}, 9);
    for (float y = float(base) - 2.0f; y > float(base) - 90.0f; y -= 3.0f) s.px(int(cx), int(y), I::ASH);
    for (int k = 0; k < 14; ++k) {  // lit slits of the scribes' rooms
        int x = int(cx - 50.0f + float(k % 7) * 16.0f + float(k / 7) * 8.0f), y = base - 10 - (k / 7) * 18;
        if (m.at(x, y)) s.px(x, y, I::GREEN);
    }
    green_flame(s, {cx, float(base) - 104.0f}, 1.6f, 0.5f);
}

void b2_band(Image& f, int band) {
    paint_plate(f, accounting(), band);
    if (band == 1) ledger_tower(f, float(f.width()) * 0.5f + 20.0f, 172);
}

// A row of the people of the towns, heads and shoulders, in their dimmed colours.
void crowd_row(Image& f, int) {
    Sketch s(f);
    Rng g(4177);
    const Ramp robes[] = {darker(ramps::CRIMSON), darker(ramps::LAPIS), darker(ramps::LEATHER),
                          ramps::ROBE_ASH,        darker(ramps::MUD),   ramps::ROBE_DARK};
    for (float x = 3.0f; x < float(f.width()) - 3.0f; x += g.range(7.0f, 11.5f)) {
        V head{x, 7.0f + g.range(0.0f, 5.0f)};
        const Ramp& robe = robes[g.irange(0, 5)];
        Mask body =
            s.poly({head + V{-3.5f, 3.5f}, head + V{3.5f, 3.5f}, head + V{5.5f, 40.0f}, head + V{-5.5f, 40.0f}});
        s.shade(body, robe, 6);
        if (g.unit() < 0.18f) {  // a dancer's raised arm, a singer's hand
            V hand = head + V{g.range(-5.0f, 5.0f), -6.0f};
            s.shade(s.capsule(head + V{2.0f, 5.0f}, hand, 1.1f), robe, 9);
        }
        s.shade(s.ellipse(head, 2.6f, 3.0f), darker(ramps::SKIN), 9);
        if (g.unit() < 0.4f) s.fill(s.box(head.x - 2.5f, head.y - 3.0f, 5.0f, 2.0f), robe.dark);  // a cap or a scarf
    }
    s.outline(I::VOID);
}

// A cleric of the ledger on the tower's terraces, the green fire of the count in one hand.
void clergy_sil(Image& f, int i) {
    Sketch s(f);
    RobedLook l;
    l.robe = ramps::ROBE_DARK;
    l.hood = {I::VOID, I::VOID, I::ASH_DEEP, I::ASH_DEEP};
    l.stole = ramps::VIOLET;
    l.hat = Hat::MITRE;
    l.scale = 1.9f;
    l.width = 9.0f;
    RobedPose p;
    p.head = {21.0f, 24.0f};
    p.hem = float(f.height() - 2);
    p.upper = {0.4f, 1.3f + 0.15f * float(i)};
    p.fore = {0.8f, 2.0f + 0.2f * float(i)};
    p.fire = {0.0f, 0.9f + 0.35f * float(i)};
    p.hem_phase = float(i);
    draw_robed(s, l, p);
    s.outline(I::VOID);
}

// The fourth beat: the earth remembers.
void b4_earth(Image& f, int) {
    Sketch s(f);
    const int ground = 46;
    const std::vector<Color> night = {I::VOID, I::VOID, I::ASH_DEEP};
    for (int y = 0; y < ground + 8; ++y)
        for (int x = 0; x < f.width(); ++x) s.px(x, y, dither(night, float(y) / float(ground), x, y));
    Rng g(404);
    for (int k = 0; k < 40; ++k)
        s.px(g.irange(0, f.width() - 1), g.irange(0, ground - 10), g.unit() < 0.3f ? I::BONE : I::ASH);
    // The strata: bands whose edges wave, darker and warmer downward.
    const std::vector<Color> soil = {I::MUDBRICK, I::LEATHER, I::OXBLOOD, I::INK, I::VOID};
    for (int x = 0; x < f.width(); ++x) {
        const float top =
            float(ground) + 3.0f * std::sin(float(x) * 0.021f) + 2.0f * value_noise(float(x) / 9.0f, 0.3f, 54, 7);
        for (int y = int(top); y < f.height(); ++y) {
            float depth = float(y - ground) / float(f.height() - ground);
            float wave = 0.04f * std::sin(float(x) * 0.03f + float(y) * 0.004f) +
                0.05f * value_noise(float(x) / 16.0f, float(y) / 10.0f, 30, 9);
            Color c = dither(soil, depth * 0.95f + wave, x, y);
            if (y == int(top)) c = I::ASH;
            s.px(x, y, c);
        }
    }
    // Stones and roots.
    for (int k = 0; k < 150; ++k) {
        V c{g.range(0.0f, float(f.width())), g.range(float(ground) + 8.0f, float(f.height()))};
        float r = g.range(1.0f, 3.2f);
        s.shade(s.ellipse(c, r * 1.4f, r), {I::INK, I::OXBLOOD, I::LEATHER, I::MUDBRICK}, 9);
    }
    for (int k = 0; k < 22; ++k) {
        V a{g.range(0.0f, float(f.width())), float(ground) + 2.0f};
        for (int seg = 0; seg < 5; ++seg) {
            V b = a + V{g.range(-9.0f, 9.0f), g.range(8.0f, 20.0f)};
            s.line(a, b, seg < 2 ? I::LEATHER : I::OXBLOOD);
            a = b;
        }
    }
    // What the fallen left: shields, helmets and spearheads, more of them deeper.
    for (int k = 0; k < 26; ++k) {
        V c{g.range(20.0f, float(f.width()) - 20.0f), g.range(120.0f, 330.0f)};
        switch (k % 3) {
            case 0: {
                Mask shield = s.ellipse(c, 6.0f, 6.0f);
                s.shade(shield, {I::INK, I::OXBLOOD, I::LEATHER, I::SAFFRON}, 9);
                s.px(int(c.x), int(c.y), I::GOLD);
                break;
            }
            case 1: {
                V tip = c + V{g.range(-14.0f, 14.0f), g.range(-4.0f, 4.0f)};
                s.line(c, tip, I::LEATHER);
                s.fill(s.ellipse(tip, 1.5f, 1.5f), I::ASH_LIGHT);
                break;
            }
            default:
                s.shade(s.ellipse(c, 4.0f, 3.0f) - s.box(c.x - 5.0f, c.y + 1.0f, 10.0f, 3.0f), ramps::GOLDWORK, 9);
        }
    }
    // At the bottom the Immortals themselves, laid in rows, the gold of their crowns still lit.
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 5; ++k) {
            HeroRig rig = (row + k) % 3 == 1 ? HeroRig::ARDA : HeroRig::GORDAFARID;
            Image stand = hero_figure(rig, 1.3f, 58, 62, 60, -1, true);
            Image lying = laid_down(stand);
            const int x = 12 + k * 94 + (row % 2) * 44, y = 352 + row * 40;
            f.blend(lying, x, y);
            // The crown's glint.
            s.px(x + 4, y + lying.height() / 2 - 4, I::GOLD_LIGHT);
            s.px(x + 5, y + lying.height() / 2 - 4, I::GOLD);
        }
    }
}

// The fifth beat: the ranks open their eyes.
void b5_ranks(Image& f, int) {
    Sketch s(f);
    // A night sky that pales to lapis at the horizon behind the ranks, so they stand dark on it.
    const std::vector<Color> air = {I::VOID, I::VOID, I::ENV_PREDAWN, I::LAPIS_DEEP};
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            const float t = y < 150 ? float(y) / 150.0f : std::max(0.55f, 1.0f - float(y - 150) / 110.0f);
            s.px(x, y, dither(air, t, x, y));
        }
    Rng g(5151);
    for (int k = 0; k < 50; ++k) s.px(g.irange(0, f.width() - 1), g.irange(0, 90), g.unit() < 0.3f ? I::BONE : I::ASH);
    // Four ranks from the far one to the near one, growing, spears raised.
    for (int rank = 0; rank < 4; ++rank) {
        const float scale = 0.75f + 0.3f * float(rank);
        const int w = int(std::ceil(46.0f * scale)), h = int(std::ceil(52.0f * scale));
        const int feet = 190 + rank * 30;
        const float pitch = 24.0f * scale;
        const Ramp r{I::VOID, I::VOID, I::VOID, rank < 2 ? I::ASH_DEEP : I::LAPIS_DEEP};
        for (float x = -float(rank % 2) * pitch * 0.5f; x < float(f.width()) + pitch; x += pitch) {
            const HeroRig rig = int(x / pitch + float(rank)) % 3 == 0 ? HeroRig::ARDA : HeroRig::GORDAFARID;
            Image fig = hero_figure(rig, scale, w, h, h - 2, -1, true);
            Sketch fs(fig);
            const float spear_x = float(w) * 0.62f;
            fs.fill(fs.box(spear_x, 3.0f, 1.0f, float(h) - 3.0f - 12.0f * scale), I::VOID);
            silhouette(fig, r);
            fs.px(int(spear_x), 2, I::ASH);
            fs.px(int(spear_x), 3, I::ASH_LIGHT);
            f.blend(fig, int(x) - w / 2, feet - h);
        }
    }
}

// Two eyes kindling in the dark.
void eye_ignite(Image& f, int i) {
    Sketch s(f);
    const Color eye = i == 0 ? I::SAFFRON : I::GOLD_LIGHT;
    s.px(1, 1, eye);
    s.px(5, 1, eye);
    if (i == 1) {
        s.px(0, 1, I::SAFFRON);
        s.px(6, 1, I::SAFFRON);
        s.px(1, 0, I::FLAME);
        s.px(5, 0, I::FLAME);
    }
}

// The farr's glint: a four-pointed star that swells and fades.
void farr_glint(Image& f, int i) {
    Sketch s(f);
    const int reach[3] = {1, 3, 2};
    s.px(3, 3, I::FLASH);
    for (int d = 1; d <= reach[i]; ++d) {
        const Color c = d == 1 ? I::GOLD_LIGHT : I::GOLD;
        s.px(3 + d, 3, c);
        s.px(3 - d, 3, c);
        s.px(3, 3 + d, c);
        s.px(3, 3 - d, c);
    }
    if (i == 1) {
        s.px(2, 2, I::SAFFRON);
        s.px(4, 4, I::SAFFRON);
        s.px(2, 4, I::SAFFRON);
        s.px(4, 2, I::SAFFRON);
    }
}

// The sixth beat: the crossing.
// The seam: a jagged fissure of light, gold-white at its heart, its flecks jumping frame by frame.
void seam_crack(Image& f, int i) {
    Sketch s(f);
    const float mid = float(f.width()) * 0.5f;
    auto x_at = [&](int y) {
        const float k = float(y) / 9.0f;
        const int k0 = int(k);
        const float t = k - float(k0);
        const float a = (hash01(k0, 0, 606) - 0.5f) * 8.0f, b = (hash01(k0 + 1, 0, 606) - 0.5f) * 8.0f;
        return mid + a + (b - a) * t;
    };
    for (int y = 0; y < f.height(); ++y) {
        const int x = int(std::round(x_at(y)));
        s.px(x - 2, y, I::SAFFRON);
        s.px(x - 1, y, I::GOLD_LIGHT);
        s.px(x, y, I::FLASH);
        s.px(x + 1, y, I::GOLD_LIGHT);
        s.px(x + 2, y, I::VIOLET);
        const float h = hash01(y, i, 717);
        if (h < 0.08f)
            s.px(x - 3 - int(h * 60.0f) % 5, y, I::GOLD);
        else if (h > 0.93f)
            s.px(x + 3 + int(h * 60.0f) % 5, y, I::VIOLET);
        else if (h > 0.89f)
            s.px(x + 3 + int(h * 40.0f) % 3, y, I::GREEN);
    }
}

// The seventh beat and the title: the hall of the column.
// A hero of the column striding to the front, half again life size.
void hero_step(Image& f, HeroRig rig, int i) {
    Image fig = hero_figure(rig, 1.5f, f.width(), f.height(), f.height() / 2 - 2, i, false);
    f.blit(fig, 0, 0);
    if (rig == HeroRig::ARDA) mirror(f);  // Arda comes in from the right
}

// The wall of the hall at night: ashlar lit by two braziers, a glazed frieze, a procession of
// the column carved along it, columns at the sides and a dark floor that mirrors the fires.
void title_bg(Image& f, int) {
    Sketch s(f);
    const V braziers[2] = {{32.0f, 166.0f}, {448.0f, 166.0f}};
    const int floor_y = 186;
    auto warmth = [&](int x, int y) {
        float d =
            std::min((V{float(x), float(y)} - braziers[0]).length(), (V{float(x), float(y)} - braziers[1]).length());
        return std::clamp(d / 190.0f, 0.0f, 1.0f);
    };
    const std::vector<Color> stone = {I::MUDBRICK, I::LEATHER, I::ASH_DEEP, I::VOID};
    const std::vector<Color> joint = {I::LEATHER, I::OXBLOOD, I::VOID, I::VOID};
    for (int y = 0; y < floor_y; ++y) {
        for (int x = 0; x < f.width(); ++x) {
            const int row = y / 14;
            const int bx = (x + (row % 2) * 19) % 38, by = y % 14;
            const float t = warmth(x, y);
            Color c = dither(stone, t, x, y);
            if (by == 13 || bx == 37)
                c = dither(joint, t, x, y);
            else if (by == 0 && t < 0.6f)
                c = dither({I::ENV_DAWN, I::MUDBRICK, I::LEATHER, I::ASH_DEEP}, t, x, y);
            s.px(x, y, c);
        }
    }
    // The glazed frieze along the top: lapis bricks with gold rosettes.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < f.width(); ++x) s.px(x, y, y == 8 ? I::INK : (y == 0 ? I::LAPIS : I::LAPIS_DEEP));
    for (int x = 12; x < f.width(); x += 24) {
        Mask rosette = s.ellipse({float(x), 4.0f}, 3.0f, 3.0f);
        s.fill(rosette, I::GOLD);
        s.px(x, 4, I::GOLD_LIGHT);
        s.px(x - 1, 4, I::SAFFRON);
    }
    // The procession: the column carved in profile, marching toward the middle of the wall.
    for (int k = 0; k < 18; ++k) {
        const bool left = k < 9;
        const int x = left ? 62 + k * 20 : 418 - (k - 9) * 20;
        Image fig = hero_figure(k % 3 == 2 ? HeroRig::ARDA : HeroRig::GORDAFARID, 0.8f, 40, 44, 42, k % 4, false);
        Sketch fs(fig);
        fs.shade(fs.capsule({27.0f, 1.0f}, {27.0f, 42.0f}, 0.8f), ramps::LEATHER, 9);  // the spear
        fs.fill(fs.poly({V{25.5f, 4.0f}, V{27.0f, 0.0f}, V{28.5f, 4.0f}}), I::ASH_LIGHT);
        if (!left) mirror(fig);
        const float t = warmth(x, 130);
        silhouette(fig,
                   t < 0.5f ? Ramp{I::OXBLOOD, I::LEATHER, I::MUDBRICK, I::ENV_DAWN}
                            : Ramp{I::VOID, I::VOID, I::ASH_DEEP, I::ASH});
        f.blend(fig, x - 20, 104);
    }
    for (int x = 0; x < f.width(); ++x) {  // the relief's ground line and lintel
        s.px(x, 148, warmth(x, 148) < 0.5f ? I::ENV_DAWN : I::ASH);
        s.px(x, 149, I::INK);
        s.px(x, 98, warmth(x, 98) < 0.5f ? I::LEATHER : I::ASH_DEEP);
    }
    // Two fluted columns.
    for (float cx : {78.0f, 402.0f}) {
        Mask shaft = s.box(cx - 8.0f, 9.0f, 16.0f, float(floor_y - 9));
        const float t = warmth(int(cx), 120);
        const Ramp r = t < 0.55f ? Ramp{I::OXBLOOD, I::LEATHER, I::MUDBRICK, I::ENV_DAWN}
                                 : Ramp{I::VOID, I::ASH_DEEP, I::ASH_DEEP, I::ASH};
        s.shade(shaft, r, 9);
        for (int y = 20; y < floor_y - 6; ++y)
            for (int fx = int(cx) - 6; fx < int(cx) + 7; fx += 3) s.px(fx, y, r.dark);
        Mask capital = s.box(cx - 14.0f, 9.0f, 28.0f, 10.0f) | s.ellipse({cx - 13.0f, 15.0f}, 4.0f, 4.0f) |
            s.ellipse({cx + 13.0f, 15.0f}, 4.0f, 4.0f);
        s.shade(capital, r, 9);
        s.shade(s.box(cx - 11.0f, float(floor_y) - 8.0f, 22.0f, 8.0f), r, 9);
    }
    // The floor: dark slabs, seams widening toward the viewer, the fires' glow on the stone.
    for (int y = floor_y; y < f.height(); ++y) {
        const float depth = float(y - floor_y) / float(f.height() - floor_y);
        for (int x = 0; x < f.width(); ++x) {
            float glow = 1.0f;
            for (const V& b : braziers)
                glow = std::min(glow, std::abs(float(x) - b.x) / (30.0f + 60.0f * depth) + depth * 0.3f);
            Color c =
                dither({I::LEATHER, I::ASH_DEEP, I::VOID, I::VOID}, 0.35f + 0.65f * std::clamp(glow, 0.0f, 1.0f), x, y);
            const int seam = int(std::pow(float(y - floor_y), 1.3f)) % 22;
            if (seam == 0) c = I::INK;
            if (y == floor_y) c = I::ENV_DAWN;
            s.px(x, y, c);
        }
    }
    // The braziers: a bronze bowl of coals on three legs.
    for (const V& b : braziers) {
        for (float dx : {-7.0f, 0.0f, 7.0f})
            s.shade(s.capsule(b + V{dx * 0.5f, 8.0f}, V{b.x + dx, float(floor_y) - 1.0f}, 1.1f), ramps::LEATHER, 9);
        Mask bowl = s.poly({b + V{-11.0f, 0.0f}, b + V{11.0f, 0.0f}, b + V{7.0f, 8.0f}, b + V{-7.0f, 8.0f}});
        s.shade(bowl, {I::INK, I::OXBLOOD, I::LEATHER, I::SAFFRON}, 9);
        for (int x = int(b.x) - 10; x <= int(b.x) + 10; ++x)
            s.px(x, int(b.y) - 1, hash01(x, 1, 88) < 0.5f ? I::FLAME : I::SAFFRON);
        for (int x = int(b.x) - 8; x <= int(b.x) + 8; x += 2) s.px(x, int(b.y) - 2, I::GOLD);
        s.shade(s.box(b.x - 12.0f, b.y, 24.0f, 2.0f), ramps::GOLDWORK, 9);
    }
}

}  // namespace

void register_intro(Registry& r) {
    const std::string plates = "assets/ui/intro/plates/", strips = "assets/ui/intro/strips/";
    r.add(plates + "b2_sky.png", [](Image& f, int) { b2_band(f, 0); });
    r.add(plates + "b2_far.png", [](Image& f, int) { b2_band(f, 1); });
    r.add(plates + "b2_mid.png", [](Image& f, int) { b2_band(f, 2); });
    r.add(plates + "b4_earth.png", b4_earth);
    r.add(plates + "b5_ranks.png", b5_ranks);
    r.add(plates + "b6_cold.png", [](Image& f, int) { whole_zone(f, zone("m1_cold")); });
    r.add(plates + "b6_gold.png", [](Image& f, int) { whole_zone(f, zone("m1_gold")); });
    r.add(strips + "candle_flame.png", candle_flame);
    r.add(strips + "crowd_row.png", crowd_row);
    r.add(strips + "clergy_sil.png", clergy_sil);
    r.add(strips + "eye_ignite.png", eye_ignite);
    r.add(strips + "farr_glint.png", farr_glint);
    r.add(strips + "seam_crack.png", seam_crack);
    r.add(strips + "hero_step_gordafarid.png", [](Image& f, int i) { hero_step(f, HeroRig::GORDAFARID, i); });
    r.add(strips + "hero_step_arda.png", [](Image& f, int i) { hero_step(f, HeroRig::ARDA, i); });
    r.add("assets/ui/title_bg.png", title_bg);
}

}  // namespace art
