/*
 * Builds small pictures from discs, rings, rectangles and single pixels laid on a blank image,
 * back to front, so that a later shape covers an earlier one and the order of the calls is part of
 * the drawing. Where a string picks the look, an unknown string falls through to a default branch
 * instead of failing. The civilian portraits come from disk instead: the craft is checked, put
 * into a path, loaded and cropped, and a failure at one of these steps ends in the drawn dog. The
 * functions share no state, so they can be called in any order.
 */
#include "src/ui/meta/meta_icons.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/io/paths.hpp"
#include "src/ui/lib/ui_ink.hpp"

using engine::Color;
using engine::Image;
using engine::Vector2;
using engine::Vector2i;

namespace {

// Badges and gems are centred on half the side: a half-pixel point, so they are symmetric.
float middle(const Image& image) { return static_cast<float>(image.width()) / 2.0f; }

}  // namespace

// The state picks a fill and an edge colour first, then a mark is laid over the disc. The starting
// ash colours stay for a state that none of the branches knows, and that state also gets the chain
// link below.
Image MetaIcons::node_badge(std::string_view state, bool capstone) {
    const float r = static_cast<float>(capstone ? CAPSTONE_R : NODE_R);
    // The side is odd, so the centre falls in the middle of a pixel: radius 6 gives side 15 and
    // centre 7.5, radius 8 gives 19 and 9.5. That leaves 1.5 px of margin around the disc.
    const int side = 2 * static_cast<int>(std::ceil(r)) + 3;
    Image image = UiInk::new_image(side, side);
    const float c = middle(image);
    Color fill = UiInk::ASH_DEEP, edge = UiInk::ASH;
    if (state == "owned")
        fill = UiInk::GOLD, edge = UiInk::GOLD_LIGHT;
    else if (state == "affordable")
        fill = UiInk::FLAME, edge = UiInk::SAFFRON;
    else if (state == "open")
        fill = UiInk::MUDBRICK, edge = UiInk::LEATHER;
    else if (state == "locked_tier")
        fill = UiInk::VOID, edge = UiInk::ASH;
    UiInk::disc(image, c, c, r, fill);
    UiInk::ring(image, c, c, r, 1.0f, edge);
    if (state == "locked_tier") {
        // The spot scales with the badge: 2.7 px in radius on a normal badge, 3.6 px on a
        // capstone.
        UiInk::disc(image, c, c, 0.45f * r, UiInk::OXBLOOD);
    } else if (state != "owned" && state != "affordable" && state != "open") {
        // A chain link: two small rings side by side.
        UiInk::ring(image, c - 1.5f, c, 2.0f, 1.0f, UiInk::ASH_LIGHT);
        // The centres lie 3 px apart and each ring has radius 2, so the two overlap by 1 px and
        // read as linked.
        UiInk::ring(image, c + 1.5f, c, 2.0f, 1.0f, UiInk::ASH_LIGHT);
    }
    return image;
}

