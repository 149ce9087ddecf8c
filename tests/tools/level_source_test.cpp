// The level tool: a source's sketches land on their rows and columns, keys count from their
// segment and the beats follow their stones; a level with a fault, whether the loader would refuse
// it or take it and go wrong, is refused with its file, its line and the reason, and nothing of it
// is written; and a level's picture shows its grid with the columns numbered.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "src/ui/lib/pixel_font.hpp"
#include "tools/level_tool/level_batch.hpp"
#include "tools/level_tool/level_picture.hpp"
#include "tools/level_tool/level_references.hpp"
#include "tools/level_tool/level_source.hpp"
#include "tools/level_tool/mission1_level.hpp"

namespace {

// A level of 12 columns and 6 rows on ground row 4, with its start, stone and muster; `body` is
// written after the header.
std::string source(const std::string& body) {
    return "level t1\nsize 12 6\nground 4\nseam 6\n"
           "segment base at 0\n  |P         L\n  muster pen 0 3 trigger 1 2 centre 2\n" +
        body;
}

const LevelReferences& checkout() {
    static const LevelReferences refs = LevelReferences::load(engine::build_paths::source_dir());
    return refs;
}

// A small valid level: a start, a jail, a muster and the ledger stone over 80 columns. Its lines:
// 1 level, 2 name, 3 size, 4 ground, 5 seam, 6-8 the start with its jail, 9-11 the muster with
// its pen, 12-13 the goal.
std::vector<std::string> base_lines() {
    return {
        "level t_base",
        "name GAMEPLAY_LEVEL_N02_NAME",
        "size 80 17",
        "ground 14",
        "seam 40",
        "segment start at 0",
        "  |    P  ee J   A   a",
        "  jail musician",
        "segment muster at 30",
        "  |     bb    A   bb    A  N",
        "  muster pen 1 19 trigger 9 16 centre 12 quota 30",
        "segment goal at 60",
        "  |   A  f  N  L",
    };
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST(LevelSource, SketchesLandAboveAndBelowTheGroundInTheirSegmentsColumns) {
    LevelSource::Compiled c =
        LevelSource::compile(source("segment pond at 4\n"
                                    "  |  J\n"
                                    "  | mmm  \n"
                                    "  :~~.~\n"
                                    "  :_\n"
                                    "  jail poet\n"
                                    "  beat 0 2 pond\n"
                                    "  choir 1 3\n"));
    ASSERT_TRUE(c.ok()) << c.faults.front().what;
    const nlohmann::json& d = c.level;
    const std::vector<std::string> rows = d["rows"];
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2], "      J     ");
    EXPECT_EQ(rows[3], "P    mmm  L ");  // the segment's blanks leave the first segment's cells
    EXPECT_EQ(rows[4], "####~~#~####");  // "." keeps the ground
    EXPECT_EQ(rows[5], "#### #######");  // "_" digs it out
    EXPECT_EQ(d["jails"], nlohmann::json::parse(R"([{"craft":"poet"}])"));
    EXPECT_EQ(d["choirs"], nlohmann::json::parse("[[5,7]]"));
    EXPECT_EQ(d["muster"],
              nlohmann::json::parse(R"({"col":[0,3],"trigger":[1,2],"center_col":2,"quota":100,"flatten":false})"));
    EXPECT_EQ(d["seam_col"], 6);
    EXPECT_EQ(d["ground_row"], 4);
    EXPECT_EQ(d["width"], 12);
    EXPECT_EQ(d["height"], 6);
    EXPECT_EQ(c.lines.cell(6, 2), 9);  // the "J" was drawn on line 9
    EXPECT_EQ(c.lines.jails, std::vector<int>{13});
}

// The k-th stone in reading order restores the k-th beat: spans written west to east are put in
// the order of their stones, a raised stone first, and the flags list the "N" markers.
TEST(LevelSource, BeatsFollowTheirStonesAndFlagsTheirMarkers) {
    LevelSource::Compiled c = LevelSource::compile(
        "level t2\nsize 20 6\nground 4\n"
        "segment a at 0\n  |P  l  N        L\n  muster pen 0 3 trigger 1 2 centre 2\n  beat 0 5 low\n"
        "segment b at 8\n  | l\n  |===  N\n  beat 0 5 high\n");
    ASSERT_TRUE(c.ok()) << c.faults.front().what;
    EXPECT_EQ(c.level["beats"], nlohmann::json::parse("[[8,13],[0,5]]"));
    EXPECT_EQ(c.level["ledger_stones"]["beat"], nlohmann::json::parse(R"(["high","low"])"));
    EXPECT_EQ(c.lines.beats, (std::vector<int>{11, 7}));
    EXPECT_EQ(c.level["flags"], nlohmann::json::parse("[6,13]"));
}

