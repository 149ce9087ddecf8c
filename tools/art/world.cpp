// The terrain atlases and the parallax plates. The gold half of a mission is warm mudbrick and
// sandstone under a saffron sky; past the seam everything is ash-grey, cold and cracked, lit
// only by the clergy's green fire. Plates repeat every 480 px, so every pattern across them
// has a whole number of periods in that width.
#include <cmath>
#include <functional>

#include "tools/art/art_paths.hpp"
#include "tools/art/figure.hpp"
#include "tools/art/paint.hpp"
#include "tools/art/registry.hpp"
#include "tools/art/world.hpp"

namespace art {

namespace {

constexpr float PI = engine::PI;

// A 16 by 16 window onto the atlas with its own local coordinates. It holds the image by
// reference, so it must not outlive it. Cells are cheap to make and are built afresh for each
// block of paint_atlas.
struct Cell {
    Image& img;
    int ox, oy;  // top-left of the cell in the atlas
    // Writes outside the cell are dropped. Patterns may therefore overrun their edges, as the
    // wandering crack in ground_fill can, without marking the neighbouring tile.
    void px(int x, int y, const Color& c) {
        if (x >= 0 && y >= 0 && x < 16 && y < 16) img.set_pixel(ox + x, oy + y, c);
    }
    void rect(int x, int y, int w, int h, const Color& c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) px(i, j, c);
    }
    // The low byte of the packed colour is alpha, so any pixel that is not fully transparent
    // counts. Positions outside the cell count as unpainted.
    bool painted(int x, int y) const {
        return x >= 0 && y >= 0 && x < 16 && y < 16 && (img.get_rgba8(ox + x, oy + y) & 0xFF) != 0;
    }
};

// Bricks of 8 by 4 in running bond, with mortar lines and lit upper edges.
void bricks(Cell& c, const Ramp& r, int y0, int y1, uint32_t seed, bool cracked) {
    // Rows are counted from y0, so the first course always begins with its lit edge, even when a
    // coping is left above. Two 8 px bricks fill the 16 px width and odd rows shift by 4: upright
    // joints fall at x = 7 and 15 on even rows, at 3 and 11 on odd ones, and the pattern meets
    // itself sideways.
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < 16; ++x) {
            int row = (y - y0) / 4;
            int bx = (x + (row % 2) * 4) % 8;
            int by = (y - y0) % 4;
            Color col = r.base;
            // Mortar is tested first, so it wins where a joint crosses a lit edge. The dark flecks
            // come last and touch only the brick's face; halving x and y makes them blocks of up
            // to 2 by 2.
            if (by == 3 || bx == 7)
                col = r.dark;
            else if (by == 0 || bx == 0)
                col = r.light;
            else if (hash01(x / 2, y / 2, seed) < 0.18f)
                col = r.dark;
            c.px(x, y, col);
        }
    }
    if (cracked) {
        // A jagged crack down the cell.
        Rng g(seed);
        // The generator is seeded from the argument, so a rebuilt cell gets the same crack. It
        // starts a row below y0, leaving the lit top edge whole.
        int x = g.irange(4, 11);
        for (int y = y0 + 1; y < y1; ++y) {
            c.px(x, y, UiInk::VOID);
            // The line keeps its column on more than half the rows and otherwise moves one pixel
            // either way, which gives short straight runs. The clamp then keeps it off the
            // outermost columns.
            if (g.unit() < 0.45f) x += g.unit() < 0.5f ? -1 : 1;
            x = std::clamp(x, 1, 14);
        }
    }
}

// Fills the cell with speckled soil from row from_y down; the rows above are left as they were,
// for the caller to paint.
void earth(Cell& c, const Ramp& r, uint32_t seed, int from_y) {
    for (int y = from_y; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Coarse noise in 2 by 2 blocks carries 60% of the value and single-pixel noise 40%,
            // so the specks clump without looking square. The lowest values are picked twice: n =
            // 0.05 first gives dark, then the next test replaces it with deep.
            float n = hash01(x / 2, y / 2, seed) * 0.6f + hash01(x, y, seed + 1) * 0.4f;
            Color col = n < 0.2f ? r.dark : (n > 0.86f ? r.light : r.base);
            if (n < 0.07f) col = r.deep;
            c.px(x, y, col);
        }
    // Pebbles: a lit pixel over a dark one.
    Rng g(seed * 7 + 1);
    for (int k = 0; k < 3; ++k) {
        // y stops at 14 so that the shadow at y + 1 still lands inside the cell.
        int x = g.irange(1, 14), y = g.irange(from_y + 2, 14);
        c.px(x, y, r.light);
        c.px(x, y + 1, r.deep);
    }
}

// Inks the empty pixels that touch a painted one on any of four sides. It needs a cell that was
// transparent before its shape was drawn, and it must run after the whole shape is in place. Where
// the shape reaches the cell's border there is no room for ink, so that side stays open to the
// next tile.
void outline_cell(Cell& c, const Color& ink) {
    // The coverage is recorded before any ink goes down. Reading the image during the second pass
    // would count fresh ink as shape and let the outline spread across the cell.
    bool on[16][16];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) on[y][x] = c.painted(x, y);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (on[y][x]) continue;
            bool near = (x > 0 && on[y][x - 1]) || (x < 15 && on[y][x + 1]) || (y > 0 && on[y - 1][x]) ||
                (y < 15 && on[y + 1][x]);
            if (near) c.px(x, y, ink);
        }
}

