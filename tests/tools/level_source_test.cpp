// The level source that level_tool compiles into a level file: sketches land on their rows and
// columns, keys count from their segment, the beats follow their stones, and a faulty source is
// refused with the line and the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/level_tool/level_source.hpp"

namespace {

// A level of 12 columns and 6 rows on ground row 4, with its start, stone and muster; `body` is
// written after the header.
std::string source(const std::string& body) {
    return "level t1\nsize 12 6\nground 4\nseam 6\n"
           "segment base at 0\n  |P         L\n  muster pen 0 3 trigger 1 2 centre 2\n" +
        body;
}

}  // namespace

TEST(LevelSource, SketchesLandAboveAndBelowTheGroundInTheirSegmentsColumns) {
    level_source::Compiled c =
        level_source::compile(source("segment pond at 4\n"
                                     "  |  J\n"
                                     "  | mmm  \n"
                                     "  :~~.~\n"
                                     "  :_\n"
                                     "  jail poet\n"
                                     "  beat 0 2 pond\n"
                                     "  choir 1 3\n"));
    ASSERT_TRUE(c.ok()) << c.errors.front();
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
}

// The k-th stone in reading order restores the k-th beat: spans written west to east are put in
// the order of their stones, a raised stone first, and the flags list the "N" columns.
TEST(LevelSource, BeatsFollowTheirStonesAndFlagsTheirMarkers) {
    level_source::Compiled c = level_source::compile(
        "level t2\nsize 20 6\nground 4\n"
        "segment a at 0\n  |P  l  N        L\n  muster pen 0 3 trigger 1 2 centre 2\n  beat 0 5 low\n"
        "segment b at 8\n  | l\n  |===  N\n  beat 0 5 high\n");
    ASSERT_TRUE(c.ok()) << c.errors.front();
    EXPECT_EQ(c.level["beats"], nlohmann::json::parse("[[8,13],[0,5]]"));
    EXPECT_EQ(c.level["ledger_stones"]["beat"], nlohmann::json::parse(R"(["high","low"])"));
    EXPECT_EQ(c.level["flags"], nlohmann::json::parse("[6,13]"));
}

TEST(LevelSource, PlatformsTriggersBossAndRoutesCountFromTheirSegment) {
    level_source::Compiled c =
        level_source::compile(source("segment gate at 5\n"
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
    ASSERT_TRUE(c.ok()) << c.errors.front();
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

// A faulty source writes nothing and names each fault.
TEST(LevelSource, FaultsAreRefusedWithTheirLineAndReason) {
    struct Row {
        const char* name;
        std::string text;
        const char* error;
    };
    const Row rows[] = {
        {"a character outside the legend", source("segment s at 4\n  |q\n"), "line 9: 'q' is not in the level legend"},
        {"a sketch past the grid's edge", source("segment s at 10\n  |  a\n"),
         "line 9: the sketch leaves the grid at column 12, row 3"},
        {"an unknown key", source("lava 1 2\n"), "line 8: unknown key \"lava\""},
        {"a second start", source("segment s at 4\n  |P\n"), "the grid needs exactly one 'P', it has 2"},
        {"a trigger with no column under it", source("trigger 3 walk_under\n"),
         "line 8: no falling column 'x' stands in column 3"},
        {"a trigger mode of its own", source("trigger 3 crumble\n"),
         "line 8: a falling column's mode is walk_under, stood_on or scripted"},
        {"jails that do not match their markers", source("jail poet\n"), "1 jail craft(s) for 0 'J' marker(s)"},
        {"a stone outside every beat", source("segment s at 4\n  |l\n  beat 5 6\n"),
         "the stone in column 4 must lie in exactly one beat span"},
        {"a stone without a beat", source("segment s at 4\n  |l\n"), "beat stones 'l' need at least one \"beat\" span"},
        {"a flag on air", source("segment s at 4\n  |N\n  |\n"), "'N' in column 4, row 2 stands on air"},
        {"a shrine trigger at the span's edge", source("segment s at 4\n  |W Y\n  shrine 1 5\n"),
         "the shrine's 'Y' in column 6 must stand at least two columns inside the span 5-9, or its barrier shuts the "
         "hero out"},
        {"a shrine without its span", source("segment s at 4\n  |W   Y\n"), "a shrine needs its \"shrine\" span"},
        {"an arena without its gate", source("segment s at 4\n  |Z\n  arena 0 3\n"),
         "each arena needs one 'Z', one 'G' and one \"arena\" span"},
        {"no muster", "level t3\nsize 4 3\nground 2\nsegment s at 0\n  |P L\n", "the level needs its \"muster\""},
        {"a segment before the size", "level t4\nsegment s at 0\n",
         "line 2: \"size\" and \"ground\" must come before the first segment or key"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        level_source::Compiled c = level_source::compile(r.text);
        EXPECT_FALSE(c.ok());
        EXPECT_TRUE(c.level.is_null());
        EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), r.error), c.errors.end())
            << (c.errors.empty() ? std::string("no error") : c.errors.front());
    }
}