// Sizes follow from the canvas. At 120 x 210 the tube is 31 px wide from x 44 and runs from y 50
// to 206. The fixed insets and bands do not scale, so the canvas must be well larger than they
// are.
Image MetaIcons::quiver_silhouette(Vector2i size) {
    Image image = UiInk::new_image(size.x, size.y);
    const int tube_w = static_cast<int>(static_cast<float>(size.x) * 0.26f);
    const int left = (size.x - tube_w) / 2;
    const int top = static_cast<int>(static_cast<float>(size.y) * 0.24f);
    const int bottom = size.y - 4;  // the tube ends 4 px above the foot
    const int tube_h = bottom - top;
    // Faint behind the slots, an outline alone reads as a stray layout box: the tube is filled,
    // banded at its mouth and foot, and the fletched ends of three arrows stand out of it.
    UiInk::rect(image, left + 3, top + 3, tube_w - 6, tube_h - 6, UiInk::OXBLOOD);
    UiInk::frame(image, left, top, tube_w, tube_h, UiInk::LEATHER);
    UiInk::frame(image, left + 2, top + 2, tube_w - 4, tube_h - 4, UiInk::MUDBRICK);
    // The two solid bands go on after the frames, because they cover the frames' ends at the mouth
    // and the foot.
    UiInk::rect(image, left, top, tube_w, 4, UiInk::LEATHER);
    UiInk::rect(image, left, bottom - 6, tube_w, 6, UiInk::LEATHER);
    UiInk::line(image, Vector2(static_cast<float>(left), static_cast<float>(top + 8)),
                Vector2(static_cast<float>(left + tube_w - 1), static_cast<float>(size.y - 16)), UiInk::LEATHER, 2);
    const int rise = top / 2;  // how far the arrows stand above the mouth
    for (int i = 0; i < 3; ++i) {
        // The product comes before the division, which spreads the three shafts over the quarters
        // of the tube: with a 31 px tube from x 44 they stand at 51, 59 and 67.
        const int x = left + tube_w * (i + 1) / 4;
        // The middle arrow stands 6 px higher than its neighbours. With the mouth at y 50 the rise
        // is 25, so the nocks are at 25, 19 and 25, and each shaft ends at the mouth.
        const int nock = top - rise + (i == 1 ? -6 : 0);
        UiInk::rect(image, x, nock, 1, top - nock, UiInk::LEATHER);
        // The fletching: two vanes widening down the shaft's last few pixels.
        for (int dy = 0; dy < 10; ++dy) {
            // The vane width goes 1, 1, 2, 2 and then stays at 3 for the other six rows. The vanes
            // start beside the shaft's column, so the shaft keeps its own colour.
            const int w = std::min(3, 1 + dy / 2);
            UiInk::rect(image, x - w, nock + 2 + dy, w, 1, UiInk::MUDBRICK);
            UiInk::rect(image, x + 1, nock + 2 + dy, w, 1, UiInk::MUDBRICK);
        }
    }
    return image;
}

// Three blades hang from a bar, each centred in its third of the bar. On a canvas 120 px wide the
// centres are 24, 60 and 96.
Image MetaIcons::blade_rack_silhouette(Vector2i size) {
    Image image = UiInk::new_image(size.x, size.y);
    const int bar_y = static_cast<int>(static_cast<float>(size.y) * 0.18f);
    UiInk::rect(image, 6, bar_y, size.x - 12, 3, UiInk::LEATHER);
    const int blade_top = bar_y + 3;
    // The bar's height cancels out: blade top plus length is the canvas height minus 7, so the
    // tips end on that row wherever the bar sits.
    const int blade_len = size.y - bar_y - 10;
    for (int i = 0; i < 3; ++i) {
        const float centre = 6.0f + static_cast<float>(size.x - 12) * (static_cast<float>(i) + 0.5f) / 3.0f;
        const int x = static_cast<int>(std::round(centre - 1.0f));
        UiInk::rect(image, x, blade_top, 2, blade_len, UiInk::MUDBRICK);
        // A single pixel below the 2 px blade makes the point. For centre 24 the blade covers
        // columns 23 and 24 and the tip sits in 24.
        UiInk::put(image, static_cast<int>(std::floor(centre)), blade_top + blade_len, UiInk::MUDBRICK);
    }
    return image;
}

Image MetaIcons::rarity_gem(std::string_view rarity, int radius) {
    const int side = 2 * radius + 3;
    Image image = UiInk::new_image(side, side);
    const float c = middle(image);
    const float r = static_cast<float>(radius);
    if (rarity == RARITY_ROYAL) {
        UiInk::disc(image, c, c, r, UiInk::GOLD);
        // The lighter disc is 2 px smaller and moved 1 px up and left, which leaves a darker rim
        // that is thicker at the lower right, like a gem lit from the upper left.
        UiInk::disc(image, c - 1.0f, c - 1.0f, r - 2.0f, UiInk::GOLD_LIGHT);
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 4.0f;
            UiInk::put(image, static_cast<int>(std::floor(c + (r + 1.5f) * std::cos(a))),
                       static_cast<int>(std::floor(c + (r + 1.5f) * std::sin(a))), UiInk::GOLD_LIGHT);
        }
    } else if (rarity == RARITY_HONORED) {
        UiInk::disc(image, c, c, r, UiInk::TURQUOISE);
        UiInk::ring(image, c, c, r, 1.0f, UiInk::GOLD);
    } else {
        UiInk::disc(image, c, c, r, UiInk::LEATHER);
        UiInk::ring(image, c, c, r, 1.0f, UiInk::MUDBRICK);
    }
    return image;
}

