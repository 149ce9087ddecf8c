/*
 * Draws the HUD's small pictures into fresh images in three ways: from rows of letters painted
 * through one colour key, from rectangles and lines computed out of the arguments, and, for
 * portraits, from a frame cut out of a sprite strip. Nothing is kept here between calls, so a
 * caller that redraws often pays for the drawing each time. Directions use y down, so angles grow
 * clockwise on screen.
 */
#include "src/ui/hud/hud_art.hpp"

#include <array>
#include <cmath>
#include <string>

#include "src/ui/lib/ui_ink.hpp"

namespace {

using engine::Color;
using engine::Image;

// Characters without a case are clear, so '.' and a mistyped letter both leave their pixel
// unpainted in from_map.
Color key_colour(char c) {
    switch (c) {
        case 'k': return UiInk::INK;
        case 'o': return UiInk::OXBLOOD;
        case 'c': return UiInk::CRIMSON;
        case 'f': return UiInk::FLAME;
        case 's': return UiInk::SAFFRON;
        case 'g': return UiInk::GOLD;
        case 'G': return UiInk::GOLD_LIGHT;
        case 'l': return UiInk::LEATHER;
        case 'm': return UiInk::MUDBRICK;
        case 'p': return UiInk::PARCHMENT;
        default: return Color(0, 0, 0, 0);
    }
}

template <size_t N>
Image from_map(const std::array<const char*, N>& rows) {
    int w = 0;
    // The widest row sets the width; a shorter row just leaves the rest of its line untouched.
    for (const char* r : rows) w = std::max(w, int(std::string_view(r).size()));
    Image image = UiInk::new_image(w, int(N));
    for (int y = 0; y < int(N); ++y) {
        std::string_view row(rows[size_t(y)]);
        for (int x = 0; x < int(row.size()); ++x)
            if (key_colour(row[size_t(x)]).a > 0.0f) UiInk::put(image, x, y, key_colour(row[size_t(x)]));
    }
    return image;
}

constexpr std::array<const char*, 12> BOW = {
    ".gg.p.......", "g...p.......", "g...p.......", "g...p.......", "g...p....G..",
    "g...pGGGGGGG", "g...p....G..", "g...p.......", "g...p.......", "g...p.......",
    ".gg.p.......", "............",
};
constexpr std::array<const char*, 12> NAPHTHA = {
    ".....f......", "....fsf.....", "....fsf.....", "...fssf.....", "...fsssf....",
    "..fssGssf...", "..fsGGGsf...", ".fssGGGssf..", ".fssGGGssf..", "..fssGssf...",
    "...ffffff...", "............",
};
constexpr std::array<const char*, 12> RAIN = {
    ".g...g...g..", ".g...g...g..", ".g...g...g..", ".g...g...g..", ".g...g...g..",
    ".g...g...g..", ".g...g...g..", ".g...g...g..", "ggg.ggg.ggg.", ".g...g...g..",
    "............", "............",
};
constexpr std::array<const char*, 12> SPARA = {
    "..llllllll..", ".lmmmmmmmml.", "lmlmmmmmmlml", "lmmmmmmmmmml", "lmmmmmmmmmml",
    "lmmmmGGmmmml", "lmmmmGGmmmml", "lmmmmmmmmmml", "lmlmmmmmmlml", ".lmmmmmmmml.",
    "..lmmmmmml..", "....llll....",
};
constexpr std::array<const char*, 9> POT = {
    "...f...", "..lol..", "..lll..", ".lmmml.", "lmmmmsl", "lmmmmsl", "lmmmmml", ".lmmml.", "..lll..",
};
constexpr std::array<const char*, 5> ENDLESS = {
    ".gg...gg.", "g..g.g..g", "g...g...g", "g..g.g..g", ".gg...gg.",
};

// Two patches of one colour that tell a member apart, measured in the pixels of the 12 x 13 head,
// not of the framed plate.
struct Mark {
    std::string_view id;
    Color colour;
    engine::Rect2 a, b;
};
const Mark MARKS[] = {
    {"BAGABIGNA", UiInk::SAFFRON, {2, 2, 8, 2}, {5, 0, 2, 3}},
    {"WIDARNA", UiInk::TURQUOISE, {9, 0, 2, 5}, {8, 1, 1, 3}},
    {"ARTAVARDIYA", UiInk::GOLD_LIGHT, {9, 5, 2, 6}, {7, 9, 3, 2}},
    {"IRDABAMA", UiInk::CRIMSON, {1, 4, 10, 2}, {1, 6, 2, 4}},
    {"SPITAMA", UiInk::PARCHMENT, {1, 0, 2, 6}, {3, 1, 2, 3}},
    {"MARDONIA", UiInk::OXBLOOD, {0, 3, 2, 9}, {10, 3, 2, 9}},
};

void fill(Image& image, const engine::Rect2& r, Color c) {
    UiInk::rect(image, int(r.position.x), int(r.position.y), int(r.size.x), int(r.size.y), c);
}

}  // namespace