TEST(LevelSource, PlatformsTriggersBossAndRoutesCountFromTheirSegment) {
    LevelSource::Compiled c =
        LevelSource::compile(source("segment gate at 5\n"
                                    "  |  x W\n"
                                    "  | Y\n"
                                    "  |===\n"
                                    "  platform 1 1 2 32 -16 20 0.5\n"
                                    "  trigger 2 stood_on ceiling group=deck\n"
                                    "  shrine -1 5\n"
                                    "  boss cols -1 5\n"
                                    "  boss jambs 0 4\n"
                                    "  boss hp 6\n"
                                    "  boss name The Gate of the Test\n"
                                    "  route deck 0 4\n"
                                    "  sacred 0 1\n"));
    ASSERT_TRUE(c.ok()) << c.faults.front().what;
    const nlohmann::json& d = c.level;
    EXPECT_EQ(d["moving_platforms"],
              nlohmann::json::parse(R"([{"col":6,"row":1,"tiles":2,"travel":[32.0,-16.0],"speed":20.0,"phase":0.5}])"));
    EXPECT_EQ(d["column_triggers"],
              nlohmann::json::parse(R"({"7":{"mode":"stood_on","ceiling":true,"group":"deck"}})"));
    EXPECT_EQ(d["shrine_col"], nlohmann::json::parse("[4,10]"));
    EXPECT_EQ(
        d["boss"],
        nlohmann::json::parse(
            R"({"cols":[4,10],"jamb_west_col":5,"jamb_east_col":9,"hp_per_jamb":6,"name":"The Gate of the Test"})"));
    EXPECT_EQ(d["routes"], nlohmann::json::parse(R"([{"name":"deck","cols":[5,9]}])"));
    EXPECT_EQ(d["sacred"], nlohmann::json::parse("[[5,6]]"));
}