// Paints one complete atlas, 8 cells wide and 4 high, in the theme's colours. Shapes are found by
// their alpha, so the image should start out transparent. Each block has a fixed cell and fixed
// seed offsets: moving a block changes where its tile is found, and changing an offset redraws its
// pattern.
void paint_atlas(Image& img, const Theme& t) {
    auto cell = [&](int col, int row) { return Cell{img, col * 16, row * 16}; };
    // The two themes start from distant seeds, so the cold tiles differ from the gold ones in
    // their noise as well as their colour.
    const uint32_t s = t.cold ? 900u : 100u;

    {  // marsh_top: ground under open air, a lip of grass or ash crust
        Cell c = cell(0, 0);
        // The soil goes down first from row 3, because the loop below then replaces rows 3 and 4
        // with a clean lit line and a plain one under it. Rows 0 and 1 are painted only where the
        // hash allows, which leaves the lip ragged and see-through.
        earth(c, t.earth, s + 1, 3);
        for (int x = 0; x < 16; ++x) {
            c.px(x, 3, t.earth.light);
            c.px(x, 2, t.grass.base);
            if (hash01(x, 0, s) < 0.55f) c.px(x, 1, t.grass.light);
            if (hash01(x, 1, s) < 0.25f) c.px(x, 0, t.grass.light);
            c.px(x, 4, t.earth.base);
        }
        if (t.cold)
            for (int x = 2; x < 16; x += 5) c.px(x, 5 + (x % 3), UiInk::GREEN);
    }
    {  // ground_fill
        Cell c = cell(1, 0);
        earth(c, t.earth, s + 2, 0);
        if (t.cold) {
            Rng g(s + 3);
            int x = 5;
            // This crack runs the full height and is not clamped; if it strays past the side, the
            // cell drops those pixels.
            for (int y = 0; y < 16; ++y) {
                c.px(x, y, UiInk::VOID);
                if (g.unit() < 0.4f) x += g.unit() < 0.5f ? -1 : 1;
            }
        }
    }
    {  // mud_top and mud_fill: sun-dried mud with straw
        Cell top = cell(2, 0), fill = cell(3, 0);
        // The bricks start at row 2 to leave room for the two-row coping. Only the top tile can be
        // cracked; the fill is whole in both themes.
        bricks(top, t.mud, 2, 16, s + 4, t.cold);
        for (int x = 0; x < 16; ++x) {
            top.px(x, 1, t.mud.light);
            top.px(x, 0, t.mud.dark);
        }
        bricks(fill, t.mud, 0, 16, s + 5, false);
    }
    {  // platforms: a slab with a lit top, brackets below; plat_1 stands alone
        for (int k = 0; k < 4; ++k) {
            Cell c = cell(4 + k, 0);
            // k = 0 is the left end, 1 the middle, 2 the right end, and 3 has both ends closed. A
            // closed end gives up its outermost column to the ink line, while an open one runs to
            // the cell's edge so that slabs join.
            bool left = k == 0 || k == 3, right = k == 2 || k == 3;
            int x0 = left ? 1 : 0, x1 = right ? 15 : 16;
            for (int x = x0; x < x1; ++x) {
                c.px(x, 0, t.stone.light);
                for (int y = 1; y < 7; ++y) c.px(x, y, y == 6 ? t.stone.dark : t.stone.base);
                if ((x % 8) == 7) c.px(x, 3, t.stone.dark);
            }
            if (left)
                for (int y = 0; y < 7; ++y) c.px(0, y, UiInk::INK);
            if (right)
                for (int y = 0; y < 7; ++y) c.px(15, y, UiInk::INK);
            for (int x = x0; x < x1; ++x) c.px(x, 7, UiInk::INK);
            // Brackets under the ends.
            if (left) c.rect(2, 8, 3, 4 - 1, t.stone.dark);
            if (right) c.rect(11, 8, 3, 3, t.stone.dark);
            if (!left && !right) c.rect(6, 8, 4, 2, t.stone.dark);
            // Only the two end pieces get a green spark, at x = 6 for the left and x = 8 for the
            // right.
            if (t.cold && k % 2 == 0) c.px(6 + k, 4, UiInk::GREEN);
        }
    }
    {  // wall: the darker brick behind, which does not collide
        Cell c = cell(0, 1);
        bricks(c, t.wall, 0, 16, s + 6, t.cold);
    }
    {  // rosette: a glazed twelve-petal flower on the wall
        Cell c = cell(1, 1);
        bricks(c, t.wall, 0, 16, s + 7, false);
        Image& im = img;
        // These calls draw on the whole atlas and skip the cell's clipping, so the cell's origin
        // of 16, 16 is added by hand. The largest radius, 6 about the centre at 8, stays inside
        // the tile. Moving the rosette means changing each of these offsets too.
        UiInk::disc(im, 16 + 8.0f, 16 + 8.0f, 6.0f, UiInk::INK);
        UiInk::disc(im, 16 + 8.0f, 16 + 8.0f, 5.0f, t.glaze.base);
        for (int k = 0; k < 12; ++k) {
            // Petals sit 30 degrees apart at a radius of 3.6 and are cut down to whole pixels: k =
            // 0 lands on local x = 11, k = 6 on x = 4.
            float a = float(k) * PI / 6.0f;
            UiInk::put(im, 16 + int(8 + std::cos(a) * 3.6f), 16 + int(8 + std::sin(a) * 3.6f), t.glaze.light);
        }
        UiInk::disc(im, 16 + 8.0f, 16 + 8.0f, 1.6f, t.accent.light);
    }
    for (int k = 0; k < 2; ++k) {  // lotus_a / lotus_b: a frieze of lotus and bud
        Cell c = cell(2 + k, 1);
        c.rect(0, 0, 16, 16, t.glaze.dark);
        c.rect(0, 0, 16, 2, t.accent.base);
        c.rect(0, 14, 16, 2, t.accent.base);
        c.rect(0, 2, 16, 1, UiInk::INK);
        c.rect(0, 13, 16, 1, UiInk::INK);
        int cx = 8;
        if (k == 0) {  // open lotus
            c.rect(cx - 1, 8, 2, 5, t.accent.dark);
            // Integer halving makes a low arch, from y = 8 at the ends to y = 6 in the middle. The
            // block drawn next covers most of it, leaving the tip and the two end pixels lit.
            for (int i = -4; i <= 4; ++i) c.px(cx + i, 8 - (4 - std::abs(i)) / 2, t.accent.light);
            c.rect(cx - 3, 7, 7, 2, t.accent.base);
            c.px(cx, 4, t.accent.light);
        } else {  // bud
            c.rect(cx - 1, 9, 2, 4, t.accent.dark);
            c.rect(cx - 2, 5, 4, 4, t.accent.base);
            c.px(cx - 1, 5, t.accent.light);
            c.px(cx, 4, t.accent.light);
        }
    }
    for (int k = 0; k < 2; ++k) {  // cune_a / cune_b: a stone inscribed with wedges
        Cell c = cell(4 + k, 1);
        c.rect(0, 0, 16, 16, t.stone.base);
        c.rect(0, 0, 16, 1, t.stone.light);
        c.rect(0, 15, 16, 1, t.stone.dark);
        Rng g(s + 20 + uint32_t(k));
        for (int row = 0; row < 4; ++row)
            for (int x = 1; x < 15; x += 3) {
                // Leaves about a quarter of the places blank so the writing looks irregular. A
                // skipped wedge uses one random number and a drawn one two, so changing this
                // chance rearranges every mark after the first difference.
                if (g.unit() < 0.25f) continue;
                int y = 2 + row * 3 + (k & 1);
                c.px(x, y, t.stone.deep);
                c.px(x + 1, y, t.stone.dark);
                if (g.unit() < 0.5f) c.px(x, y + 1, t.stone.deep);
            }
    }
    {  // cren: the stepped merlons that crown the walls
        Cell c = cell(6, 1);
        // Each entry is the first painted row of its column, so smaller numbers stand taller. The
        // middle four begin at row 1, which keeps row 0 free for the outline.
        const int steps[16] = {10, 10, 7, 7, 4, 4, 1, 1, 1, 1, 4, 4, 7, 7, 10, 10};
        for (int x = 0; x < 16; ++x)
            for (int y = steps[x]; y < 16; ++y)
                c.px(x, y, y == steps[x] ? t.wall.light : (x % 8 == 7 ? t.wall.dark : t.wall.base));
        outline_cell(c, UiInk::INK);
    }
    {  // col_shaft: a fluted column
        Cell c = cell(7, 1);
        for (int y = 0; y < 16; ++y)
            for (int x = 3; x < 13; ++x) {
                // Even columns are the grooves. The lit column 4 and the deep column 12 are both
                // even, so they are set afterwards to replace the groove colour.
                Color col = (x % 2 == 0) ? t.stone.dark : t.stone.base;
                if (x == 4) col = t.stone.light;
                if (x == 12) col = t.stone.deep;
                c.px(x, y, col);
            }
        for (int y = 0; y < 16; ++y) {
            c.px(2, y, UiInk::INK);
            c.px(13, y, UiInk::INK);
        }
        if (t.cold)
            for (int y = 3; y < 12; ++y) c.px(7 + (y % 3 == 0), y, UiInk::VOID);
    }
    {  // col_cap: twin-bull capital, read as a block with volutes
        Cell c = cell(0, 2);
        c.rect(3, 10, 10, 6, t.stone.base);
        c.rect(1, 4, 14, 6, t.stone.base);
        c.rect(1, 4, 14, 1, t.stone.light);
        c.rect(0, 1, 16, 3, t.stone.dark);
        c.rect(0, 1, 16, 1, t.stone.light);
        c.px(3, 7, t.stone.deep);
        c.px(12, 7, t.stone.deep);
        c.px(2, 6, t.stone.light);
        c.px(13, 6, t.stone.light);
        c.rect(6, 5, 4, 1, t.accent.base);
        outline_cell(c, UiInk::INK);
    }
    {  // altar: the stepped fire altar
        Cell c = cell(1, 2);
        // The slab begins at row 0 and so gets no ink along its top, which lets the flame, whose
        // base reaches the bottom of its own cell, sit flush on it.
        c.rect(2, 0, 12, 3, t.stone.base);
        c.rect(2, 0, 12, 1, t.stone.light);
        c.rect(4, 3, 8, 9, t.stone.base);
        c.rect(4, 3, 1, 9, t.stone.light);
        c.rect(11, 3, 1, 9, t.stone.dark);
        c.rect(1, 12, 14, 4, t.stone.dark);
        c.rect(1, 12, 14, 1, t.stone.light);
        c.rect(6, 6, 4, 3, t.accent.base);
        c.px(6, 6, t.accent.light);
        outline_cell(c, UiInk::INK);
    }
    for (int k = 0; k < 2; ++k) {  // flame_a / flame_b: the fire that sits on the altar
        Cell c = cell(2 + k, 2);
        // Sketch works in the coordinates of the image it is given, so the flame is drawn on a
        // small image of its own and then copied to its cell.
        Image cellimg(16, 16);
        Sketch sk(cellimg);
        // Sway moves only the upper points: the outer tip by 1.2 px, the inner tip by 0.72 and the
        // core not at all. Both pictures thus share the same foot.
        float sway = k == 0 ? 0.0f : 1.2f;
        Mask outer = sk.poly(
            {{3.5f, 16}, {12.5f, 16}, {12.0f, 10}, {9.0f + sway, 3}, {8.0f + sway, 0.5f}, {6.0f, 6}, {3.5f, 10}});
        Mask inner = sk.poly({{5.5f, 16}, {10.5f, 16}, {10.0f, 11}, {8.0f + sway * 0.6f, 6}, {6.0f, 11}});
        Mask core = sk.poly({{7.0f, 16}, {9.5f, 16}, {9.0f, 12.5f}, {8.0f, 10.5f}, {7.0f, 12.5f}});
        // The layers go from large to small, since each fill covers the middle of the one before.
        sk.fill(outer, t.flame.dark);
        sk.fill(inner, t.flame.base);
        sk.fill(core, t.flame.light);
        img.blit(cellimg, c.ox, c.oy);
    }
    for (int k = 0; k < 2; ++k) {  // reeds_a / reeds_b
        Cell c = cell(4 + k, 2);
        Rng g(s + 40 + uint32_t(k));
        for (int n = 0; n < 5; ++n) {
            int x = 1 + n * 3 + g.irange(0, 1);
            int top = g.irange(1, 7);
            for (int y = top; y < 16; ++y)
                c.px(x + ((y < top + 3 && (n + k) % 2) ? 1 : 0), y, y < top + 3 ? t.grass.light : t.grass.base);
            c.px(x, top, t.grass.light);
            // Seed heads go where n and k are both even or both odd, which are exactly the stalks
            // left unbent, so a head always sits in line with its stem.
            if (n % 2 == k) c.rect(x, top - 1, 1, 3, t.grass.dark);  // seed head
        }
    }
    {  // cypress_t: trunk with the lowest boughs; cypress_top: the flame-shaped crown
        Cell t0 = cell(6, 2), t1 = cell(7, 2);
        for (int y = 0; y < 16; ++y) {
            // The boughs are 10 px wide for five rows, then 8, then 6 for row 10, and 2 from row
            // 11 down, where the trunk is laid over them.
            int half = y < 11 ? 5 - y / 5 : 1;
            for (int x = 8 - half; x < 8 + half; ++x)
                t0.px(x, y, x == 8 - half ? t.tree.light : (x >= 8 + half - 2 ? t.tree.dark : t.tree.base));
        }
        t0.rect(7, 12, 2, 4, t.trunk.base);
        for (int y = 0; y < 16; ++y) {
            // The crown widens from 2 px at the top to 10 px in row 15, matching the first row of
            // the trunk tile so the two stack without a step.
            int half = 1 + y * 4 / 15;
            for (int x = 8 - half; x < 8 + half; ++x)
                t1.px(x, y, x == 8 - half ? t.tree.light : (x >= 8 + half - 1 ? t.tree.dark : t.tree.base));
        }
        outline_cell(t0, UiInk::INK);
        outline_cell(t1, UiInk::INK);
    }
    {  // farav_l / farav_r: the winged disc, spread over two cells
        // A shape that crosses a cell border is drawn on one 32 px image, so its shading and
        // outline run on unbroken across the join. Row 48 is the atlas's fourth row of cells.
        Image two(32, 16);
        Sketch sk(two);
        Mask wings = sk.poly({{1, 5}, {16, 7}, {31, 5}, {28, 9}, {16, 11}, {4, 9}});
        Mask tail = sk.poly({{12, 10}, {20, 10}, {18, 15}, {14, 15}});
        Mask ring = sk.ellipse({16, 8}, 3.5f, 3.5f);
        sk.shade(wings | tail, t.glaze, 9);
        for (int x = 3; x < 30; x += 3) sk.px(x, 7, t.glaze.dark);
        sk.shade(ring, ramps::GOLDWORK, 9);
        if (t.cold) sk.shade(ring, ramps::STEEL, 9);
        sk.px(16, 4, t.accent.light);
        // The outline comes after all the shading, so it follows the finished silhouette instead
        // of ringing each part.
        sk.outline();
        img.blit(two, 0, 48);
    }
    {  // lam_l / lam_r: a winged bull relief in profile, over two cells
        Image two(32, 16);
        Sketch sk(two);
        Mask body = sk.poly({{4, 8}, {24, 8}, {26, 13}, {4, 13}});
        Mask legs = sk.box(5, 12, 2, 4) | sk.box(10, 12, 2, 4) | sk.box(18, 12, 2, 4) | sk.box(23, 12, 2, 4);
        Mask head = sk.ellipse({27, 6}, 3, 3) | sk.box(25, 2, 4, 2);
        Mask wing = sk.poly({{8, 8}, {14, 1}, {22, 1}, {20, 8}});
        sk.shade(body | legs | head, t.stone, 9);
        sk.shade(wing, t.glaze, 9);
        for (int x = 11; x < 21; x += 2) sk.px(x, 4, t.glaze.light);
        sk.px(28, 6, UiInk::INK);
        sk.outline();
        img.blit(two, 32, 48);
    }
    {  // der_t / der_b: the banner standard, top and bottom
        Image two(16, 32);
        Sketch sk(two);
        sk.shade(sk.box(7, 3, 2, 29), ramps::LEATHER, 9);
        Mask cloth = sk.poly({{9, 4}, {15, 4}, {15, 14}, {12, 12}, {9, 14}});
        sk.shade(cloth, t.banner, 9);
        sk.px(12, 8, t.accent.light);
        sk.shade(sk.ellipse({8, 2}, 2, 2), ramps::GOLDWORK, 9);
        sk.outline();
        img.blit(two, 64, 32 + 16);
        // der_t is (4, 3) and der_b is (5, 3): move the lower half beside the upper one.
        Image lower(16, 16);
        // An offset of -16 brings rows 16 to 31 of the tall drawing up to rows 0 to 15.
        lower.blit(two, 0, -16);
        Image upper(16, 16);
        upper.blit(two, 0, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The raw values are copied, transparent pixels included, so both cells end up
                // holding exactly these halves whatever was there before.
                img.set_rgba8(64 + x, 48 + y, upper.get_rgba8(x, y));
                img.set_rgba8(80 + x, 48 + y, lower.get_rgba8(x, y));
            }
    }
    {  // water (under ground) and water_edge (open surface)
        Cell w = cell(6, 3), e = cell(7, 3);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                Color col = dither({t.water.base, t.water.dark, t.water.deep}, float(y) / 16.0f, x, y);
                w.px(x, y, col);
                // Below row 2 both tiles use the same colour at the same place, so open water and
                // deep water differ only in the bright surface.
                e.px(x, y, y < 3 ? (y == 0 ? t.water.light : t.water.base) : col);
            }
        for (int x = 1; x < 16; x += 5) {
            e.px(x, 1, t.water.light);
            e.px(x + 1, 1, t.water.light);
        }
    }
}

