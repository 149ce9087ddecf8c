/*
 * Paints the map's marks and glyphs into fresh images with the drawing helpers of UiInk. Each
 * painter sizes its image, finds a centre and lays shapes from back to front, so the order of
 * calls decides what stays visible. mark_anchor repeats the centre arithmetic of the node marks:
 * when a mark's size or centre changes, it has to change too, or the mark shifts off its node.
 * Frame, lift and t pick the moment of an animation and come from the caller.
 */
#include "src/ui/map/map_icons.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/ui/lib/ui_ink.hpp"

namespace {

using engine::Image;
using I = UiInk;

// The two rings of an open node: a 3 px VOID ring under a 2 px gold one.
void open_rings(Image& image, float c, int r, int frame) {
    // The dark ring is wider and lies one px further out, so a rim of it stays visible round the
    // gold. A frame other than 1 gives the plain gold.
    I::ring(image, c, c, float(r + 1), 3.0f, I::VOID);
    I::ring(image, c, c, float(r), 2.0f, frame == 1 ? I::GOLD_LIGHT : I::GOLD);
}

}  // namespace

void MapIcons::pennant(Image& image, int x, int y, std::initializer_list<int> sizes,
                       std::initializer_list<engine::Color> colours) {
    // Sizes and colours are taken in pairs, and the shorter list ends the painting. Callers give
    // the sizes from large to small, since a later triangle covers part of the one before.
    auto colour = colours.begin();
    for (int size : sizes) {
        if (colour == colours.end()) break;
        I::arrow(image, x, y, {1, 0}, size, *colour++);
    }
}

Image MapIcons::node_locked(int r) {
    Image image = I::new_image(2 * r + 5, 2 * r + 9);
    // For r = 6 the image is 17 px wide and c is 8.5, the middle of pixel 8. The extra rows below
    // the disc hold the chain stubs.
    const float c = float(2 * r + 5) / 2.0f;
    I::disc(image, c, c, float(r + 1), I::VOID);
    I::disc(image, c, c, float(r), I::ASH_DEEP);
    I::ring(image, c, c, float(r), 1.0f, I::ASH);
    I::ring(image, c, c, float(r - 2), 1.0f, I::VOID);
    const int mid = int(c);
    I::put(image, mid - 1, mid, I::VIOLET);
    I::put(image, mid, mid, I::VIOLET);
    // The chain stubs hang from under the disc.
    I::rect(image, mid - 3, 2 * r + 2, 2, 5, I::ASH_DEEP);
    // One px longer than the other stub; for r = 6 it fills rows 14 to 19 of an image whose last
    // row is 20.
    I::rect(image, mid + 2, 2 * r + 2, 2, 6, I::ASH_DEEP);
    return image;
}

Image MapIcons::node_available(int r, int frame) {
    Image image = I::new_image(2 * r + 11, 2 * r + 5);
    // Taken from 2r + 5 and not from the full width, so the ring keeps the centre mark_anchor
    // gives. The six further columns are for the banner.
    const float c = float(2 * r + 5) / 2.0f;
    open_rings(image, c, r, frame);
    // The enemy's crab banner still stands beside an open city.
    const int pole_x = 2 * r + 6;
    I::rect(image, pole_x, 2, 1, 8, I::ASH);
    I::rect(image, pole_x + 1, 2, 3, 3, I::OXBLOOD);
    // The last column of the banner drops by one px in frame 1, which makes it flutter.
    I::rect(image, image.width() - 1, frame == 1 ? 3 : 2, 1, 2, I::OXBLOOD);
    return image;
}

Image MapIcons::node_optional(int r, int frame) {
    Image image = I::new_image(2 * r + 5, 2 * r + 11);
    const float c = float(2 * r + 5) / 2.0f;
    open_rings(image, c, r, frame);
    const int mid = int(c);
    // The first row below the ring's square. For r = 4 the pendant fills rows 13 to 17 of the 19.
    const int top = 2 * r + 5;
    I::rect(image, mid, top, 1, 2, I::LEATHER);
    I::rect(image, mid, top + 2, 2, 2, I::GOLD);
    I::put(image, mid, top + 4, I::LEATHER);
    return image;
}

