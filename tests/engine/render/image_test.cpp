/*
 * Checks that an Image comes back from PNG with the same bytes, that a missing or malformed file
 * loads as an empty optional, and that out-of-range access and blending follow fixed rules.
 * Scratch files go to the build's binary folder and are removed at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/build_paths.hpp"
#include "engine/render/image.hpp"

using engine::Color;
using engine::Image;

TEST(Image, PngRoundTripKeepsEveryChannel) {
    Image image(3, 2);
    image.set_rgba8(0, 0, 0x102030FFu);
    // Alpha 0x80 with uneven colour channels: a save that dropped alpha or multiplied it into the
    // colour would fail the byte comparison below.
    image.set_rgba8(2, 1, 0xF3C35580u);
    std::string path = std::string(engine::build_paths::binary_dir()) + "/image_round_trip.png";
    ASSERT_TRUE(image.save_png(path));
    auto back = Image::load(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->data(), image.data());
    std::filesystem::remove(path);
}

TEST(Image, MissingOrDamagedFileLoadsNothing) {
    std::string dir = engine::build_paths::binary_dir();
    EXPECT_FALSE(Image::load(dir + "/no_such_image.png").has_value());
    std::string junk = dir + "/not_a_png.png";
    {
        FILE* f = std::fopen(junk.c_str(), "wb");
        std::fputs("\x89PNG broken", f);
        std::fclose(f);
    }
    EXPECT_FALSE(Image::load(junk).has_value());
    std::filesystem::remove(junk);
}

TEST(Image, OutsidePixelsIgnoreWritesAndBlendIsOver) {
    Image image(2, 1);
    image.set_pixel(-1, 0, Color(1, 1, 1));
    image.set_pixel(2, 0, Color(1, 1, 1));
    EXPECT_EQ(image.get_rgba8(-1, 0), 0u);
    image.set_rgba8(0, 0, 0x000000FFu);
    Image over(2, 1);
    over.set_rgba8(0, 0, 0xFF000080u);
    over.set_rgba8(1, 0, 0x00FF00FFu);
    // Red of alpha 128 over opaque black gives 255 * 128 / 255 = 128, which is 0x80, and the
    // result stays opaque.
    image.blend(over, 0, 0);
    EXPECT_EQ(image.get_rgba8(0, 0) >> 24, 0x80u);  // half red over black
    EXPECT_EQ(image.get_rgba8(0, 0) & 0xFF, 0xFFu);
    EXPECT_EQ(image.get_rgba8(1, 0), 0x00FF00FFu);  // over transparent: the source itself
}