// A height that repeats every PLATE_W px: a sum of sines of whole periods plus smooth noise.
float ridge(int x, float base, float amp, uint32_t seed, int periods) {
    float t = float(x) / float(PLATE_W) * 2.0f * PI;
    float h = 0.0f;
    h += std::sin(t * float(periods) + float(seed % 7)) * 0.55f;
    // The second wave has periods * 2 + 1 cycles, a whole number, so it also closes at the plate's
    // edge. The seed only moves the waves' phases.
    h += std::sin(t * float(periods * 2 + 1) + float(seed % 5)) * 0.25f;
    // The noise repeats after PLATE_W / 12 steps of 12 px each: 40 steps for a width of 480. A
    // width that is not a multiple of 12 would show a seam here.
    h += (value_noise(float(x) / 12.0f, 0.5f, PLATE_W / 12, seed) - 0.5f) * 0.5f;
    // y grows downward, so a positive h lifts the ridge. With noise between 0 and 1, h stays
    // within 1.05 either way, so an amp of 20 moves the line by at most 21 px.
    return base - h * amp;
}

// Fills below a skyline; peaks that rise above `snow_line` carry caps of the ramp's light colour.
void fill_below(Image& img, const std::function<float(int)>& top, const Ramp& r, int snow_line = -1) {
    for (int x = 0; x < img.width(); ++x) {
        int y0 = int(std::round(top(x)));
        // A skyline above the image is cut off at row 0, and one below the bottom leaves the
        // column empty. Pixels above the line are not touched, so whatever lies behind the plate
        // shows through.
        for (int y = std::max(0, y0); y < img.height(); ++y) {
            // The first matching case wins: the lit edge, then snow, then the deepening shade,
            // then wavy strata 9 rows apart. Snow is 6 to 9 px deep and must also lie above
            // snow_line; -1 turns it off. Shade starts 24 px down and thickens over the next 60,
            // so at 54 px down the threshold is one half.
            Color c = r.base;
            if (y == y0)
                c = r.light;
            else if (snow_line >= 0 && y < snow_line && y < y0 + 6 + int(hash01(x / 3, 0, 5) * 4.0f))
                c = r.light;
            else if (y > y0 + 24 && bayer(x, y) < std::min(1.0f, float(y - y0 - 24) / 60.0f))
                c = r.dark;
            else if (y > y0 + 3 &&
                     engine::posmod(y - y0 + int(4.0f * std::sin(float(x) * 2.0f * PI * 3.0f / float(PLATE_W))), 9) ==
                         0 &&
                     bayer(x, y) < 0.5f)
                c = r.dark;
            img.set_pixel(x, y, c);
        }
    }
}