Image MapIcons::node_cleared(int r, float lift) {
    Image image = I::new_image(2 * r + 10, 2 * r + 11);
    // Keeps the pennant's row between its two ends whatever the caller's animation passes in.
    lift = std::clamp(lift, 0.0f, 1.0f);
    // The base stands low in the image, and mark_anchor returns this same point for a cleared
    // node.
    const float bx = float(r + 3), by = float(2 * r + 8);
    I::disc(image, bx, by, float(r - 1), I::VOID);
    I::disc(image, bx, by, float(r - 2), I::GOLD);
    I::ring(image, bx, by, float(r - 2), 1.0f, I::GOLD_LIGHT);
    I::rect(image, r + 2, 1, 1, 2 * r + 8, I::VOID);
    I::rect(image, r + 3, 1, 1, 2 * r + 8, I::LEATHER);
    // lift 0: the pennant's middle 3 px above the base's centre; lift 1: at y 2.
    const int y = int(float(2 * r + 5) - lift * float(2 * r + 3));
    pennant(image, r + 4, y, {6, 5, 4}, {I::VOID, I::GOLD_LIGHT, I::SAFFRON});
    I::rect(image, r + 4, y - 1, 1, 3, I::GOLD_LIGHT);
    return image;
}

Image MapIcons::node_boss(int r, std::string_view state) {
    const int side = 2 * r + 5;
    Image image = I::new_image(side, side);
    const float c = float(side) / 2.0f;
    I::disc(image, c, c, float(r + 1), I::VOID);
    I::disc(image, c, c, float(r), I::VOID);
    // A state other than "locked" or "cleared" falls through to the SAFFRON ring.
    if (state == "locked")
        I::ring(image, c, c, float(r), 1.0f, I::ASH);
    else if (state == "cleared")
        I::ring(image, c, c, float(r), 2.0f, I::GOLD_LIGHT);
    else
        I::ring(image, c, c, float(r), 2.0f, I::SAFFRON);
    // The dark disc on the next line is smaller and shifted right and down, so it covers most of
    // this one and leaves a crescent at the left.
    I::disc(image, c - 1.5f, c - 2.5f, float(r - 3), I::OXBLOOD);
    I::disc(image, c + 2.0f, c - 1.0f, float(r - 4), I::VOID);
    // Eight pixels, 10 degrees apart. Since y grows downwards, the negative angles put them in the
    // upper right quarter, just inside the ring.
    for (int deg = -74; deg <= -4; deg += 10) {
        const double a = double(deg) * std::numbers::pi / 180.0;
        I::put(image, int(std::floor(c + float(r - 2) * float(std::cos(a)))),
               int(std::floor(c + float(r - 2) * float(std::sin(a)))), I::BONE);
    }
    // Painted last so that the pole and pennant stand over the disc and ring.
    if (state == "cleared") {
        const int px = int(c), py = int(c) - r + 2;
        I::rect(image, px, py, 1, 6, I::LEATHER);
        pennant(image, px + 1, py + 3, {4, 3, 2}, {I::VOID, I::GOLD_LIGHT, I::SAFFRON});
    }
    return image;
}

engine::Vector2 MapIcons::mark_anchor(std::string_view visual_state, std::string_view node_type, int r) {
    const float mid = float(2 * r + 5) / 2.0f;
    // The boss comes first because its mark keeps one centre in all states. With the cleared test
    // first, a cleared boss of r = 10 would be anchored at (13, 28), below its 25 px image,
    // instead of (12.5, 12.5).
    if (node_type == "boss") return {mid, mid};
    if (visual_state == "cleared") return {float(r + 3), float(2 * r + 8)};
    return {mid, mid};
}

Image MapIcons::farr_ring(float base, float t) {
    // Swings 2 px either way: for base 6 the radius is 11 at t = 0 and 13 at t = 0.25. The image
    // grows with it, from 26 to 30 px, so it has to be placed by its centre and not by its corner.
    const float radius = base + 5.0f + 2.0f * float(std::sin(2.0 * std::numbers::pi * t));
    const int side = 2 * int(std::ceil(radius)) + 4;
    Image image = I::new_image(side, side);
    const float c = float(side) / 2.0f;
    I::ring(image, c, c, radius, 1.0f, I::GOLD_LIGHT);
    I::ring(image, c, c, radius - 2.0f, 1.0f, I::SAFFRON);
    return image;
}

Image MapIcons::cursor_brackets(float base, float t) {
    // The pulse is a jump of one px, not a glide: for base 6, h is 12 in the first half of the
    // phase and 11 in the second.
    const int h = int(base) + 5 + (std::sin(2.0 * std::numbers::pi * t) > 0.0 ? 1 : 0);
    const int side = 2 * h + 3;
    Image image = I::new_image(side, side);
    const int c = side / 2;
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            const int x = c + sx * h, y = c + sy * h;
            // Both arms run from the corner towards the middle and share the corner pixel, 4 px
            // each.
            for (int i = 0; i <= 3; ++i) {
                I::put(image, x - sx * i, y, I::GOLD_LIGHT);
                I::put(image, x, y - sy * i, I::GOLD_LIGHT);
            }
            I::put(image, x - sx, y - sy, I::INK);
        }
    }
    return image;
}

