// The meta screens reachable without play: the real program, given a meta QA switch, opens that
// screen as its first scene (its element dump names it), seeded, and writes no save file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/build_paths.hpp"
#include "engine/io/files.hpp"
#include "support/source_scan.hpp"
#include "support/temp_dir.hpp"

TEST(MetaQaFirstScene, EachSwitchOpensItsScreenFirstAndWritesNoSave) {
    struct Row {
        const char* args;
        const char* dump;    // the screen's label in its element dump
        const char* seeded;  // a text of the dump that only the seed's progress shows
    };
    const Row rows[] = {
        {"--qa-freed", "--- boxes: freed_screen", "\"15 / "},
        {"--qa-khalat", "--- boxes: khalat_reveal", "\"1 / 3\""},
        {"--qa-screen=wardrobe", "--- boxes: khalat_reveal", "Worn"},
        {"--qa-tree", "--- boxes: tree_screen", "\"330 "},
        {"--qa-screen=perks", "--- boxes: perk_screen", "\"12/25\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args);
        test_support::TempDir dir;
        const std::string log = dir.file("run.log");
        const std::string cmd = std::string(engine::build_paths::binary_dir()) +
            "/immortals --headless --fixed-fps=60 --quit-after=40 --user-dir=" + dir.path() + " -- " + r.args +
            " --qa-boxes=0.3 >" + log + " 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const std::string out = source_scan::read_file(log);
        EXPECT_NE(out.find(r.dump), std::string::npos) << out.substr(0, 2000);
        EXPECT_NE(out.find(r.seeded), std::string::npos) << "seeded: " << r.seeded;
        EXPECT_EQ(out.find("--- boxes: warning"), std::string::npos) << "not the start-up notice";
        EXPECT_FALSE(engine::Files::exists(dir.file("save.json"))) << "a QA screen never writes the save";
    }
}