void sky(Image& img, const PlateTheme& t) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.set_pixel(x, y, dither(t.sky, float(y) / float(t.horizon), x, y));
    // The sun (or the pale cold disc) and a few streaks of cloud.
    if (t.sun_r > 0) {
        // The halo is 3 px wider and goes first, so that the disc leaves only its rim showing.
        UiInk::disc(img, t.sun_x, t.sun_y, t.sun_r + 3.0f, t.sun_halo);
        UiInk::disc(img, t.sun_x, t.sun_y, t.sun_r, t.sun);
    }
    // Clouds and stars draw from the same generator in turn, so changing the number of clouds also
    // moves the stars.
    Rng g(t.seed);
    for (int k = 0; k < t.clouds; ++k) {
        // The range for cy is in order only while the horizon is at least 60.
        int cx = g.irange(0, PLATE_W - 1), cy = g.irange(20, t.horizon - 40), len = g.irange(30, 90);
        for (int i = 0; i < len; ++i) {
            // Streaks that run off the right side continue on the left, which keeps the plate
            // seamless.
            int x = engine::posmod(cx + i, PLATE_W);
            img.set_pixel(x, cy, t.cloud);
            // The upper row is inset and the shadow is shorter still. For len = 40 the middle row
            // covers 0 to 39, the upper 5 to 33 and the shadow 14 to 29.
            if (i > 4 && i < len - 6) img.set_pixel(x, cy - 1, t.cloud);
            if (i > len / 3 && i < len - len / 4) img.set_pixel(x, cy + 1, t.cloud_shadow);
        }
    }
    if (t.stars)
        for (int k = 0; k < 80; ++k) {
            int x = g.irange(0, PLATE_W - 1), y = g.irange(0, t.horizon / 2);
            // The colour is drawn before the distance test, so a star hidden by the sun uses as
            // many random numbers as a visible one, and moving the sun leaves the rest in place.
            const Color star = g.unit() < 0.3f ? UiInk::BONE : UiInk::ASH_LIGHT;
            if (std::hypot(float(x) - t.sun_x, float(y) - t.sun_y) > t.sun_r + 3.0f) img.set_pixel(x, y, star);
        }
    // Sky scenery stands on the flat horizon instead of a ridge. The kind is added to the seed, so
    // different kinds get different seeds.
    for (Scenery s : t.sky_scenery)
        paint_scenery(
            img, s, [&](int) { return float(t.horizon); }, t.seed + 3 + uint32_t(s));
}

