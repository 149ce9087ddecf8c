/*
 * Paints each picture into a fresh transparent image, either from a character map looked up in a
 * palette table or by layering UiInk shapes, where a later shape covers an earlier one. Column
 * portraits and hero cards also read art from disk: they cut a region out of a rig's idle strip,
 * and keep their usual size when the strip is missing. Sizes and centres are mostly worked out
 * from a radius or a cell size, so the margins in those sums are what keeps the outermost marks
 * inside the picture. The y axis points down throughout.
 */
#include "src/ui/lib/ui_icons.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/io/paths.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/ui/lib/pixel_font.hpp"

using engine::Color;
using engine::Image;
using engine::Vector2;
using engine::Vector2i;

namespace {

struct MapKey {
    char key;
    Color colour;
};
// Keys are case-sensitive: 'g' is GOLD, 'G' is GOLD_LIGHT. Each key must stay unique, because
// from_map runs through the whole table for each character and a second entry would paint over the
// first.
constexpr MapKey MAP_KEYS[] = {
    {'k', UiInk::INK},     {'o', UiInk::OXBLOOD},    {'c', UiInk::CRIMSON},    {'f', UiInk::FLAME},
    {'s', UiInk::SAFFRON}, {'g', UiInk::GOLD},       {'G', UiInk::GOLD_LIGHT}, {'l', UiInk::LEATHER},
    {'b', UiInk::LAPIS},   {'B', UiInk::LAPIS_DEEP}, {'t', UiInk::TURQUOISE},  {'m', UiInk::MUDBRICK},
    {'a', UiInk::ASH},     {'A', UiInk::ASH_DEEP},   {'p', UiInk::PARCHMENT},  {'w', UiInk::BONE},
    {'v', UiInk::VIOLET},  {'n', UiInk::GREEN},
};

// The six weapon maps are all 12 by 12. Blank rows such as the last one here count towards the
// height, so removing one would change the icon's size and shift it where it is centred.
Image bow_map() {
    return UiIcons::from_map({
        "...gp.......",
        "..g.p.......",
        ".g..p.......",
        ".g..p.......",
        "g...p.....G.",
        "g...GGGGGGGG",
        "g...p.....G.",
        ".g..p.......",
        ".g..p.......",
        "..g.p.......",
        "...gp.......",
        "............",
    });
}

Image naphtha_map() {
    return UiIcons::from_map({
        ".....f......",
        ".....ff.....",
        "....fsf.....",
        "....fssf....",
        "...fsssf....",
        "...fssGsf...",
        "..fssGGsf...",
        "..fsGGGsf...",
        "..fsGGGGsf..",
        "..fssGGssf..",
        "...ffffff...",
        "............",
    });
}

Image rain_map() {
    return UiIcons::from_map({
        ".g...g...g..",
        ".g...g...g..",
        ".g...g...g..",
        ".g...g...g..",
        ".g...g...g..",
        ".g...g...g..",
        ".g...g...g..",
        ".g...g...g..",
        "ggg.ggg.ggg.",
        ".g...g...g..",
        "............",
        "............",
    });
}

Image spara_map() {
    return UiIcons::from_map({
        "..llllllll..",
        ".lmmmmmmmml.",
        "lmmlmmmmlmml",
        "lmmmmmmmmmml",
        "lmmmmmmmmmml",
        "lmmmmGGmmmml",
        "lmmmmGGmmmml",
        "lmmmmmmmmmml",
        "lmmlmmmmlmml",
        ".lmmmmmmmml.",
        "..lmmmmmml..",
        "....llll....",
    });
}

// A bronze ram's head on a leather haft, a lapis and turquoise spout bursting from its face.
Image waterhammer_map() {
    return UiIcons::from_map({
        "............",
        ".gggg.......",
        "gGGggg..t...",
        "gGgggg.tb.t.",
        "ggggggtbbt..",
        ".gggg..tb.t.",
        "..ll....t...",
        "..ll........",
        "..ll........",
        "..ll........",
        "..ll........",
        "............",
    });
}

// Three lead sling stones, almond-shaped, and the sling's leather cord and pouch.
Image glandes_map() {
    return UiIcons::from_map({
        "l...........",
        ".l..........",
        "..l.........",
        "...lll......",
        "...lmll.....",
        "....ll......",
        "......aAa...",
        ".......aAa..",
        ".aAa........",
        "..aAa..aAa..",
        "........aAa.",
        "............",
    });
}

// Two rectangles in the coordinates of the cropped head, not of the idle frame: x runs from 0 to
// 11 and y from 0 to 12. For example {{1, 4}, {10, 2}} covers x 1 to 10 and y 4 to 5.
struct Mark {
    std::string_view member;
    Color colour;
    engine::Rect2 a, b;
};
constexpr Mark MARKS[] = {
    {"BAGABIGNA", UiInk::SAFFRON, {{2, 2}, {8, 2}}, {{5, 0}, {2, 3}}},
    {"WIDARNA", UiInk::TURQUOISE, {{9, 0}, {2, 5}}, {{8, 1}, {1, 3}}},
    {"ARTAVARDIYA", UiInk::GOLD_LIGHT, {{9, 5}, {2, 6}}, {{7, 9}, {3, 2}}},
    {"IRDABAMA", UiInk::CRIMSON, {{1, 4}, {10, 2}}, {{1, 6}, {2, 4}}},
    {"SPITAMA", UiInk::PARCHMENT, {{1, 0}, {2, 6}}, {{3, 1}, {2, 3}}},
    {"MARDONIA", UiInk::OXBLOOD, {{0, 3}, {2, 9}}, {{10, 3}, {2, 9}}},
};

void paint_rect(Image& image, const engine::Rect2& r, const Color& colour) {
    UiInk::rect(image, int(r.position.x), int(r.position.y), int(r.size.x), int(r.size.y), colour);
}

// The first idle strip of a hero rig, or nothing.
std::optional<Image> idle_strip(std::string_view rig) {
    // Nothing is cached here, so each portrait or card asks for the strip again; a caller that
    // redraws often should keep the finished picture.
    std::string relative = engine::strfmt(UiIcons::IDLE_STRIP, std::string(rig));
    return Image::load(engine::Paths::data_path(relative));
}

// With y pointing down, a positive angle turns clockwise on the screen: (1, 0) turned by 90
// degrees becomes (0, 1), which is down.
Vector2 rotated(Vector2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// An INK line of thickness 2 under a GOLD_LIGHT line of thickness 1: the aiming marks' stroke.
void inked_line(Image& image, Vector2 from, Vector2 to) {
    // Ink first: thickness 2 stamps blocks 3 px wide, which would hide the single gold pixels on
    // the same path. In this order the gold keeps a dark edge on both sides.
    UiInk::line(image, from, to, UiInk::INK, 2);
    UiInk::line(image, from, to, UiInk::GOLD_LIGHT, 1);
}

}  // namespace

Image UiIcons::from_map(std::initializer_list<std::string_view> rows) {
    // The width has to be known before the image is made, hence a first pass over the rows. A row
    // shorter than the longest one leaves its right end transparent.
    size_t width = 0;
    for (std::string_view row : rows) width = std::max(width, row.size());
    Image image = UiInk::new_image(static_cast<int>(width), static_cast<int>(rows.size()));
    int y = 0;
    for (std::string_view row : rows) {
        for (size_t x = 0; x < row.size(); ++x)
            for (const MapKey& k : MAP_KEYS)
                if (k.key == row[x]) UiInk::put(image, static_cast<int>(x), y, k.colour);
        ++y;
    }
    return image;
}

Image UiIcons::weapon_icon(std::string_view kind) {
    if (kind == "naphtha") return naphtha_map();
    if (kind == "rain") return rain_map();
    if (kind == "spara") return spara_map();
    // The pot is 7 by 9, not 12 by 12 like the other kinds, so callers cannot assume one size for
    // all weapon icons.
    if (kind == "pots") return pot_icon();
    if (kind == "waterhammer") return waterhammer_map();
    if (kind == "glandes") return glandes_map();
    return bow_map();
}

Image UiIcons::pot_icon() {
    return from_map({
        "...f...",
        "..fsf..",
        "..lol..",
        "..lll..",
        ".lmmml.",
        "lmmmmsl",
        "lmmmmsl",
        "lmmmmml",
        ".lllll.",
    });
}

Image UiIcons::endless() {
    return from_map({
        ".gg...gg.",
        "g..g.g..g",
        "g...g...g",
        "g..g.g..g",
        ".gg...gg.",
    });
}

Image UiIcons::shield_pip(bool lit) {
    Image image = UiInk::new_image(5, 7);
    const Color outer = lit ? UiInk::GOLD : UiInk::ASH_DEEP;
    // A 5 by 5 and a 3 by 7 rectangle overlap into a shape that lacks only its four corner pixels.
    // The 3 by 5 centre painted afterwards leaves a rim 1 px wide.
    UiInk::rect(image, 0, 1, 5, 5, outer);
    UiInk::rect(image, 1, 0, 3, 7, outer);
    UiInk::rect(image, 1, 1, 3, 5, lit ? UiInk::GOLD_LIGHT : UiInk::VOID);
    return image;
}

Image UiIcons::pip_bar(int filled, int total, Color on_color, Color off_color, Vector2i cell) {
    const int count = std::max(total, 1);
    // Each cell but the last is followed by a 1 px gap, hence the -1: three cells of 4 px take 3 *
    // 5 - 1 = 14 px. `filled` needs no clamping, since a negative value lights no cell and one
    // above the count lights them all.
    Image image = UiInk::new_image(count * (cell.x + 1) - 1, cell.y);
    for (int i = 0; i < count; ++i)
        UiInk::rect(image, i * (cell.x + 1), 0, cell.x, cell.y, i < filled ? on_color : off_color);
    return image;
}

Image UiIcons::boss_pip_bar(int filled, int total, Vector2i cell) {
    const int count = std::max(total, 1);
    Image image = UiInk::new_image(count * (cell.x + 1) - 1, cell.y);
    for (int i = 0; i < count; ++i) {
        const int x = i * (cell.x + 1);
        if (i < filled) {
            UiInk::rect(image, x, 0, cell.x, cell.y, UiInk::VIOLET);
            UiInk::rect(image, x, 0, cell.x, 1, UiInk::BONE);
            // Starts one pixel down so that the top right corner keeps the BONE highlight. Of a
            // default 4 by 7 cell, 3 by 6 px remain VIOLET.
            UiInk::rect(image, x + cell.x - 1, 1, 1, cell.y - 1, UiInk::ASH_LIGHT);
        } else {
            UiInk::rect(image, x, 0, cell.x, cell.y, UiInk::VOID);
            UiInk::frame(image, x, 0, cell.x, cell.y, UiInk::ASH_DEEP);
        }
    }
    return image;
}

Image UiIcons::column_portrait(std::string_view member_id, std::string_view rig, bool alive) {
    const int hw = static_cast<int>(HEAD_REGION.size.x), hh = static_cast<int>(HEAD_REGION.size.y);
    // Starts transparent, so without a strip the member's marks are still painted and show on the
    // bare plate. An id with no entry in MARKS gets the head unmarked.
    Image head = UiInk::new_image(hw, hh);
    if (std::optional<Image> strip = idle_strip(rig))
        head =
            strip->cropped(static_cast<int>(HEAD_REGION.position.x), static_cast<int>(HEAD_REGION.position.y), hw, hh);
    for (const Mark& m : MARKS) {
        if (m.member != member_id) continue;
        paint_rect(head, m.a, m.colour);
        paint_rect(head, m.b, m.colour);
    }
    // Comes after the marks, so that they turn grey with the head. The plate is made afterwards
    // and has its own colours for the dead.
    if (!alive) UiInk::to_ash(head);
    Image plate = alive ? UiInk::plate_image(PORTRAIT_SIZE.x, PORTRAIT_SIZE.y, UiInk::GOLD, UiInk::LAPIS_DEEP)
                        : UiInk::plate_image(PORTRAIT_SIZE.x, PORTRAIT_SIZE.y, UiInk::ASH_DEEP, UiInk::VOID);
    // The plate is 2 px larger than the head each way, 14 by 15 against 12 by 13, so an offset of
    // 1 leaves the border uncovered.
    plate.blend(head, 1, 1);
    return plate;
}

Vector2i UiIcons::card_size() {
    const Vector2 frame = RigSpec::frame("hero");
    // The margins add 2 * 5 = 10 px to the frame's width and 10 + 4 = 14 px to its height.
    return {static_cast<int>(frame.x) + 2 * CARD_MARGIN_X, static_cast<int>(frame.y) + CARD_MARGIN_TOP + CARD_FOOT};
}

Image UiIcons::hero_card(std::string_view rig, bool chosen, int frame) {
    const Vector2i size = card_size();
    Image card = UiInk::new_image(size.x, size.y);
    std::optional<Image> strip = idle_strip(rig);
    // A missing strip gives an empty card of the full size, without the rings even when chosen, so
    // a layout built on card_size() still holds.
    if (!strip) return card;
    const Vector2 frame_size = RigSpec::frame("hero");
    const int fw = static_cast<int>(frame_size.x), fh = static_cast<int>(frame_size.y);
    if (chosen) {
        // Painted before the hero, so the rings lie behind the head. Their centre is (5 + 19, 10 +
        // 7) = (24, 17), and the outer ring of radius 15 reaches up to about y 2, which is what
        // the top margin makes room for.
        const float cx = float(CARD_MARGIN_X + CARD_HEAD.x), cy = float(CARD_MARGIN_TOP + CARD_HEAD.y);
        UiInk::ring(card, cx, cy, 13.0f, 1.0f, UiInk::GOLD);
        UiInk::ring(card, cx, cy, 15.0f, 1.0f, UiInk::SAFFRON);
    }
    // Frames lie side by side in the strip, so frame n starts at x = n * fw. `frame` counts from 0
    // and has to lie within the strip.
    card.blend(strip->cropped(frame * fw, 0, fw, fh), CARD_MARGIN_X, CARD_MARGIN_TOP);
    return card;
}

Image UiIcons::rank_seal(std::string_view letter, int radius) {
    const int size = 2 * radius + 2;
    const float c = float(size) / 2.0f;
    const float r = float(radius);
    Image image = UiInk::new_image(size, size);
    // The lighter disc is 2 px smaller and moved one pixel right and up, so the dark one shows
    // widest at the lower left, like a shadow.
    UiInk::disc(image, c, c, r, UiInk::OXBLOOD);
    UiInk::disc(image, c + 1.0f, c - 1.0f, r - 2.0f, UiInk::CRIMSON);
    UiInk::ring(image, c, c, r, 1.0f, UiInk::INK);
    // Twelve dots, 30 degrees apart, notch the edge; they come after the ink ring because they
    // partly fall on it.
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * float(M_PI) / 6.0f;
        UiInk::put(image, int(std::round(c + std::cos(a) * (r - 1.0f))), int(std::round(c + std::sin(a) * (r - 1.0f))),
                   UiInk::OXBLOOD);
    }
    // The letter at double size: every lit pixel a 2 by 2 block, centred on the seal.
    const Image glyphs = PixelFont::render_image(letter, UiInk::GOLD_LIGHT);
    const int ci = static_cast<int>(c);
    // Doubling makes the letter twice as wide, and half of that is the undoubled width, so
    // subtracting the width itself centres it. With radius 17 the centre is 18, and a glyph 5 px
    // wide starts at 13 and ends at 22.
    const int left = ci - glyphs.width(), top = ci - PixelFont::HEIGHT;
    // The low byte of get_rgba8 is the alpha, so any pixel that is not fully transparent counts as
    // lit.
    for (int y = 0; y < glyphs.height(); ++y)
        for (int x = 0; x < glyphs.width(); ++x)
            if (glyphs.get_rgba8(x, y) & 0xFF) UiInk::rect(image, left + 2 * x, top + 2 * y, 2, 2, UiInk::GOLD_LIGHT);
    return image;
}

