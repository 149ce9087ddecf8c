// Props of the levels: the captive cage, liberation flags, the chapar station, amphorae and
// their shards, the clergy banner, the false wall's crack, reeds, the seam's crackle, the qanat
// channel and roots, and the pickup icons.
#include <cmath>

#include "tools/art/art_paths.hpp"
#include "tools/art/figure.hpp"
#include "tools/art/registry.hpp"
#include "tools/art/robed.hpp"

namespace art {

namespace {

void cage(Image& f, int i) {
    Sketch s(f);
    // Frame 0: the shut cage; frame 1: bars bent open.
    Mask top = s.box(1, 1, 26, 3), base = s.box(1, 40, 26, 4);
    s.shade(top | base, ramps::LEATHER, 9);
    s.fill(s.box(2, 2, 24, 1), UiInk::GOLD);
    for (int k = 0; k < 6; ++k) {
        float x = 3.0f + float(k) * 4.4f;
        // Only the two middle bars part in frame 1: bar 2 at x 11.8 bows to 8.8 and bar 3 at 16.2
        // to 19.2, which widens the gap at row 22 from 4.4 to 10.4.
        float bend = i == 1 && (k == 2 || k == 3) ? (k == 2 ? -3.0f : 3.0f) : 0.0f;
        Mask bar = s.capsule({x, 4}, {x + bend, 22}, 0.7f) | s.capsule({x + bend, 22}, {x, 40}, 0.7f);
        s.shade(bar, ramps::STEEL, 9);
    }
    // The crossbar lies over the bars, so it must follow the loop; the seal then covers both and
    // comes after the outline.
    s.fill(s.box(1, 20, 26, 2), UiInk::ASH);
    s.outline(UiInk::INK);
    // The clergy's lock: a wax seal with the green eye.
    s.fill(s.ellipse({14, 21}, 2.2f, 2.2f), i == 1 ? UiInk::ASH : UiInk::BONE);
    s.px(14, 21, i == 1 ? UiInk::INK : UiInk::GREEN);
}

// Cloth 22 by 15 hung from its left edge, rippling; three bands as the flags of the land.
void flag(Image& f, bool lion, int i) {
    Sketch s(f);
    const Color bands[3] = {UiInk::GREEN, UiInk::BONE, UiInk::CRIMSON};
    for (int x = 0; x < 22; ++x) {
        // The factor x / 22 ties the ripple to the hoist: the shift is -1, 0 or 1 and stays 0
        // through column 10. Each frame moves the phase by 2.1, close to a third of a turn, so
        // three frames loop.
        int wave = int(std::round(std::sin(float(x) * 0.45f - float(i) * 2.1f) * 1.0f * float(x) / 22.0f));
        for (int y = 0; y < 15; ++y) {
            Color c = bands[std::min(2, y * 3 / 15)];
            if (lion) c = bands[std::min(2, y * 3 / 15)];
            // The extra 1 keeps the highest ripple inside the image: y 0 with wave -1 lands on row
            // 0, and y 14 with wave 1 on row 16.
            f.set_pixel(x, y + wave + 1, c);
        }
        // Shade the folds: the trough of each ripple one step darker.
        if (std::sin(float(x) * 0.45f - float(i) * 2.1f) < -0.6f)
            for (int y = 0; y < 15; ++y) {
                // Shading reads back the band colour just painted and swaps it for a darker
                // partner, so it has to run before the emblem, and a changed band colour needs a
                // new pair here.
                Color c = f.get_pixel(x, y + wave + 1);
                if (c == UiInk::GREEN)
                    f.set_pixel(x, y + wave + 1, UiInk::TURQUOISE);
                else if (c == UiInk::BONE)
                    f.set_pixel(x, y + wave + 1, UiInk::ASH_LIGHT);
                else if (c == UiInk::CRIMSON)
                    f.set_pixel(x, y + wave + 1, UiInk::OXBLOOD);
            }
    }
    if (!lion) {
        // The crab of the clergy, black on the white band, a red claw raised.
        Mask crab = s.ellipse({11, 8}, 3.5f, 2.2f) | s.capsule({6, 6}, {8, 8}, 0.7f) |
            s.capsule({16, 6}, {14, 8}, 0.7f) | s.capsule({7, 11}, {9, 9}, 0.6f) | s.capsule({15, 11}, {13, 9}, 0.6f);
        s.fill(crab, UiInk::VOID);
        s.px(16, 5, UiInk::OXBLOOD);
        s.px(6, 5, UiInk::OXBLOOD);
    } else {
        // The lion and sun: a saffron sun behind a gold lion, a crown above.
        s.fill(s.ellipse({12.5f, 7.5f}, 4.0f, 4.0f), UiInk::SAFFRON);
        Mask lionm = s.ellipse({11, 9}, 4.0f, 2.0f) | s.ellipse({14.5f, 7}, 1.8f, 1.8f) | s.box(8, 10, 1, 2) |
            s.box(13, 10, 1, 2);
        s.fill(lionm, UiInk::GOLD);
        s.px(15, 7, UiInk::INK);
        s.fill(s.box(11, 1, 4, 2), UiInk::GOLD);
        s.px(11, 0, UiInk::GOLD);
        s.px(14, 0, UiInk::GOLD);
    }
    s.fill(s.box(0, 0, 1, 16), UiInk::INK);  // the hoist
    s.outline(UiInk::INK);
}

// Frame 1 burns; for any other index the bowl holds ash. Post, foot and bowl do not depend on the
// index, so only the fire changes.
void station(Image& f, int i) {
    Sketch s(f);
    // A brick post with a brazier bowl on top (the bowl at row 10).
    Mask post = s.box(8, 13, 8, 39);
    Mask foot = s.box(5, 48, 14, 6);
    s.shade(post, ramps::MUD, 5);
    for (int y = 16; y < 48; y += 4) s.line({9, float(y)}, {14, float(y)}, UiInk::LEATHER);
    s.shade(foot, ramps::MUD, 9);
    Mask bowl = s.poly({{3, 8}, {21, 8}, {17, 13}, {7, 13}});
    s.shade(bowl, ramps::GOLDWORK, 9);
    // The chapar's sign: a lapis plaque with the winged disc.
    s.shade(s.box(9, 24, 6, 6), ramps::LAPIS, 9);
    s.px(11, 26, UiInk::GOLD);
    s.px(12, 26, UiInk::GOLD);
    if (i == 1) {
        Mask flame = s.poly({{5, 8}, {8, 3}, {11, 5}, {13, 0}, {16, 4}, {19, 8}});
        Mask core = s.poly({{8, 8}, {11, 4}, {13, 3}, {16, 8}});
        s.fill(flame, UiInk::FLAME);
        s.fill(core, UiInk::GOLD);
        s.px(12, 6, UiInk::GOLD_LIGHT);
    } else {
        s.fill(s.box(6, 7, 12, 1), UiInk::ASH_DEEP);  // cold ash in the bowl
    }
    s.outline(UiInk::INK);
}

// The index is the damage stage, and the stages add up: 1 draws one crack, 2 keeps it, lengthens
// it from (6, 12) and adds another.
void amphora(Image& f, int i) {
    Sketch s(f);
    Mask body = s.ellipse({8, 12}, 6.0f, 7.5f) | s.box(5.5f, 2, 5, 4) | s.box(4, 1, 8, 2);
    Mask handles = s.capsule({4, 4}, {3, 9}, 0.7f) | s.capsule({12, 4}, {13, 9}, 0.7f);
    s.shade(body | handles, ramps::MUD, 5);
    // Cutting the bands with the body mask makes them end at the belly's curve.
    s.fill(s.box(3, 11, 10, 1) & body, UiInk::CRIMSON);  // a painted band
    s.fill(s.box(3, 13, 10, 1) & body, UiInk::INK);
    s.outline(UiInk::INK);
    // Cracks grow with the damage.
    if (i >= 1) s.line({8, 5}, {6, 12}, UiInk::INK);
    if (i >= 2) {
        s.line({6, 12}, {9, 18}, UiInk::INK);
        s.line({10, 8}, {12, 13}, UiInk::INK);
        // Zeroed pixels, alpha included, chip holes through the finished pot; they come after the
        // outline, which therefore does not rim them.
        f.set_rgba8(11, 16, 0);
        f.set_rgba8(12, 16, 0);
    }
}

// The index picks one of four shapes and must stay within 0 to 3, since it goes straight into the
// table. Only '1' paints; a space and a '0' both leave the pixel untouched.
void shard(Image& f, int i) {
    const char* shapes[4][4] = {{"01 0", "111 ", "11  ", "    "},
                                {"1100", "1110", "0110", "    "},
                                {"0110", "1111", "0100", "    "},
                                {"1000", "1100", "1110", "    "}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (shapes[i][y][x] == '1')
                f.set_pixel(x, y, y == 0 ? UiInk::ENV_DAWN : (x % 2 ? UiInk::LEATHER : UiInk::MUDBRICK));
    // All four shapes have a '1' at (1, 1), so this recolours a solid pixel: crimson on odd
    // shards, mudbrick on even ones.
    f.set_pixel(1, 1, i % 2 ? UiInk::CRIMSON : UiInk::MUDBRICK);
}

void banner(Image& f, int i) {
    Sketch s(f);
    float sway = i == 0 ? -0.6f : 0.6f;
    s.shade(s.box(1, 0, 14, 2), ramps::LEATHER, 9);
    // The upper corners stay at x 2 and 14 while the lower points take the full sway, so the cloth
    // swings from its rod.
    Mask cloth = s.poly({{2, 2}, {14, 2}, {14 + sway, 30}, {8 + sway, 26}, {2 + sway, 30}});
    s.shade(cloth, ramps::VIOLET, 9);
    // Taking away the cloth moved up two rows leaves the pixels with no cloth two rows below them:
    // a hem that follows the notched lower edge.
    Mask hem = cloth - cloth.shifted(0, -2);
    s.fill(hem, UiInk::GOLD);
    // The clergy's eye.
    s.fill(s.ellipse({8 + sway * 0.5f, 12}, 3.5f, 2.2f), UiInk::BONE);
    s.fill(s.ellipse({8 + sway * 0.5f, 12}, 1.2f, 1.2f), UiInk::GREEN);
    s.line({4, 18}, {12 + sway, 18}, UiInk::GOLD);
    s.outline(UiInk::INK);
}

void crack(Image& f, int) {
    Sketch s(f);
    // A faint tell over the wall tiles: hairline cracks and a lighter rim.
    Rng g(23);
    // The fixed seed gives the same crack on each run. x is the crack's column, which wanders by
    // at most one per row and is held within 3 to 12.
    int x = 8;
    for (int y = 3; y < 45; ++y) {
        s.px(x, y, UiInk::VOID);
        if (y % 3 == 0) s.px(x + 1, y, UiInk::ASH_LIGHT);
        if (g.unit() < 0.4f) x = std::clamp(x + (g.unit() < 0.5f ? -1 : 1), 3, 12);
        if (y == 18 || y == 31) {
            for (int k = 1; k < 5; ++k) s.px(x + k, y + k / 2, UiInk::VOID);
        }
    }
}

void reeds(Image& f, int i) {
    Sketch s(f);
    const float lean = i == 0 ? -1.0f : 1.0f;
    for (int k = 0; k < 4; ++k) {
        float x = 2.0f + float(k) * 2.6f;
        // For k 0 to 3 the remainder is k itself, so the tips stand at rows 3, 5, 7 and 9.
        float top = 3.0f + float((k * 5) % 4) * 2.0f;
        // The foot is fixed at row 24 and only the tip leans, by 1 px for even stalks and 2 for
        // odd; the leather head hangs from the same tip.
        s.fill(s.capsule({x, 24}, {x + lean * (1.0f + float(k % 2)), top}, 0.6f),
               k % 2 ? UiInk::TURQUOISE : UiInk::GREEN);
        s.fill(s.capsule({x + lean * (1.0f + float(k % 2)), top}, {x + lean * (1.0f + float(k % 2)), top + 3}, 0.9f),
               UiInk::LEATHER);
    }
    s.outline(UiInk::INK);
}

void fissure(Image& f, int i) {
    Sketch s(f);
    // Each frame has its own seed, so the rift jumps to another path. All draws share one stream:
    // adding or removing one alters what is painted after it.
    Rng g(uint32_t(300 + i));
    int x = 7;
    for (int y = 0; y < 24; ++y) {
        s.px(x - 1, y, UiInk::VIOLET);
        s.px(x, y, UiInk::GREEN);
        s.px(x + 1, y, g.unit() < 0.5f ? UiInk::BONE : UiInk::GREEN);
        s.px(x + 2, y, UiInk::VIOLET);
        if (g.unit() < 0.35f) x = std::clamp(x + (g.unit() < 0.5f ? -1 : 1), 3, 10);
        if (g.unit() < 0.12f) {
            int dir = g.unit() < 0.5f ? -1 : 1;
            for (int k = 2; k < 5; ++k) s.px(x + dir * k, y - k / 2, UiInk::GREEN);
        }
    }
}

void channel(Image& f, int i) {
    for (int x = 0; x < 16; ++x) {
        f.set_pixel(x, 0, UiInk::ENV_DAWN);
        f.set_pixel(x, 5, UiInk::LEATHER);
        for (int y = 1; y < 5; ++y) {
            // Glints repeat every 8 columns, so they join up across the 16 columns, and a frame
            // moves them by 4, so two frames loop. On row 1 they sit at x 5 and 13, then at 1 and
            // 9.
            bool glint = (x + i * 4 + y * 3) % 8 == 0;
            f.set_pixel(x, y, glint ? UiInk::BONE : (y == 1 ? UiInk::TURQUOISE : UiInk::LAPIS));
        }
    }
}

void roots(Image& f, int i) {
    Sketch s(f);
    float sway = i == 0 ? -0.7f : 0.7f;
    const float xs[4] = {2, 6, 10, 13};
    const float len[4] = {12, 17, 9, 14};
    for (int k = 0; k < 4; ++k) {
        // The top never moves, the middle takes half the sway and the tip one and a half times it,
        // so a root swings from the ceiling; odd roots also kink 1 px to the right.
        V top{xs[k], 0}, mid{xs[k] + sway * 0.5f + float(k % 2), len[k] * 0.5f}, tip{xs[k] + sway * 1.5f, len[k]};
        s.fill(s.capsule(top, mid, 0.9f, 0.7f) | s.capsule(mid, tip, 0.7f, 0.5f),
               k % 2 ? UiInk::LEATHER : UiInk::SKIN_SHADE);
    }
    s.outline(UiInk::INK);
}

// Pickup icons: naphtha (a pot of fire), rain (a volley of arrows), spara (the wicker
// shield), pots (a pair of throwing pots).
void pickup(Image& f, int i) {
    Sketch s(f);
    // The index chooses an icon, not a moment of an animation. Each case calls the outline itself
    // because the fire pot needs its flame painted afterwards, without an ink edge.
    switch (i) {
        case 0:
            s.shade(s.ellipse({8, 11}, 4.5f, 4.0f) | s.box(6, 5, 4, 3), ramps::MUD, 9);
            s.fill(s.box(5, 10, 7, 1), UiInk::CRIMSON);
            s.outline(UiInk::INK);
            {
                Mask fl = s.poly({{5.5f, 5}, {8, 0}, {10.5f, 5}});
                s.fill(fl, UiInk::FLAME);
                s.fill(s.poly({{7, 5}, {8, 2}, {9, 5}}), UiInk::GOLD);
            }
            break;
        case 1:
            for (int k = 0; k < 3; ++k) {
                float x = 3.5f + float(k) * 4.5f;
                s.fill(s.capsule({x - 1, 1}, {x + 1, 12}, 0.5f), UiInk::LEATHER);
                s.fill(s.poly({{x - 1, 11}, {x + 3, 11}, {x + 1.5f, 15}}), UiInk::ASH_LIGHT);
                s.px(int(x - 1), 1, UiInk::CRIMSON);
                s.px(int(x), 2, UiInk::CRIMSON);
            }
            s.outline(UiInk::INK);
            break;
        case 2: {
            Mask shield = s.poly({{3, 2}, {13, 2}, {14, 8}, {8, 15}, {2, 8}});
            s.shade(shield, ramps::GOLDWORK, 9);
            for (int y = 4; y < 13; y += 2) s.line({3, float(y)}, {13, float(y)}, UiInk::SAFFRON);
            s.fill(s.ellipse({8, 7}, 1.5f, 1.5f), UiInk::LAPIS);
            s.outline(UiInk::INK);
            break;
        }
        default:
            for (int k = 0; k < 2; ++k) {
                V c{5.0f + float(k) * 6.0f, 10.0f - float(k)};
                s.shade(s.ellipse(c, 3.3f, 3.5f) | s.box(c.x - 1.5f, c.y - 6, 3, 3), ramps::MUD, 9);
                s.px(int(c.x), int(c.y - 6), UiInk::SAFFRON);
            }
            s.outline(UiInk::INK);
            break;
    }
}

}  // namespace

// The paths are lookup keys, so they must match the strips' paths exactly; adding a path twice
// keeps the later painter. The strip sets how many frames are asked for, and shard can serve no
// more than four.
void register_props(Registry& r) {
    const std::string d = "assets/sprites/props/";
    r.add(d + "captive_cage_2.png", cage);
    r.add(d + "flag_crab_2.png", [](Image& f, int i) { flag(f, false, i); });
    r.add(d + "flag_lion_3.png", [](Image& f, int i) { flag(f, true, i); });
    r.add(d + "chapar_station_2.png", station);
    r.add(d + "amphora_3.png", amphora);
    r.add(d + "amphora_shard_4.png", shard);
    r.add(d + "banner_2.png", banner);
    r.add(d + "false_wall_crack_1.png", crack);
    r.add(d + "reeds_sway_2.png", reeds);
    r.add(d + "fissure_2.png", fissure);
    r.add(d + "qanat_channel_2.png", channel);
    r.add(d + "qanat_roots_2.png", roots);
    r.add("assets/sprites/ui/pickups_4.png", pickup);
}

}  // namespace art