// Every fault a level can have, each named by its file and the line that wrote it. A row changes
// the small valid level: `at` > 0 replaces that line, `at` < 0 adds the lines after line -at.
TEST(LevelTool, EachFaultNamesItsFileAndLine) {
    const std::string dir = "tools/level_tool/levels/";
    struct Row {
        const char* name;
        int at;
        std::vector<std::string> lines;
        std::string file;  // "" for dir + "t_base.lvl"
        std::string fault;
    };
    // clang-format off
    const Row rows[] = {
        {"an id out of the levels folder", 1, {"level ../escape"}, dir + "../escape.lvl",
         dir + "../escape.lvl:1: \"../escape\" is not an id the game loads: 1 to 64 of a-z, 0-9, \"_\" and \"-\""},
        {"an id in capitals", 1, {"level N02"}, dir + "N02.lvl",
         dir + "N02.lvl:1: \"N02\" is not an id the game loads: 1 to 64 of a-z, 0-9, \"_\" and \"-\""},
        {"the campaign graph's name", 1, {"level campaign"}, dir + "campaign.lvl",
         dir + "campaign.lvl:1: \"campaign\" names a file of the levels folder that is not a level (\"campaign\", "
               "\"manifest\", and every name beginning with \"_\", the updater's)"},
        {"the manifest's name", 1, {"level manifest"}, dir + "manifest.lvl",
         dir + "manifest.lvl:1: \"manifest\" names a file of the levels folder that is not a level (\"campaign\", "
               "\"manifest\", and every name beginning with \"_\", the updater's)"},
        {"the updater's ledger name", 1, {"level _installed"}, dir + "_installed.lvl",
         dir + "_installed.lvl:1: \"_installed\" names a file of the levels folder that is not a level "
               "(\"campaign\", \"manifest\", and every name beginning with \"_\", the updater's)"},
        {"an id that is not its file's name", 1, {"level t_other"}, "",
         dir + "t_base.lvl:1: the level \"t_other\" is written in a source named \"t_base.lvl\": name the one after "
               "the other"},
        {"a grid wider than the game takes", 3, {"size 2500 17"}, "",
         dir + "t_base.lvl:3: the grid of 2500 by 17 is one the game refuses: 1 to 2000 columns, 1 to 128 rows"},
        {"a grid taller than the game takes", 3, {"size 80 130"}, "",
         dir + "t_base.lvl:3: the grid of 80 by 130 is one the game refuses: 1 to 2000 columns, 1 to 128 rows"},
        {"a seam off the grid", 5, {"seam 900"}, "",
         dir + "t_base.lvl:5: the seam 900 is outside the grid (0 to 80)"},
        {"a platform off the grid", -13, {"  platform 500 40 3 96 0 30"}, "",
         dir + "t_base.lvl:14: the platform at column 560, row 40 runs off the grid of 80 by 17"},
        {"a platform whose path runs off the grid", -13, {"  platform 10 10 3 160 0 30"}, "",
         dir + "t_base.lvl:14: the platform at column 70, row 10 runs off the grid of 80 by 17"},
        {"a muster off the grid", 11, {"  muster pen 100 140 trigger 120 130 centre 125"}, "",
         dir + "t_base.lvl:11: the muster's pen 130-170 lies outside the grid's columns 0-79"},
        {"a segment over another's cells", -13, {"segment wall at 34", "  | wwwwwwwww"}, "",
         dir + "t_base.lvl:15: segment \"wall\" writes 'w' over segment \"muster\"'s 'b' at column 35, row 13 (and "
               "2 cell(s) more); end its \"segment\" line with \"over\" if it means to"},
        {"a jail craft no civilian has", 8, {"  jail juggler"}, "",
         dir + "t_base.lvl:8: the jail's craft \"juggler\" is no civilian's in data/freed.json"},
        {"an elite kind no actor knows", -13, {"  elite dragon_lord 0 10"}, "",
         dir + "t_base.lvl:14: the elite kind \"dragon_lord\" tunes no actor (those that do: phalanx_master, "
               "scribe_major)"},
        {"a name key missing from the English catalogue", 2, {"name GAMEPLAY_LEVEL_N99_NAME"}, "",
         dir + "t_base.lvl:2: the name key \"GAMEPLAY_LEVEL_N99_NAME\" is missing from assets/i18n/gameplay.en"},
        {"a name key missing from the Persian catalogue", 2, {"name GAMEPLAY_LEVEL_N99_NAME"}, "",
         dir + "t_base.lvl:2: the name key \"GAMEPLAY_LEVEL_N99_NAME\" is missing from assets/i18n/gameplay.fa"},
        {"a boss's name key missing from the catalogues", -13, {"  boss name The Warden of Nowhere"}, "",
         dir + "t_base.lvl:14: the boss's name key \"The Warden of Nowhere\" is missing from assets/i18n/gameplay.en"},
        {"a false wall without its secret's name", 7, {"  |    P  ee J   A   a  F"}, "",
         dir + "t_base.lvl:7: 0 secret name(s) for 1 false wall(s) 'F'"},
        {"a shrine's trigger at its span's edge", -13, {"segment shrine at 74", "  |W Y", "  shrine 1 5"}, "",
         dir + "t_base.lvl:15: the shrine's 'Y' in column 76 must stand at least two columns inside the span "
               "75-79, or its barrier shuts the hero out"},
        {"a flag on air", 13, {"  |         N", "  |", "  |   A  f  N  L"}, "",
         dir + "t_base.lvl:13: 'N' in column 69, row 11 stands on air"},
        {"a second start", 13, {"  |   A  f  N  LP"}, "", dir + "t_base.lvl:13: the grid needs exactly one 'P', it has 2"},
        {"a character outside the legend", 13, {"  |   A  f  N  Lq"}, "",
         dir + "t_base.lvl:13: 'q' is not in the level legend"},
        {"jails that do not match their markers", -8, {"  jail poet"}, "",
         dir + "t_base.lvl:8: 2 jail craft(s) for 1 'J' marker(s)"},
        {"no muster", 11, {""}, "", dir + "t_base.lvl:1: the level needs its \"muster\""},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> lines = base_lines();
        if (r.at > 0) {
            lines.erase(lines.begin() + (r.at - 1));
            lines.insert(lines.begin() + (r.at - 1), r.lines.begin(), r.lines.end());
        } else {
            lines.insert(lines.begin() + (-r.at), r.lines.begin(), r.lines.end());
        }
        LevelBatch batch(checkout());
        batch.add_source(r.file.empty() ? dir + "t_base.lvl" : r.file, joined(lines));
        EXPECT_TRUE(batch.levels().empty()) << "a level with a fault is written";
        EXPECT_NE(std::find(batch.faults().begin(), batch.faults().end(), r.fault), batch.faults().end())
            << (batch.faults().empty() ? std::string("no fault") : batch.faults().front());
    }
}