// Buildings on a band: each draws itself at a base x, all placed at whole periods.
void skyline(Image& img, const PlateTheme& t, int ground, const Ramp& r, int count, uint32_t seed, int kind) {
    Rng g(seed);
    Sketch sk(img);
    for (int k = 0; k < count; ++k) {
        // Each building has an equal slot and may slide up to 60% into it: with 8 buildings on 480
        // px, a slot is 60 px and the slide at most 36.
        float x = float(k) * float(PLATE_W) / float(count) + g.range(0, float(PLATE_W) / float(count) * 0.6f);
        int w = g.irange(14, 34), h = g.irange(16, 46);
        Mask m = sk.none();
        // The styles take turns, starting from kind, so neighbouring buildings always differ.
        switch ((kind + k) % 4) {
            case 0:  // a flat-roofed house with a windcatcher
                m |= sk.box(x, float(ground - h), float(w), float(h));
                m |= sk.box(x + float(w) - 6, float(ground - h - 12), 5, 12);
                break;
            case 1:  // a dome
                m |= sk.box(x, float(ground - h / 2), float(w), float(h / 2));
                m |= sk.ellipse({x + float(w) / 2, float(ground - h / 2)}, float(w) / 2, float(w) / 2.2f);
                break;
            case 2:  // columns with a beam
                // The columns stand 8 px apart and ignore w, so the beam has a fixed length with a
                // small overhang at both ends.
                for (int c = 0; c < 3; ++c) m |= sk.box(x + float(c * 8), float(ground - h - 10), 3, float(h + 10));
                m |= sk.box(x - 2, float(ground - h - 14), 23, 4);
                break;
            default:  // a stepped tower
                // Each stage is inset 3 px a side and rises 8 px above the last, yet all reach
                // down to the ground. The narrowest w, 14, still leaves a top stage 2 px wide.
                for (int st = 0; st < 3; ++st)
                    m |= sk.box(x + float(st * 3), float(ground - h + st * -8 - 4), float(w - st * 6),
                                float(h + st * 8 + 4));
                break;
        }
        // Wrap what crosses the right edge around to the left, so the plate tiles.
        m |= m.shifted(-PLATE_W, 0);
        sk.shade(m, r, 9);
        // Doors and windows: small dark openings inside the walls.
        for (int wy = ground - 8; wy > ground - h; wy -= 7)
            for (float wx = x + 3; wx < x + float(w) - 3; wx += 5)
                if (m.at(int(wx), wy) && m.at(int(wx) + 1, wy + 2) && m.at(int(wx) - 2, wy) && m.at(int(wx) + 3, wy) &&
                    hash01(int(wx), wy, seed) < 0.5f)
                    for (int j = 0; j < 3; ++j) {
                        // The mask is tested at the unwrapped position, but the pixels must land
                        // on the plate. The second column wraps on its own because an opening can
                        // straddle the edge: 479 is followed by 0.
                        int xx = engine::posmod(int(wx), PLATE_W);
                        img.set_pixel(xx, wy + j, r.deep);
                        img.set_pixel(engine::posmod(xx + 1, PLATE_W), wy + j, r.deep);
                    }
    }
    (void)t;
}

