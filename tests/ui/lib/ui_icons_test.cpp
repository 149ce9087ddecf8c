/*
 * Checks the images UiIcons builds by their sizes and by sampled pixels. rgba() packs a UiInk
 * colour into the form get_rgba8() returns, so single pixels can be compared exactly, and
 * same_pixels() compares whole images where the question is whether two icons are alike. One test
 * covers the mapping between a direction and its sector number.
 */
#include "src/ui/lib/ui_icons.hpp"

#include <gtest/gtest.h>

namespace {

// Packs as 0xRRGGBBAA, with alpha in the low byte. Rounding matters: a float channel meant as 139
// may scale back to 138.999, which truncation would turn into 138.
uint32_t rgba(engine::Color c) {
    auto b = [](float v) { return uint32_t(std::lround(v * 255.0f)); };
    return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}

bool same_pixels(const engine::Image& a, const engine::Image& b) {
    // Sizes come first because the loop below reads b with a's bounds.
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.get_rgba8(x, y) != b.get_rgba8(x, y)) return false;
    return true;
}

}  // namespace

TEST(UiIcons, PipBars) {
    // Five cells of 4 px with 1 px gaps make 5 * 5 - 1 = 24 px. Cell i starts at x = i * 5, so i *
    // 5 + 1 samples inside it; cells 0 to 2 are lit.
    engine::Image bar = UiIcons::pip_bar(3, 5);
    EXPECT_EQ(bar.width(), 24);
    EXPECT_EQ(bar.height(), 7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar.get_rgba8(i * 5 + 1, 3), rgba(i < 3 ? UiInk::GOLD : UiInk::ASH_DEEP)) << i;
    EXPECT_EQ(bar.get_rgba8(4, 3), 0u);  // the gap between cells
    // A maximum of zero still gives one unlit cell, 4 px wide, and not an empty image.
    engine::Image none = UiIcons::pip_bar(0, 0);
    EXPECT_EQ(none.width(), 4);
    EXPECT_EQ(none.height(), 7);
    EXPECT_EQ(none.get_rgba8(0, 0), rgba(UiInk::ASH_DEEP));
    // The lit boss pip varies in colour within the cell, so it is sampled at three points; the
    // samples at x 5 and 6 fall in the unlit second pip.
    engine::Image boss = UiIcons::boss_pip_bar(1, 2);
    EXPECT_EQ(boss.get_rgba8(1, 0), rgba(UiInk::BONE));
    EXPECT_EQ(boss.get_rgba8(3, 3), rgba(UiInk::ASH_LIGHT));
    EXPECT_EQ(boss.get_rgba8(1, 3), rgba(UiInk::VIOLET));
    EXPECT_EQ(boss.get_rgba8(5, 0), rgba(UiInk::ASH_DEEP));
    EXPECT_EQ(boss.get_rgba8(6, 3), rgba(UiInk::VOID));
}

TEST(UiIcons, WeaponIconsFallBackToTheBow) {
    const engine::Image bow = UiIcons::weapon_icon("bow");
    for (const char* kind : {"whistle", "chariot"}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(same_pixels(UiIcons::weapon_icon(kind), bow));
    }
    // Every weapon the hero can carry shows its own picture, all the same 12 px square.
    const char* own[] = {"bow", "naphtha", "rain", "spara", "waterhammer", "glandes"};
    for (const char* a : own) {
        EXPECT_EQ(UiIcons::weapon_icon(a).width(), 12) << a;
        EXPECT_EQ(UiIcons::weapon_icon(a).height(), 12) << a;
        for (const char* b : own) {
            // Takes each pair once, in alphabetical order, and never sets an icon against itself.
            if (std::string_view(a) >= std::string_view(b)) continue;
            EXPECT_FALSE(same_pixels(UiIcons::weapon_icon(a), UiIcons::weapon_icon(b))) << a << " looks like " << b;
        }
    }
    EXPECT_TRUE(same_pixels(UiIcons::weapon_icon("pots"), UiIcons::pot_icon()));
    EXPECT_EQ(UiIcons::pot_icon().width(), UiIcons::POT_SIZE.x);
    EXPECT_EQ(UiIcons::pot_icon().height(), UiIcons::POT_SIZE.y);
    EXPECT_EQ(bow.width(), 12);
    EXPECT_EQ(UiIcons::endless().width(), 9);
    EXPECT_EQ(UiIcons::endless().height(), 5);
}