// An unknown kind gets the bow rather than an empty picture. The pots' map is 7 x 9 while the
// other four are 12 x 12, so callers can't assume one size.
Image HudArt::weapon_icon(std::string_view kind) {
    if (kind == "naphtha") return from_map(NAPHTHA);
    if (kind == "rain") return from_map(RAIN);
    if (kind == "spara") return from_map(SPARA);
    if (kind == "pots") return from_map(POT);
    return from_map(BOW);
}

Image HudArt::pot_icon() { return from_map(POT); }

Image HudArt::endless() { return from_map(ENDLESS); }

Image HudArt::shield_pip(bool lit) {
    Image image = UiInk::new_image(PIP_SIZE.x, PIP_SIZE.y);
    Color outer = lit ? UiInk::GOLD : UiInk::ASH_DEEP;
    // The 5 x 5 and 3 x 7 blocks overlap and miss the four corner pixels, which rounds the pip;
    // the inner 3 x 5 leaves a rim of one pixel.
    UiInk::rect(image, 0, 1, 5, 5, outer);
    UiInk::rect(image, 1, 0, 3, 7, outer);
    UiInk::rect(image, 1, 1, 3, 5, lit ? UiInk::GOLD_LIGHT : UiInk::VOID);
    return image;
}

Image HudArt::boss_pip_bar(int filled, int total) {
    int count = std::max(total, 1);
    // Each cell takes 5 px with its gap and the last gap is dropped: 3 cells give 3 * 5 - 1 = 14
    // px, starting at x 0, 5 and 10. A total of 0 still draws one cell.
    Image image = UiInk::new_image(count * (BOSS_CELL.x + 1) - 1, BOSS_CELL.y);
    for (int i = 0; i < count; ++i) {
        int x = i * (BOSS_CELL.x + 1);
        if (i < filled) {
            UiInk::rect(image, x, 0, BOSS_CELL.x, BOSS_CELL.y, UiInk::VIOLET);
            UiInk::rect(image, x, 0, BOSS_CELL.x, 1, UiInk::BONE);
            UiInk::rect(image, x + BOSS_CELL.x - 1, 1, 1, BOSS_CELL.y - 1, UiInk::ASH_LIGHT);
        } else {
            UiInk::rect(image, x, 0, BOSS_CELL.x, BOSS_CELL.y, UiInk::VOID);
            UiInk::frame(image, x, 0, BOSS_CELL.x, BOSS_CELL.y, UiInk::ASH_DEEP);
        }
    }
    return image;
}