Image MapIcons::beat_icon(std::string_view kind) {
    Image image = I::new_image(11, 11);
    I::rect(image, 0, 0, 11, 11, I::INK);
    I::frame(image, 0, 0, 11, 11, I::LEATHER);
    if (kind == "anvil") {
        I::rect(image, 2, 3, 7, 2, I::GOLD);
        I::rect(image, 4, 5, 3, 4, I::GOLD);
        I::rect(image, 2, 8, 7, 1, I::LEATHER);
    } else if (kind == "sweep") {
        I::line(image, {2, 8}, {8, 2}, I::GOLD);
        I::line(image, {3, 8}, {8, 3}, I::GOLD);
    } else if (kind == "cover") {
        I::frame(image, 2, 2, 7, 7, I::GOLD);
        I::rect(image, 4, 4, 3, 3, I::LEATHER);
    } else if (kind == "pivot") {
        I::ring(image, 4.5f, 5.5f, 3.5f, 1.0f, I::GOLD);
        pennant(image, 8, 5, {2}, {I::GOLD});
    } else if (kind == "squeeze") {
        I::arrow(image, 1, 5, {1, 0}, 4, I::GOLD);
        I::arrow(image, 9, 5, {-1, 0}, 4, I::GOLD);
    } else {
        // An unknown kind still gets a plain square in the frame.
        I::rect(image, 4, 4, 3, 3, I::GOLD);
    }
    return image;
}

Image MapIcons::jail_pip(bool freed) {
    Image image = I::new_image(8, 10);
    if (freed) {
        I::rect(image, 0, 0, 8, 10, I::GOLD);
        I::frame(image, 0, 0, 8, 10, I::GOLD_LIGHT);
        // Reaches the bottom row, so it cuts through the frame painted before and leaves the
        // doorway open below.
        I::rect(image, 2, 2, 4, 8, I::INK);
        I::rect(image, 3, 4, 2, 5, I::GOLD_LIGHT);
    } else {
        I::rect(image, 0, 0, 8, 10, I::ASH_DEEP);
        I::frame(image, 0, 0, 8, 10, I::ASH);
        I::rect(image, 2, 1, 1, 8, I::VOID);
        I::rect(image, 5, 1, 1, 8, I::VOID);
    }
    return image;
}

Image MapIcons::stone_pip() {
    Image image = I::new_image(7, 7);
    I::disc(image, 3.5f, 3.5f, 3.0f, I::TURQUOISE);
    I::ring(image, 3.5f, 3.5f, 3.0f, 1.0f, I::GOLD_LIGHT);
    return image;
}

Image MapIcons::daric_coin() {
    Image image = I::new_image(9, 9);
    I::disc(image, 4.5f, 4.5f, 4.0f, I::GOLD);
    I::ring(image, 4.5f, 4.5f, 4.0f, 1.0f, I::LEATHER);
    I::rect(image, 3, 3, 1, 2, I::GOLD_LIGHT);
    return image;
}

Image MapIcons::gear_glyph() {
    Image image = I::new_image(13, 13);
    for (int i = 0; i < 8; ++i) {
        const double a = double(i) * std::numbers::pi / 4.0;
        // Eight teeth, 45 degrees apart, 5 px from the centre. Taking off 1 turns a tooth's centre
        // into its top left corner: the first lands at (11, 6) and ends on the last column, 12.
        const int x = int(std::lround(6.5 + 5.0 * std::cos(a) - 1.0));
        const int y = int(std::lround(6.5 + 5.0 * std::sin(a) - 1.0));
        I::rect(image, x, y, 2, 2, I::GOLD_LIGHT);
    }
    I::disc(image, 6.5f, 6.5f, 3.5f, I::GOLD_LIGHT);
    // Painted after the hub so that it shows as the hole.
    I::disc(image, 6.5f, 6.5f, 1.5f, I::INK);
    return image;
}

Image MapIcons::page_glyph() {
    Image image = I::new_image(8, 9);
    I::rect(image, 1, 0, 6, 9, I::PARCHMENT);
    I::rect(image, 5, 0, 2, 2, I::MUDBRICK);
    for (int row : {3, 5, 7}) I::rect(image, 2, row, 4, 1, I::LEATHER);
    return image;
}
