/*
 * Checks how a horizontal strip image is cut into equal frames and added to a named animation. The
 * arithmetic is tested first on bare sizes, then add_strip is run against a recording fake with
 * the image size passed in, and last against real SpriteFrames with files from the source tree.
 * Refused strips are followed through to both the log and the animation they leave behind.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture.hpp"

#include "src/lib/sprite_strips.hpp"

using engine::Rect2;

TEST(SpriteStrips, CutsFramesOfImageWidthOverN) {
    // clang-format off
    struct Row { const char* name; int w, h, n; std::vector<Rect2> regions; };
    // The width is divided in whole pixels and the remainder is left at the right: 50 / 3 gives
    // 16, so the frames start at 0, 16 and 32 and columns 48 and 49 are unused. Where the division
    // gives 0, as in 3 / 4, or the count is not positive, no regions come back.
    const Row rows[] = {
        {"50 px into 3: the last 2 columns unseen", 50, 20, 3, {{0, 0, 16, 20}, {16, 0, 16, 20}, {32, 0, 16, 20}}},
        {"one frame is the whole image", 44, 48, 1, {{0, 0, 44, 48}}},
        {"run_8", 352, 48, 8, {{0, 0, 44, 48}, {44, 0, 44, 48}, {88, 0, 44, 48}, {132, 0, 44, 48},
                               {176, 0, 44, 48}, {220, 0, 44, 48}, {264, 0, 44, 48}, {308, 0, 44, 48}}},
        {"no frames", 50, 20, 0, {}},
        {"negative count", 50, 20, -2, {}},
        {"narrower than its frame count", 3, 20, 4, {}},
        {"empty image", 0, 0, 2, {}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(SpriteStrips::frame_regions(r.w, r.h, r.n), r.regions);
    }
    EXPECT_EQ(SpriteStrips::frame_width(50, 3), 16);
    // A count of zero has to be answered before the division.
    EXPECT_EQ(SpriteStrips::frame_width(50, 0), 0);
}

namespace {

// An animation set that records what the cutter asked of it.
class FakeAnimations : public StripAnimations {
public:
    struct Anim {
        float fps = 0;
        bool loop = false;
        std::vector<Rect2> frames;
    };
    // The transparent comparator lets find take a string_view without building a string first.
    std::map<std::string, Anim, std::less<>> anims;

    bool has_animation(std::string_view name) const override { return anims.find(name) != anims.end(); }
    // Indexing creates the entry if it is absent and leaves an existing one, with its frames, as
    // it was.
    void add_animation(std::string_view name) override { anims[std::string(name)]; }
    void set_animation_speed(std::string_view name, float fps) override { at(name).fps = fps; }
    void set_animation_loop(std::string_view name, bool loop) override { at(name).loop = loop; }
    void add_frame(std::string_view name, const Rect2& region) override { at(name).frames.push_back(region); }

private:
    // A failed EXPECT does not stop the test, so a missing name still needs a valid reference to
    // return: the entry is created after the failure is recorded.
    Anim& at(std::string_view name) {
        auto it = anims.find(name);
        EXPECT_NE(it, anims.end()) << "animation used before it was made: " << name;
        return it == anims.end() ? anims[std::string(name)] : it->second;
    }
};

}  // namespace

TEST(SpriteStrips, AddingAgainAppendsAndResetsSpeedAndLooping) {
    FakeAnimations set;
    EXPECT_TRUE(SpriteStrips::add_strip(set, "run", engine::Vector2i{176, 48}, "run_4.png", 4, 12.0f, true));
    EXPECT_TRUE(SpriteStrips::add_strip(set, "run", engine::Vector2i{176, 48}, "run_4.png", 4, 8.0f, false));
    const FakeAnimations::Anim& run = set.anims.at("run");
    EXPECT_EQ(run.frames.size(), 8u);
    // 176 / 4 makes frames 44 wide, and index 4 is the second call's first frame, so its region
    // starts again at x 0 while the first four stay in place.
    EXPECT_EQ(run.frames[4], Rect2(0, 0, 44, 48));
    EXPECT_EQ(run.fps, 8.0f);
    EXPECT_FALSE(run.loop);
}

TEST(SpriteStrips, RefusedStripsWarnOnceAndLeaveAnEmptyAnimation) {
    struct Row {
        const char* name;
        std::optional<engine::Vector2i> size;
        int frames;
        const char* warning;
    };
    // An empty size stands for an image that could not be read, which has its own wording; the
    // other rows have a size but give frames of no width or no frames at all.
    const Row rows[] = {
        {"missing image", std::nullopt, 4,
         "SpriteStrips: cannot read 'death_4.png'; the animation 'death' stays empty."},
        {"no frames", engine::Vector2i{64, 16}, 0,
         "SpriteStrips: cannot cut 'death_4.png' (64x16) into 0 frames; the animation 'death' stays empty."},
        {"narrower than its frames", engine::Vector2i{3, 16}, 4,
         "SpriteStrips: cannot cut 'death_4.png' (3x16) into 4 frames; the animation 'death' stays empty."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FakeAnimations set;
        engine::LogCapture log;
        EXPECT_FALSE(SpriteStrips::add_strip(set, "death", r.size, "death_4.png", r.frames, 10.0f, false));
        // Comparing the whole list also fails on a second message, not just on a wrong one.
        EXPECT_EQ(log.texts(), std::vector<std::string>{r.warning});
        // Stops here if the animation is missing, since the at() calls below would throw.
        ASSERT_TRUE(set.has_animation("death"));
        EXPECT_TRUE(set.anims.at("death").frames.empty());
        // The speed is set even though the strip was refused, so the name can be used as an
        // animation without frames.
        EXPECT_EQ(set.anims.at("death").fps, 10.0f);
    }
}

TEST(SpriteStrips, CutsAHeroStripIntoAnimatedSpriteFrames) {
    // The asset paths below are relative and are looked up from this directory.
    engine::Paths::set_data_dir(engine::build_paths::source_dir());
    // The texture cache warns once a process for a missing file: a fresh one, so that the
    // warning is this test's to see whatever ran before it.
    engine::Texture::clear_cache();
    engine::SpriteFrames frames;
    ASSERT_TRUE(SpriteStrips::add_strip(frames, "run", "assets/sprites/heroes/gordafarid_run_8.png", 8, 12.0f, true));
    EXPECT_EQ(frames.frame_count("run"), 8);
    // Capturing starts after the good strip is loaded, so the log holds only what the missing one
    // causes.
    engine::LogCapture log;
    EXPECT_FALSE(SpriteStrips::add_strip(frames, "ghost", "assets/sprites/heroes/nobody_run_8.png", 8, 12.0f, true));
    EXPECT_TRUE(frames.has_animation("ghost"));
    EXPECT_EQ(frames.frame_count("ghost"), 0);
    EXPECT_EQ(log.count_containing("nobody_run_8.png"), 1u);  // one warning, not two
}