Image HudArt::column_portrait(std::string_view member_id, std::string_view rig, bool alive) {
    Image head = UiInk::new_image(12, 13);
    std::string strip = "assets/sprites/heroes/" + std::string(rig) + "_idle_2.png";
    // If the strip can't be loaded the head stays as it was created, and the marks and the plate
    // are still drawn. The crop has to match the head's size, because the marks are placed by it.
    if (auto sheet = Image::load(strip)) head = sheet->cropped(13, 1, 12, 13);
    for (const Mark& m : MARKS)
        if (m.id == member_id) {
            fill(head, m.a, m.colour);
            fill(head, m.b, m.colour);
        }
    // Comes after the marks so that they turn to ash together with the face.
    if (!alive) UiInk::to_ash(head);
    Image plate = alive ? UiInk::plate_image(PORTRAIT_SIZE.x, PORTRAIT_SIZE.y, UiInk::GOLD, UiInk::LAPIS_DEEP)
                        : UiInk::plate_image(PORTRAIT_SIZE.x, PORTRAIT_SIZE.y, UiInk::ASH_DEEP, UiInk::VOID);
    plate.blend(head, 1, 1);
    return plate;
}

int HudArt::sector_of(engine::Vector2 direction) {
    if (direction.x == 0.0f && direction.y == 0.0f) return 0;
    double turns = std::atan2(double(direction.y), double(direction.x)) / (M_PI / 4.0);
    int s = int(std::lround(turns));
    // s runs from -4 to 4 and % keeps the sign in C++, so 8 is added before the second %. Up, (0,
    // -1), gives -2 and then 6; left gives 4 whether s was -4 or 4.
    return ((s % AIM_SECTORS) + AIM_SECTORS) % AIM_SECTORS;
}

engine::Vector2 HudArt::sector_dir(int index) {
    double a = index * M_PI / 4.0;
    return {float(std::cos(a)), float(std::sin(a))};
}

Image HudArt::reticle(engine::Vector2 direction) {
    Image image = UiInk::new_image(RETICLE_SIZE, RETICLE_SIZE);
    float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero direction points right, matching sector 0 in sector_of, and is never divided by its
    // length.
    engine::Vector2 d = len > 0.0f ? engine::Vector2{direction.x / len, direction.y / len} : engine::Vector2{1, 0};
    const engine::Vector2 c{8.5f, 8.5f};
    engine::Vector2 tip{c.x + d.x * 5.0f, c.y + d.y * 5.0f};
    const double spread = 38.0 * M_PI / 180.0;
    // Both arms get their dark outline before either gets its gold; in a single pass the second
    // outline would cover the first arm's gold near the tip.
    for (int pass = 0; pass < 2; ++pass)
        for (double side : {spread, -spread}) {
            // Each arm runs 7 px back from the tip, 38 degrees off the reverse direction. Aiming
            // right, the tip is (13.5, 8.5) and the arms end near (8, 12.8) and (8, 4.2).
            double back = std::atan2(-d.y, -d.x) + side;
            engine::Vector2 end{tip.x + float(std::cos(back)) * 7.0f, tip.y + float(std::sin(back)) * 7.0f};
            if (pass == 0) UiInk::line(image, tip, end, UiInk::INK, 2);
            else UiInk::line(image, tip, end, UiInk::GOLD_LIGHT, 1);
        }
    return image;
}

Image HudArt::edge_gradient(int depth, bool horizontal, engine::Color colour) {
    depth = std::max(depth, 1);
    Image image = UiInk::new_image(horizontal ? depth : 1, horizontal ? 1 : depth);
    for (int i = 0; i < depth; ++i) {
        // The inner max avoids 0 / 0 at depth 1, which gets full alpha. Depth 5 gives f 1, 0.75,
        // 0.5, 0.25, 0 and alpha 1, 0.5625, 0.25, 0.0625, 0, replacing the colour's own.
        float f = 1.0f - float(i) / float(std::max(depth - 1, 1));
        Color c = colour;
        c.a = f * f;
        UiInk::put(image, horizontal ? i : 0, horizontal ? 0 : i, c);
    }
    return image;
}

std::shared_ptr<engine::Texture> HudArt::texture(Image image) { return UiInk::texture(std::move(image)); }