void palms(Image& img, int ground, const Ramp& leaf, const Ramp& trunk, int count, uint32_t seed) {
    Rng g(seed);
    Sketch sk(img);
    for (int k = 0; k < count; ++k) {
        float x = float(k) * float(PLATE_W) / float(count) + g.range(0, 30);
        float h = g.range(40, 70);
        V base{x, float(ground)}, top{x + g.range(-8, 8), float(ground) - h};
        // Trunk and crown are separate masks because they use different ramps. Each is wrapped on
        // its own, and the crown is shaded last so the fronds cover the trunk's tip.
        Mask m = sk.capsule(base, top, 2.0f, 1.2f);
        Mask crown = sk.none();
        for (int f = 0; f < 8; ++f) {
            // Eight fronds fan from about 11 to 169 degrees. Each rises to mid and then bends down
            // to tip: the first goes 9.8 px left and 1.4 up, then ends 17.7 px left and 6.2 below
            // the crown.
            float a = PI * (float(f) + 0.5f) / 8.0f;
            V mid = top + V{-std::cos(a) * 10.0f, -std::sin(a) * 7.0f};
            V tip = top + V{-std::cos(a) * 18.0f, -std::sin(a) * 4.0f + 7.0f};
            crown |= sk.capsule(top, mid, 1.9f, 1.4f) | sk.capsule(mid, tip, 1.4f, 0.5f);
        }
        m |= m.shifted(-PLATE_W, 0);
        crown |= crown.shifted(-PLATE_W, 0);
        sk.shade(m, trunk, 9);
        sk.shade(crown, leaf, 9);
    }
}

