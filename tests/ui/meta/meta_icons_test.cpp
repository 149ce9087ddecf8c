/*
 * Samples single pixels of the pictures MetaIcons draws, and checks which file or fallback a
 * civilian's picture comes from. A pixel at the centre or on a known ring tells states and
 * rarities apart without comparing whole images, so the coordinates depend on the picture's size.
 */
#include "src/ui/meta/meta_icons.hpp"

#include <gtest/gtest.h>

#include "meta/packaged_data.hpp"
#include "src/ui/lib/ui_ink.hpp"

using engine::Image;

namespace {

bool same(const engine::Color& a, const engine::Color& b) { return a == b; }

}  // namespace

TEST(MetaIcons, BadgeSizesAndColoursByState) {
    // A capstone badge is 19 wide with its centre at (9, 9); a plain one is 15 wide, centred at
    // (7, 7), where the rows below sample.
    const Image capstone = MetaIcons::node_badge("owned", true);
    EXPECT_EQ(capstone.width(), 19);
    EXPECT_EQ(capstone.height(), 19);
    EXPECT_TRUE(same(capstone.get_pixel(9, 9), UiInk::GOLD));
    EXPECT_TRUE(same(capstone.get_pixel(9, 2), UiInk::GOLD_LIGHT));  // the ring at radius 8
    EXPECT_EQ(capstone.get_pixel(9, 0).a, 0.0f);
    const Image slot = MetaIcons::node_badge("owned");
    EXPECT_EQ(slot.width(), 15);
    struct Row {
        const char* state;
        engine::Color centre;
    };
    const Row rows[] = {
        {"affordable", UiInk::FLAME},        {"open", UiInk::MUDBRICK}, {"locked_tier", UiInk::OXBLOOD},  // its core
        {"locked_prereq", UiInk::ASH_LIGHT},  // where the chain's two links cross
        {"anything else", UiInk::ASH_LIGHT},
    };
    for (const Row& r : rows) EXPECT_TRUE(same(MetaIcons::node_badge(r.state).get_pixel(7, 7), r.centre)) << r.state;
    const Image chain = MetaIcons::node_badge("locked_prereq");
    EXPECT_TRUE(same(chain.get_pixel(7, 4), UiInk::ASH_DEEP));
    EXPECT_TRUE(same(chain.get_pixel(5, 7), UiInk::ASH_DEEP));  // inside the left link
    EXPECT_TRUE(same(chain.get_pixel(4, 7), UiInk::ASH_LIGHT));
}

TEST(MetaIcons, UnknownRaritiesAndKindsGetTheCommonPicture) {
    const Image camp = MetaIcons::rarity_gem("mythic");
    EXPECT_EQ(camp.width(), 15);
    EXPECT_TRUE(same(camp.get_pixel(7, 7), UiInk::LEATHER));
    // The second argument changes the gem's size, so the sampled centre moves from (7, 7) to (9,
    // 9).
    EXPECT_TRUE(same(MetaIcons::rarity_gem("honored", 8).get_pixel(9, 9), UiInk::TURQUOISE));
    EXPECT_TRUE(same(MetaIcons::rarity_gem("royal").get_pixel(7, 7), UiInk::GOLD_LIGHT));
    const Image square = MetaIcons::cosmetic_kind_icon("banner");
    EXPECT_TRUE(same(square.get_pixel(4, 4), UiInk::GOLD));
    EXPECT_EQ(square.get_pixel(1, 1).a, 0.0f);
}

TEST(MetaIcons, CiviliansAreTheirStripsFirstFrameElseTheDog) {
    test_support::PackagedData data;
    // Two frames of 24 by 32 side by side; the width of 24 below shows that one was cut out.
    Image strip(48, 32);
    strip.fill(UiInk::BONE);
    ASSERT_TRUE(engine::Files::make_dirs(data.path("assets/sprites/civilians")));
    ASSERT_TRUE(strip.save_png(data.path("assets/sprites/civilians/dancer_idle_2.png")));
    const Image dancer = MetaIcons::civilian_image("dancer");
    EXPECT_EQ(dancer.width(), 24);
    EXPECT_EQ(dancer.height(), 32);
    // No strip answers to these names, so each gives the 32 by 32 dog, told from a dancer by its
    // width.
    for (const char* craft : {"shepherd", "juggler", "../dancer", ""}) {
        const Image dog = MetaIcons::civilian_image(craft);
        EXPECT_EQ(dog.width(), 32) << craft;
        EXPECT_EQ(dog.height(), 32) << craft;
    }
}