TEST(UiIcons, AFallenPortraitIsGreyedMarkAndAll) {
    engine::Image fallen = UiIcons::column_portrait("BAGABIGNA", "arda", false);
    engine::Image alive = UiIcons::column_portrait("BAGABIGNA", "arda", true);
    ASSERT_EQ(fallen.width(), 14);
    ASSERT_EQ(fallen.height(), 15);
    EXPECT_EQ(fallen.get_rgba8(0, 0), rgba(UiInk::ASH_DEEP));
    EXPECT_EQ(alive.get_rgba8(0, 0), rgba(UiInk::GOLD));
    // The saffron mark at head (5, 0) sits at portrait (6, 1): greyed onto the ash ramp.
    EXPECT_EQ(alive.get_rgba8(6, 1), rgba(UiInk::SAFFRON));
    const uint32_t greyed = fallen.get_rgba8(6, 1);
    bool on_ramp = false;
    // Any step of the ramp will do, so the test doesn't depend on how bright saffron is.
    for (const engine::Color& c : UiInk::ASH_RAMP) on_ramp |= greyed == rgba(c);
    EXPECT_TRUE(on_ramp);
    // A rig without art: an empty head on the plate, still the portrait's size.
    engine::Image bare = UiIcons::column_portrait("GORDAFARID", "nobody", true);
    EXPECT_EQ(bare.get_rgba8(5, 5), rgba(UiInk::LAPIS_DEEP));
}

TEST(UiIcons, SectorOf) {
    struct Row {
        engine::Vector2 direction;
        int sector;
    };
    // Sectors are 45 degrees wide, centred on their direction, and count from right through down,
    // as y grows downwards. (1, -0.1) is about 6 degrees off and still rounds to 0; (-1, -0.01)
    // lands on 4. A zero vector gives 0.
    const Row rows[] = {
        {{1, 1}, 1}, {{-1, -0.01f}, 4}, {{0, -1}, 6}, {{0, 0}, 0}, {{1, 0}, 0}, {{0, 1}, 2}, {{1, -0.1f}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.direction.x << "," << r.direction.y);
        EXPECT_EQ(UiIcons::sector_of(r.direction), r.sector);
        EXPECT_EQ(UiIcons::sector_of(UiIcons::sector_dir(r.sector)), r.sector);
    }
}

TEST(UiIcons, SizesAndEdges) {
    engine::Image one = UiIcons::edge_gradient(1, true, UiInk::GOLD);
    EXPECT_EQ(one.width(), 1);
    EXPECT_EQ(one.get_rgba8(0, 0), rgba(UiInk::GOLD));
    engine::Image fade = UiIcons::edge_gradient(3, false, UiInk::GOLD);
    EXPECT_EQ(fade.height(), 3);
    // The low byte is alpha: the last row has faded out completely.
    EXPECT_EQ(fade.get_rgba8(0, 2) & 0xFF, 0u);
    EXPECT_EQ(UiIcons::card_size(), (engine::Vector2i{54, 62}));
    EXPECT_EQ(UiIcons::rank_seal("S").width(), 36);
    EXPECT_EQ(UiIcons::aim_ring(0).width(), 74);
    EXPECT_EQ(UiIcons::aim_nub().width(), 12);
    EXPECT_EQ(UiIcons::joypad_hint().width(), 92);
    EXPECT_EQ(UiIcons::run_pad_base().width(), 60);
    EXPECT_EQ(UiIcons::button_ghost(10).height(), 34);
    EXPECT_EQ(UiIcons::sling_mark().width(), 21);
    engine::Image pause = UiIcons::pause_button(16);
    EXPECT_EQ(pause.get_rgba8(5, 3), rgba(UiInk::GOLD));  // mid 8: bars at x 5..6 and 9..10
    EXPECT_EQ(pause.get_rgba8(7, 3), rgba(UiInk::INK));
}