void dead_trees(Image& img, int ground, const Ramp& r, int count, uint32_t seed) {
    Rng g(seed);
    Sketch sk(img);
    for (int k = 0; k < count; ++k) {
        float x = float(k) * float(PLATE_W) / float(count) + g.range(0, 40);
        float h = g.range(30, 60);
        V base{x, float(ground)}, top{x + g.range(-6, 6), float(ground) - h};
        Mask m = sk.capsule(base, top, 2.2f, 0.8f);
        for (int b = 0; b < 4; ++b) {
            // Branches leave the trunk between 40% and 90% of its height and always point upward,
            // since the y offset is never above -4.
            V at = base + (top - base) * g.range(0.4f, 0.9f);
            V tip = at + V{g.range(-16, 16), g.range(-14, -4)};
            m |= sk.capsule(at, tip, 0.9f, 0.5f);
        }
        m |= m.shifted(-PLATE_W, 0);
        sk.shade(m, r, 9);
    }
}

}  // namespace

// Paints one layer of a background: band 0 is the sky, 1 the far range, and any other value the
// middle range. The sky fills every pixel; the others leave the area above their skyline alone.
// Later steps draw over earlier ones, so the land must come first.
void paint_plate(Image& img, const PlateTheme& t, int band) {
    if (band == 0) {
        sky(img, t);
        return;
    }
    if (band == 1) {
        // The same function shapes the land and is handed to the scenery, so both follow one ridge
        // line. Buildings use a fixed ground level instead.
        const auto top = [&](int x) { return ridge(x, float(t.far_base), t.far_amp, t.seed + 11, t.far_periods); };
        fill_below(img, top, t.far, t.snow_line);
        if (t.far_buildings > 0) skyline(img, t, t.far_base + 6, t.far, t.far_buildings, t.seed + 12, t.kind);
        for (Scenery s : t.far_scenery) paint_scenery(img, s, top, t.seed + 13 + uint32_t(s));
        return;
    }
    const auto top = [&](int x) { return ridge(x, float(t.mid_base), t.mid_amp, t.seed + 21, t.mid_periods); };
    fill_below(img, top, t.mid);
    // Passing kind + 1 starts the middle row on a different building style from the far one.
    if (t.mid_buildings > 0) skyline(img, t, t.mid_base + 4, t.mid, t.mid_buildings, t.seed + 22, t.kind + 1);
    if (t.palms > 0) palms(img, t.mid_base + 6, t.leaf, ramps::LEATHER, t.palms, t.seed + 23);
    if (t.dead_trees > 0) dead_trees(img, t.mid_base + 6, t.mid, t.dead_trees, t.seed + 24);
    for (Scenery s : t.mid_scenery) paint_scenery(img, s, top, t.seed + 25 + uint32_t(s));
    if (t.green_glints)
        for (int k = 0; k < 40; ++k) {
            // The position depends only on k and the seed, so glints stay put when other counts
            // change. With mid_base at 150 they fall in rows 160 to 219.
            int x = int(hash01(k, 1, t.seed) * PLATE_W), y = t.mid_base + 10 + int(hash01(k, 2, t.seed) * 60);
            // Glints land only on painted pixels, so none float in the clear area above the ridge.
            if (img.get_rgba8(x, y) & 0xFF) img.set_pixel(x, y, UiInk::GREEN);
        }
}