Image MetaIcons::cosmetic_kind_icon(std::string_view kind) {
    Image image = UiInk::new_image(10, 10);
    // The three dots climb to the right, with centres at (2, 7.5), (5, 5) and (8, 2.5).
    if (kind == KIND_TRAIL) {
        for (int i = 0; i < 3; ++i)
            UiInk::disc(image, 2.0f + 3.0f * static_cast<float>(i), 7.5f - 2.5f * static_cast<float>(i), 1.2f,
                        UiInk::SAFFRON);
    } else if (kind == KIND_HUD_THEME) {
        UiInk::frame(image, 1, 1, 8, 8, UiInk::GOLD);
    } else if (kind == KIND_FLAG) {
        UiInk::rect(image, 2, 1, 1, 9, UiInk::LEATHER);
        UiInk::rect(image, 3, 1, 5, 4, UiInk::CRIMSON);
    } else if (kind == KIND_TITLE_FRAME) {
        UiInk::ring(image, 5.0f, 5.0f, 4.0f, 1.0f, UiInk::GOLD);
    } else if (kind == KIND_HERO_SKIN) {
        UiInk::disc(image, 5.0f, 3.5f, 3.0f, UiInk::GOLD_LIGHT);
        UiInk::rect(image, 3, 7, 4, 2, UiInk::GOLD_LIGHT);
    } else if (kind == KIND_COMPANION_SKIN) {
        UiInk::rect(image, 1, 5, 6, 3, UiInk::LEATHER);
        UiInk::rect(image, 6, 3, 3, 3, UiInk::LEATHER);
    } else {
        UiInk::rect(image, 3, 3, 4, 4, UiInk::GOLD);
    }
    return image;
}

// The dog is drawn at its fixed side and then enlarged, so the coordinates below are in 16 x 16
// pixels whatever size is asked for.
Image MetaIcons::shepherd_icon(int size) {
    Image dog = UiInk::new_image(SHEPHERD_SIDE, SHEPHERD_SIDE);
    UiInk::rect(dog, 3, 7, 8, 4, UiInk::LEATHER);   // body
    UiInk::rect(dog, 10, 4, 4, 4, UiInk::LEATHER);  // head
    UiInk::rect(dog, 14, 6, 2, 2, UiInk::LEATHER);  // snout
    for (int leg : {3, 5, 8, 10}) UiInk::rect(dog, leg, 11, 1, 3, UiInk::LEATHER);
    UiInk::line(dog, Vector2(3.0f, 7.0f), Vector2(1.0f, 3.0f), UiInk::LEATHER);  // raised tail
    UiInk::rect(dog, 10, 3, 2, 2, UiInk::MUDBRICK);                              // ear
    UiInk::put(dog, 12, 5, UiInk::BONE);                                         // eye
    // Integer division gives a whole factor, so the result can differ from twice the size asked
    // for: 16 gives 2, 20 also gives 2, 24 gives 3. Below 8 the division gives 0, and the lower
    // bound of 1 keeps the dog at 16 px.
    const int factor = std::max(1, 2 * size / SHEPHERD_SIDE);
    return dog.enlarged(factor);
}

// The empty test is needed because all_of is true for an empty range. One character outside the
// set, such as a dot, a slash or a capital, refuses the whole craft.
bool MetaIcons::is_safe_craft(std::string_view craft) {
    return !craft.empty() && std::all_of(craft.begin(), craft.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
    });
}

Image MetaIcons::civilian_image(std::string_view craft) {
    // The craft comes from rescue ids in the save and the level files: only a plain word names
    // a file, so no id reaches outside the civilians' folder.
    if (craft == "shepherd" || !is_safe_craft(craft)) return shepherd_icon();
    const std::string relative = engine::strfmt(CIVILIAN_STRIP, std::string(craft));
    std::optional<Image> strip = Image::load(engine::Paths::data_path(relative));
    // A strip that fails to load and one without pixels are treated alike, so the caller gets a
    // picture either way.
    if (!strip || strip->is_empty()) return shepherd_icon();
    // The strip holds two frames side by side, so a 64 x 32 strip yields its left 32 x 32. The
    // lower bound of 1 covers a strip one pixel wide, whose half would be 0.
    return strip->cropped(0, 0, std::max(1, strip->width() / 2), strip->height());
}

std::shared_ptr<engine::Texture> MetaIcons::civilian_texture(std::string_view craft) {
    return UiInk::texture(civilian_image(craft));
}