int UiIcons::sector_of(Vector2 direction) {
    const double degrees = std::atan2(double(direction.y), double(direction.x)) * 180.0 / M_PI;
    const int index = static_cast<int>(std::round(degrees / 45.0));
    // The index arrives between -4 and 4, and % keeps the sign in C++, so 8 is added before the
    // second %. Up is -90 degrees, index -2, and becomes 6; -4 and 4 both become 4, left.
    return ((index % AIM_SECTORS) + AIM_SECTORS) % AIM_SECTORS;
}

// The unit vector along the middle of a sector, the inverse of sector_of: index 2 gives about (0,
// 1), down.
Vector2 UiIcons::sector_dir(int index) {
    const float a = float(index) * float(M_PI) / 4.0f;
    return {std::cos(a), std::sin(a)};
}

Image UiIcons::aim_ring(int lit, int radius) {
    // The 22 extra pixels put 11 px around the ring. The lit mark ends at radius + 7 and its knob
    // of radius 2 reaches radius + 9, so it fits in each direction.
    const int size = 2 * radius + 22;
    const float c = float(size) / 2.0f;
    const Vector2 centre{c, c};
    const float r = float(radius);
    Image image = UiInk::new_image(size, size);
    UiInk::ring(image, c, c, r, 1.0f, UiInk::LEATHER);
    for (int i = 0; i < AIM_SECTORS; ++i) {
        const Vector2 d = sector_dir(i);
        // A `lit` outside 0 to 7, such as -1, matches no sector and leaves all eight ticks plain.
        if (i != lit) {
            UiInk::line(image, centre + d * (r - 3.0f), centre + d * (r + 2.0f), UiInk::PARCHMENT, 1);
            continue;
        }
        const Vector2 end = centre + d * (r + 7.0f);
        inked_line(image, centre + d * (r + 1.0f), end);
        UiInk::disc(image, end.x, end.y, 2.0f, UiInk::INK);
        UiInk::disc(image, end.x, end.y, 1.5f, UiInk::GOLD_LIGHT);
    }
    return image;
}