Theme theme(bool cold) {
    Theme t;
    // The flag does more than the colours below: paint_atlas reads it to add cracks, green sparks
    // and the steel ring, and to choose its seeds.
    t.cold = cold;
    if (!cold) {
        // Each list runs from the deepest tone to the lightest, and the order matters because the
        // painters pick shadows, edges and highlights by tone.
        t.earth = {UiInk::LEATHER, UiInk::MUDBRICK, UiInk::ENV_DAWN, UiInk::GOLD_LIGHT};
        t.grass = {UiInk::LEATHER, UiInk::SAFFRON, UiInk::GOLD, UiInk::GOLD_LIGHT};
        t.mud = {UiInk::OXBLOOD, UiInk::LEATHER, UiInk::MUDBRICK, UiInk::ENV_DAWN};
        t.stone = {UiInk::LEATHER, UiInk::MUDBRICK, UiInk::ENV_DAWN, UiInk::GOLD_LIGHT};
        t.wall = {UiInk::OXBLOOD, UiInk::LEATHER, UiInk::MUDBRICK, UiInk::ENV_DAWN};
        t.glaze = {UiInk::LAPIS_DEEP, UiInk::LAPIS_DEEP, UiInk::LAPIS, UiInk::TURQUOISE};
        t.accent = {UiInk::LEATHER, UiInk::SAFFRON, UiInk::GOLD, UiInk::GOLD_LIGHT};
        t.flame = {UiInk::CRIMSON, UiInk::FLAME, UiInk::SAFFRON, UiInk::GOLD_LIGHT};
        t.tree = {UiInk::INK, UiInk::ENV_PREDAWN, UiInk::TURQUOISE, UiInk::GREEN};
        t.trunk = ramps::LEATHER;
        t.water = {UiInk::LAPIS_DEEP, UiInk::LAPIS, UiInk::TURQUOISE, UiInk::GOLD_LIGHT};
        t.banner = ramps::CRIMSON;
    } else {
        t.earth = {UiInk::VOID, UiInk::ASH_DEEP, UiInk::ASH, UiInk::ASH_LIGHT};
        t.grass = {UiInk::ASH_DEEP, UiInk::ASH, UiInk::ASH_LIGHT, UiInk::BONE};
        t.mud = {UiInk::VOID, UiInk::VOID, UiInk::ASH_DEEP, UiInk::ASH};
        t.stone = {UiInk::VOID, UiInk::ASH_DEEP, UiInk::ASH, UiInk::ASH_LIGHT};
        t.wall = {UiInk::VOID, UiInk::VOID, UiInk::ASH_DEEP, UiInk::ASH};
        t.glaze = {UiInk::VOID, UiInk::ASH_DEEP, UiInk::VIOLET, UiInk::VIOLET};
        t.accent = {UiInk::VOID, UiInk::ASH_DEEP, UiInk::GREEN, UiInk::BONE};
        // The two middle tones are the same green, so the outer and inner flame merge and only the
        // core stands out.
        t.flame = {UiInk::TURQUOISE, UiInk::GREEN, UiInk::GREEN, UiInk::BONE};
        t.tree = {UiInk::VOID, UiInk::VOID, UiInk::ASH_DEEP, UiInk::ASH};
        t.trunk = ramps::ROBE_DARK;
        t.water = {UiInk::VOID, UiInk::ENV_PREDAWN, UiInk::ASH_DEEP, UiInk::ASH_LIGHT};
        t.banner = ramps::VIOLET;
    }
    return t;
}

void register_world(Registry& r) {
    r.add("assets/tiles/mission1_gold.png", [](Image& f, int) { paint_atlas(f, theme(false)); });
    r.add("assets/tiles/mission1_cold.png", [](Image& f, int) { paint_atlas(f, theme(true)); });
    // The order must match the band numbers paint_plate expects, since the index picks both the
    // file name and the layer.
    const char* bands[3] = {"sky", "far", "mid"};
    // Bit b of bands switches a layer on: a value of 5 registers the sky and the middle range but
    // not the far one. The theme and band are captured by value, so the painter does not depend on
    // the loop's variables when it runs.
    for (const PlateTheme& t : plate_themes())
        for (int b = 0; b < 3; ++b)
            if (t.bands & (1 << b))
                r.add(std::string("assets/backgrounds/") + t.prefix + "_" + bands[b] + ".png",
                      [t, b](Image& f, int) { paint_plate(f, t, b); });
}

}  // namespace art
