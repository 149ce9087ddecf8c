/*
 * Checks that CommandLine::parse turns arguments into fields, and that Random repeats for a seed
 * and keeps to its ranges. An argument that parse cannot use leaves the defaults standing and is
 * reported in one of two lists: errors holds the malformed argument itself, refusals a full
 * sentence about a well-formed size that is too large.
 */
#include <gtest/gtest.h>

#include "engine/core/command_line.hpp"
#include "engine/core/random.hpp"

using namespace engine;

TEST(CommandLine, SplitsEngineAndUserArguments) {
    // The bare "--" ends the engine's part. What follows is handed on untouched, even the second
    // --headless, which the engine would otherwise take for itself.
    CommandLine cl = CommandLine::parse({"--headless", "--quit-after=120", "--fixed-fps=60", "--resolution=1920x1080",
                                         "--screenshot=out.png", "--screenshot-frame=30", "--user-dir=/tmp/u",
                                         "--data-dir=/tmp/d", "--", "--level=mission1", "--headless"});
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.quit_after, 120);
    EXPECT_EQ(cl.fixed_fps, 60);
    EXPECT_EQ(cl.width, 1920);
    EXPECT_EQ(cl.height, 1080);
    EXPECT_EQ(cl.screenshot_path, "out.png");
    EXPECT_EQ(cl.screenshot_frame, 30);
    EXPECT_EQ(cl.user_dir, "/tmp/u");
    EXPECT_EQ(cl.data_dir, "/tmp/d");
    EXPECT_EQ(cl.user_args, (std::vector<std::string>{"--level=mission1", "--headless"}));
    EXPECT_TRUE(cl.errors.empty());
}

TEST(CommandLine, RefusesMalformedEngineArguments) {
    const char* bad[] = {"--quit-after=abc", "--quit-after=-1",  "--fixed-fps=0",
                         "--resolution=960", "--resolution=0x0", "--resolution=10x10x",
                         "--screenshot=",    "--bogus",          "--level=mission1"};
    for (const char* a : bad) {
        SCOPED_TRACE(a);
        CommandLine cl = CommandLine::parse({a});
        EXPECT_EQ(cl.errors, (std::vector<std::string>{a}));
        EXPECT_EQ(cl.width, 960);  // defaults stay
    }
}

// A picture larger than 8192 x 8192 pixels in all is refused with a line of its own; a wide or
// tall one within that budget is taken.
TEST(CommandLine, RefusesAResolutionPastTheRenderBudget) {
    struct Row {
        const char* arg;
        int width, height;    // what is used
        const char* refusal;  // "" for none
    };
    // The limit is on the product, not on either side: 16384 x 4096 is exactly 8192 x 8192 =
    // 67108864 pixels and passes, while one more column, 8193 x 8192, is 8192 pixels over.
    const Row rows[] = {
        {"--resolution=8192x8192", 8192, 8192, ""},
        {"--resolution=16384x4096", 16384, 4096, ""},
        {"--resolution=16384x16384", 960, 540,
         "--resolution=16384x16384 asks for 268435456 pixels, more than 8192x8192 in all; 960x540 is used."},
        {"--resolution=8193x8192", 960, 540,
         "--resolution=8193x8192 asks for 67117056 pixels, more than 8192x8192 in all; 960x540 is used."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.arg);
        CommandLine cl = CommandLine::parse({r.arg});
        EXPECT_TRUE(cl.errors.empty());
        EXPECT_EQ(cl.width, r.width);
        EXPECT_EQ(cl.height, r.height);
        EXPECT_EQ(cl.refusals, *r.refusal ? std::vector<std::string>{r.refusal} : std::vector<std::string>{});
    }
}

TEST(Random, SeededStreamsRepeatAndStayInRange) {
    // Every draw from a is matched by the same draw from b, even where b's result is dropped.
    // Leaving one out would put the two streams out of step and fail the next comparison.
    Random a(12345), b(12345), c(12346);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        uint32_t x = a.randi();
        EXPECT_EQ(x, b.randi());
        differs |= x != c.randi();
        float f = a.randf();
        b.randf();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        int r = a.randi_range(-3, 3);
        b.randi_range(-3, 3);
        EXPECT_GE(r, -3);
        EXPECT_LE(r, 3);
        float g = a.randf_range(2.0f, 5.0f);
        b.randf_range(2.0f, 5.0f);
        EXPECT_GE(g, 2.0f);
        EXPECT_LT(g, 5.0f);
    }
    EXPECT_TRUE(differs);
    // Both ends of an integer range come up.
    Random d(7);
    bool lo = false, hi = false;
    // With four equally likely values, 200 draws miss a given one with a chance of about 1e-25,
    // and the fixed seed makes each run the same.
    for (int i = 0; i < 200; ++i) {
        int v = d.randi_range(0, 3);
        lo |= v == 0;
        hi |= v == 3;
    }
    EXPECT_TRUE(lo && hi);
    EXPECT_EQ(Random(1).randi_range(5, 5), 5);
}