Image UiIcons::aim_nub(int radius) {
    const int size = 2 * radius + 4;
    // With radius 4 the picture is 12 px wide and its centre 6, so the ink disc of radius 5 has 1
    // px free around it. Below radius 2 the highlight's radius is negative and disc paints
    // nothing.
    const float c = float(radius + 2);
    Image image = UiInk::new_image(size, size);
    UiInk::disc(image, c, c, float(radius + 1), UiInk::INK);
    UiInk::disc(image, c, c, float(radius), UiInk::GOLD);
    UiInk::disc(image, c + 1.0f, c - 1.0f, float(radius - 2), UiInk::GOLD_LIGHT);
    return image;
}

Image UiIcons::reticle(Vector2 direction) {
    constexpr float TIP = 5.0f;      // px from the centre
    constexpr float ARM = 7.0f;      // px
    constexpr float SPREAD = 38.0f;  // degrees to either side of the direction
    Image image = UiInk::new_image(17, 17);
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero direction cannot be normalised and points right instead, in line with sector_of.
    const Vector2 d = len > 0.0f ? direction / len : Vector2{1.0f, 0.0f};
    const Vector2 centre{8.5f, 8.5f};
    const Vector2 tip = centre + d * TIP;
    const float spread = SPREAD * float(M_PI) / 180.0f;
    // Both arms run back from the tip, making an arrowhead that points away from the centre. For
    // (1, 0) the tip is at (13.5, 8.5) and the arms end near (8, 4.2) and (8, 12.8).
    for (float side : {-1.0f, 1.0f}) inked_line(image, tip, tip - rotated(d, side * spread) * ARM);
    return image;
}

