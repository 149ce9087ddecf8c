/*
 * Draws map marks, beat icons and the background plate in memory and compares their sizes, single
 * pixels and anchor points with fixed figures. No window, scene or font is involved, so the tests
 * share no state and can run in any order. The figures follow from the mark's radius, which means
 * that a change to a mark's margins shows up here in its size, its probe pixels and its anchor
 * together.
 */
#include "src/ui/map/map_icons.hpp"

#include <gtest/gtest.h>

#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/map/map_background.hpp"

using engine::Image;
using engine::Vector2;

namespace {

// The row of the pennant's middle: the middle of its SAFFRON core in the column after its base.
int pennant_row(const Image& image, int r) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // The column r + 5 lies beside the pole, whose foot is at x = r + 3 (9 for radius 6).
        if (image.get_pixel(r + 5, y) != UiInk::SAFFRON) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    // Integer division rounds down, and -1 stands for a column without the colour, which no
    // expected row equals.
    return top < 0 ? -1 : (top + bottom) / 2;
}

}  // namespace

TEST(MapIcons, MarkSizesForTheRadiiInUse) {
    struct Row {
        const char* name;
        Image image;
        int w, h;
    };
    // For radius r the locked mark is 2r + 5 by 2r + 9 and the cleared one 2r + 10 by 2r + 11:
    // radius 6 gives 17 by 21 and 22 by 23.
    const Row rows[] = {
        {"locked 3", MapIcons::node_locked(3), 11, 15},     {"available 3", MapIcons::node_available(3), 17, 11},
        {"locked 4", MapIcons::node_locked(4), 13, 17},     {"available 4", MapIcons::node_available(4), 19, 13},
        {"optional 4", MapIcons::node_optional(4), 13, 19}, {"cleared 4", MapIcons::node_cleared(4), 18, 19},
        {"locked 6", MapIcons::node_locked(6), 17, 21},     {"available 6", MapIcons::node_available(6), 23, 17},
        {"cleared 6", MapIcons::node_cleared(6), 22, 23},   {"boss 10", MapIcons::node_boss(10), 25, 25},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.image.width(), r.w);
        EXPECT_EQ(r.image.height(), r.h);
    }
}

TEST(MapIcons, TheClearedPennantRisesWithItsLiftAndClamps) {
    const int r = 6;
    const int base_y = 2 * r + 8;
    EXPECT_EQ(pennant_row(MapIcons::node_cleared(r, 0.0f), r), base_y - 3);
    EXPECT_EQ(pennant_row(MapIcons::node_cleared(r, 1.0f), r), 2);
    // Halfway between row 17 (lift 0) and row 2 (lift 1) is 9.5, cut to row 9.
    EXPECT_EQ(pennant_row(MapIcons::node_cleared(r, 0.5f), r), int(17.0f - 0.5f * 15.0f));
    EXPECT_EQ(pennant_row(MapIcons::node_cleared(r, -3.0f), r), base_y - 3);
    EXPECT_EQ(pennant_row(MapIcons::node_cleared(r, 7.0f), r), 2);
}

TEST(MapIcons, TheBossRingTellsTheState) {
    // The ring's top pixel, at (c, c - r) of a 25 px square: (12, 2).
    EXPECT_EQ(MapIcons::node_boss(10, "locked").get_pixel(12, 2), UiInk::ASH);
    EXPECT_EQ(MapIcons::node_boss(10, "cleared").get_pixel(12, 2), UiInk::GOLD_LIGHT);
    EXPECT_EQ(MapIcons::node_boss(10, "available").get_pixel(12, 2), UiInk::SAFFRON);
    // A state the drawing does not know gets the available colour.
    EXPECT_EQ(MapIcons::node_boss(10, "unheard of").get_pixel(12, 2), UiInk::SAFFRON);
}

TEST(MapIcons, AnUnknownBeatDrawsTheCentreSquare) {
    const Image icon = MapIcons::beat_icon("juggle");
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const bool centre = x >= 4 && x <= 6 && y >= 4 && y <= 6;
            const bool rim = x == 0 || y == 0 || x == 10 || y == 10;
            const engine::Color want = centre ? UiInk::GOLD : rim ? UiInk::LEATHER : UiInk::INK;
            // ASSERT stops at the first wrong pixel instead of reporting up to 121 of them.
            ASSERT_EQ(icon.get_pixel(x, y), want) << x << "," << y;
        }
}

TEST(MapIcons, AnchorsSitOnTheRingOrThePoleFoot) {
    EXPECT_EQ(MapIcons::mark_anchor("cleared", "boss", 10), Vector2(12.5f, 12.5f));
    EXPECT_EQ(MapIcons::mark_anchor("cleared", "story", 6), Vector2(9.0f, 20.0f));
    // The anchor is the ring's centre, not the image's: this mark is 23 px wide, but its ring's
    // square is 17, hence 8.5.
    EXPECT_EQ(MapIcons::mark_anchor("available", "story", 6), Vector2(8.5f, 8.5f));
    EXPECT_EQ(MapIcons::mark_anchor("locked", "optional", 4), Vector2(6.5f, 6.5f));
}

TEST(MapBackground, OnlyAPlateOfTwiceTheWorldIsUsed) {
    EXPECT_TRUE(MapBackground::fits(Image(840, 420), {420, 210}));
    EXPECT_FALSE(MapBackground::fits(Image(420, 210), {420, 210}));
    EXPECT_FALSE(MapBackground::fits(Image(840, 421), {420, 210}));
}

TEST(MapBackground, TheDrawnPlateHasItsLandNotchesAndWaters) {
    const Image plate = MapBackground::drawn({420, 210});
    ASSERT_EQ(plate.width(), 420);
    struct Probe {
        const char* name;
        int x, y;
        engine::Color colour;
    };
    // Notches are cut out of the plate, so they compare equal to full transparency in all four
    // channels.
    const engine::Color clear(0, 0, 0, 0);
    const Probe probes[] = {
        {"sea", 2, 2, UiInk::ENV_PREDAWN},
        {"land", 100, 100, UiInk::MUDBRICK},
        {"notched corner", 14 + 5, 10 + 5, clear},
        {"notch's last pixel", 14 + 29, 10 + 1, clear},
        {"past the notch, the frame", 14 + 31, 10, UiInk::LEATHER},
        {"frame across the notch", 14, 20, UiInk::LEATHER},
        {"top water", 229 + 1, 14, UiInk::LAPIS_DEEP},
        {"top inner water", 237 + 1, 11, UiInk::LAPIS},
        {"bottom water", 151 + 1, 194, UiInk::LAPIS_DEEP},
        {"bottom inner water", 159 + 1, 196, UiInk::LAPIS},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(plate.get_pixel(p.x, p.y), p.colour);
    }
}
