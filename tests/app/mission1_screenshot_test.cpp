// The game as a player first sees it: the real program, headless at a fixed frame rate, writes
// frame 120 of the first mission, which must match the committed picture (the hero, the tiles,
// the parallax, the labels). IMMORTALS_UPDATE_GOLDENS=1 rewrites the picture after a change
// of look; copy it to docs/screenshots/mission1.png for the README.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/build_paths.hpp"
#include "engine/render/image.hpp"
#include "../engine/render/render_harness.hpp"
#include "support/temp_dir.hpp"

TEST(Mission1Screenshot, Frame120MatchesTheCommittedPicture) {
    test_support::TempDir dir;
    const std::string shot = dir.file("mission1.png");
    const std::string cmd = std::string(engine::build_paths::binary_dir()) +
        "/immortals --headless --fixed-fps=60 --quit-after=121 --screenshot=" + shot +
        " --screenshot-frame=120 --user-dir=" + dir.path() + " -- --level=mission1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::optional<engine::Image> image = engine::Image::load(shot);
    ASSERT_TRUE(image) << "no screenshot at " << shot;
    EXPECT_EQ(image->width(), 960);
    EXPECT_EQ(image->height(), 540);
    EXPECT_TRUE(render_test::matches_golden(*image, "mission1_frame120"));
}