Image UiIcons::edge_gradient(int depth, bool horizontal, Color color) {
    depth = std::max(depth, 1);
    Image image = UiInk::new_image(horizontal ? depth : 1, horizontal ? 1 : depth);
    for (int i = 0; i < depth; ++i) {
        // Falls from 1 at the first pixel to 0 at the last, and squaring it makes the fade steeper
        // near the start: depth 5 gives alphas 1, 0.5625, 0.25, 0.0625 and 0. The inner max avoids
        // a division by zero at depth 1, which gives one opaque pixel.
        const float f = 1.0f - float(i) / float(std::max(depth - 1, 1));
        UiInk::put(image, horizontal ? i : 0, horizontal ? 0 : i, color.with_alpha(f * f));
    }
    return image;
}

Image UiIcons::sling_mark(int radius) {
    const int size = 2 * radius + 3;
    const float c = float(size) / 2.0f;
    const float r = float(radius);
    Image image = UiInk::new_image(size, size);
    UiInk::ring(image, c, c, r, 1.0f, UiInk::INK);
    UiInk::ring(image, c, c, r - 1.0f, 1.0f, UiInk::SAFFRON);
    for (int i = 0; i < 4; ++i) {
        // Doubling the index takes every second sector: right, down, left and up.
        const Vector2 d = sector_dir(2 * i);
        UiInk::line(image, Vector2{c, c} + d * (r - 4.0f), Vector2{c, c} + d * (r + 1.0f), UiInk::SAFFRON, 1);
    }
    return image;
}

