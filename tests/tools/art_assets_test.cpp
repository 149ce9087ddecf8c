// The art the missions load: every image of the art tool's list is committed at its path with
// the frame count and frame size the game cuts it by, has no empty frame, and is drawn only in
// the palette.
#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string>

#include "engine/core/build_paths.hpp"
#include "engine/render/image.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "tools/art/art_paths.hpp"

namespace {

// The frame count a strip's file name promises ("run_8.png" -> 8), or 0 when it names none.
int frames_in_name(std::string_view path) {
    size_t dot = path.rfind(".png");
    // Searching backwards from the extension takes the last underscore, so "hit_spark_2.png"
    // yields "2" and not "spark_2".
    size_t us = path.rfind('_', dot);
    if (dot == std::string_view::npos || us == std::string_view::npos) return 0;
    int n = 0;
    auto digits = path.substr(us + 1, dot - us - 1);
    auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole piece must be a number: "ember" fails to parse, and "8b" would parse as 8 but stop
    // short of the end, so both give 0.
    return err == std::errc() && end == digits.data() + digits.size() ? n : 0;
}

// Takes a pixel packed as RGBA with alpha in the lowest byte. Alpha is shifted out before
// comparing, so a half-transparent pixel still has to carry an exact palette colour.
bool in_palette(uint32_t rgba) {
    for (const auto& named : UiInk::PALETTE) {
        const engine::Color& c = named.colour;
        uint32_t rgb = uint32_t(engine::Color::to8(c.r)) << 16 | uint32_t(engine::Color::to8(c.g)) << 8 |
            uint32_t(engine::Color::to8(c.b));
        if ((rgba >> 8) == rgb) return true;
    }
    return false;
}

}  // namespace

TEST(ArtAssets, EveryListedImageHasItsFramesAndSize) {
    std::set<std::string_view> seen;
    for (const art::ArtStrip& strip : art::ART_STRIPS) {
        SCOPED_TRACE(std::string(strip.path));
        EXPECT_TRUE(seen.insert(strip.path).second) << "listed twice";
        int named = frames_in_name(strip.path);
        // 0 means the name makes no promise, so the listed count stands unchecked against it.
        if (named > 0) {
            EXPECT_EQ(named, strip.frames) << "the file name promises another frame count";
        }

        auto image =
            engine::Image::load(std::string(engine::build_paths::source_dir()) + "/" + std::string(strip.path));
        // A failed ASSERT leaves the whole test, so strips listed after an unreadable one are not
        // looked at in that run.
        ASSERT_TRUE(image.has_value()) << "missing or unreadable";
        EXPECT_EQ(image->width(), strip.frames * strip.frame_w);
        EXPECT_EQ(image->height(), strip.frame_h);
        EXPECT_EQ(image->width() % strip.frames, 0);

        int stray = 0;
        for (int f = 0; f < strip.frames; ++f) {
            int visible = 0;
            for (int y = 0; y < image->height(); ++y) {
                // The size checks above do not stop the test, so the bound on the image's width
                // keeps a too narrow strip from being read past its edge; its missing frames then
                // count as empty.
                for (int x = f * strip.frame_w; x < (f + 1) * strip.frame_w && x < image->width(); ++x) {
                    uint32_t v = image->get_rgba8(x, y);
                    // Fully transparent pixels neither fill a frame nor need a palette colour.
                    if ((v & 0xFF) == 0) continue;
                    ++visible;
                    if (!in_palette(v)) ++stray;
                }
            }
            EXPECT_GT(visible, 0) << "frame " << f << " is empty";
        }
        EXPECT_EQ(stray, 0) << "pixels outside the palette";
    }
}

TEST(ArtAssets, StripNamesCountTheirFrames) {
    struct Row {
        const char* path;
        int frames;
    };
    const Row rows[] = {
        {"assets/sprites/heroes/gordafarid_run_8.png", 8}, {"assets/sprites/fx/hit_spark_2.png", 2},
        {"assets/sprites/fx/chip_ember.png", 0},           {"assets/backgrounds/m1_sky.png", 0},
        {"assets/sprites/clergy/hollowed_mask_1.png", 1},
    };
    for (const Row& r : rows) EXPECT_EQ(frames_in_name(r.path), r.frames) << r.path;
}