// The batch as a whole: the small level as it is passes, two sources with one id do not, and a
// level made in code meets the same rules, its faults naming the file it is made in.
TEST(LevelTool, LevelsAreCheckedAgainstEachOtherAndLevelsMadeInCodeToo) {
    const std::string text = joined(base_lines());
    {
        LevelBatch batch(checkout());
        batch.add_source("tools/level_tool/levels/t_base.lvl", text);
        EXPECT_TRUE(batch.ok()) << batch.faults().front();
        ASSERT_EQ(batch.levels().size(), 1u);
        EXPECT_EQ(batch.levels()[0].id, "t_base");
    }
    {
        LevelBatch batch(checkout());
        batch.add_source("a/t_base.lvl", text);
        batch.add_source("b/t_base.lvl", text);
        EXPECT_EQ(batch.faults(),
                  std::vector<std::string>{"b/t_base.lvl:1: a second level \"t_base\" (the first is a/t_base.lvl:1)"});
    }
    {
        nlohmann::json mission1 = Mission1Level::document();
        std::string& row = mission1["rows"][13].get_ref<std::string&>();
        std::replace(row.begin() + 336, row.end(), 'Y', ' ');
        row[340] = 'Y';  // on the shrine span's first column
        LevelBatch batch(checkout());
        batch.add_document(Mission1Level::FILE, mission1);
        EXPECT_EQ(batch.faults(),
                  std::vector<std::string>{"src/levels/mission1_map.cpp: the shrine's 'Y' in column 340 "
                                           "must stand at least two columns inside the span 340-372, or "
                                           "its barrier shuts the hero out"});
    }
}

// The picture: a block of LevelPicture::CELL pixels a cell under a ruler of column numbers, the
// ground in its colour and each marker its letter.
TEST(LevelTool, APictureShowsTheGridWithItsMarkersAndColumnNumbers) {
    LevelSource::Compiled c = LevelSource::compile(source(""));
    ASSERT_TRUE(c.ok());
    const engine::Image picture = LevelPicture::draw(c.level);
    constexpr int CELL = LevelPicture::CELL, TOP = LevelPicture::RULER;
    ASSERT_EQ(picture.width(), 12 * CELL);
    ASSERT_EQ(picture.height(), 6 * CELL + TOP);
    const engine::Color ground = picture.get_pixel(2 * CELL + 1, TOP + 4 * CELL + 1);
    EXPECT_EQ(picture.get_pixel(7 * CELL + 6, TOP + 5 * CELL + 6), ground);  // every ground cell alike
    EXPECT_NE(picture.get_pixel(2 * CELL + 1, TOP + 3 * CELL + 1), ground);  // the air above it is not
    // The start's "P", drawn in the ink of the markers' letters over its block's colour.
    std::set<uint32_t> start;
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x) start.insert(picture.get_rgba8(x, TOP + 3 * CELL + y));
    EXPECT_EQ(start.size(), 2u);
    // "10" over column 10 in the ruler: lit pixels there, none over column 5.
    auto lit = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < TOP; ++y)
            for (int x = x0; x < x1; ++x) n += picture.get_pixel(x, y) != picture.get_pixel(5 * CELL + 3, 1);
        return n;
    };
    EXPECT_GT(lit(10 * CELL, 12 * CELL), PixelFont::HEIGHT);
    EXPECT_EQ(lit(5 * CELL, 6 * CELL), 0);
}