Image UiIcons::joypad_hint(int radius) {
    // The 22 px beyond the ring hold the arrows. With radius 24 the centre is 46 and the ring's
    // top lies at y 22; the upward arrow narrows from y 12 to its tip at 7, and its shaft fills 13
    // to 19, clear of the ring.
    const int reach = radius + 22;
    const float c = float(reach);
    Image image = UiInk::new_image(2 * reach, 2 * reach);
    UiInk::ring(image, c, c, float(radius), 2.0f, UiInk::PARCHMENT);
    UiInk::ring(image, c, c, float(radius - 4), 1.0f, UiInk::LEATHER);
    UiInk::disc(image, c, c, 7.0f, UiInk::GOLD);
    UiInk::disc(image, c + 1.0f, c - 1.0f, 4.0f, UiInk::GOLD_LIGHT);
    UiInk::arrow(image, reach + radius + 8, reach, {1, 0}, 5, UiInk::PARCHMENT);
    UiInk::arrow(image, reach - radius - 8, reach, {-1, 0}, 5, UiInk::PARCHMENT);
    const int base_y = reach - radius - 10;
    UiInk::arrow(image, reach, base_y, {0, -1}, 6, UiInk::GOLD);
    UiInk::rect(image, reach - 1, base_y + 1, 3, 7, UiInk::GOLD);
    return image;
}

