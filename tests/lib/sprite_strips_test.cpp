#include <gtest/gtest.h>

#include <vector>

#include "src/lib/sprite_strips.hpp"

using engine::Rect2;

TEST(SpriteStrips, CutsFramesOfImageWidthOverN) {
    struct Row { const char* name; int w, h, n; std::vector<Rect2> regions; };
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
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(SpriteStrips::frame_regions(r.w, r.h, r.n), r.regions);
    }
    EXPECT_EQ(SpriteStrips::frame_width(50, 3), 16);
    EXPECT_EQ(SpriteStrips::frame_width(50, 0), 0);
}