Image UiIcons::run_pad_base(int radius) {
    const int size = 2 * radius + 8;
    const int ci = size / 2;
    const float c = float(size) / 2.0f;
    Image image = UiInk::new_image(size, size);
    UiInk::ring(image, c, c, float(radius), 2.0f, UiInk::PARCHMENT);
    UiInk::ring(image, c, c, float(radius - 4), 1.0f, UiInk::LEATHER);
    // These arrows sit inside the rings. With radius 26 the centre is 30, so the right arrow runs
    // from x 47 to its tip at 50, just short of the inner ring.
    UiInk::arrow(image, ci + radius - 9, ci, {1, 0}, 4, UiInk::PARCHMENT);
    UiInk::arrow(image, ci - radius + 9, ci, {-1, 0}, 4, UiInk::PARCHMENT);
    return image;
}

Image UiIcons::button_ghost(int radius) {
    const int w = 2 * radius + 4, h = 2 * radius + 14;
    Image image = UiInk::new_image(w, h);
    // The picture is 10 px taller than wide, and all of that lies above the circle. With radius 10
    // it is 24 by 34 with the centre at (12, 22), so the ring spans y 11 to 33.
    UiInk::ring(image, float(w) / 2.0f, float(radius + 12), float(radius + 1), 1.0f, UiInk::PARCHMENT);
    return image;
}

Image UiIcons::thumb_button(int radius, Color color) {
    Image image = UiInk::new_image(2 * radius, 2 * radius);
    const float c = float(radius);
    UiInk::disc(image, c, c, c - 0.5f, color);
    // The rim is drawn at full alpha, so the button's outline stays solid even when `color` is
    // see-through.
    UiInk::ring(image, c, c, c - 0.5f, 1.0f, color.with_alpha(1.0f));
    return image;
}

Image UiIcons::grenade_button(int radius, bool pressed) {
    Image image = UiInk::new_image(2 * radius, 2 * radius);
    const float c = float(radius);
    UiInk::disc(image, c, c, c - 0.5f, pressed ? UiInk::FLAME.with_alpha(0.85f) : UiInk::OXBLOOD.with_alpha(0.55f));
    UiInk::ring(image, c, c, c - 0.5f, 1.0f, UiInk::GOLD);
    // The pot is 7 by 9, so stepping back 3 and 4 px puts its middle pixel at (radius, radius).
    image.blend(pot_icon(), radius - 3, radius - 4);
    return image;
}

Image UiIcons::pause_button(int size) {
    Image image = UiInk::plate_image(size, size, UiInk::GOLD, UiInk::INK);
    // For size 16 the bars fill x 5 to 6 and 9 to 10, with 5 px free on either side. At size 6 or
    // less their height is not positive and rect paints nothing.
    const int mid = size / 2;
    UiInk::rect(image, mid - 3, 3, 2, size - 6, UiInk::GOLD);
    UiInk::rect(image, mid + 1, 3, 2, size - 6, UiInk::GOLD);
    return image;
}
