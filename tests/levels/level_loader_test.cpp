/*
 * Writes small level files into temporary folders, reads them back through LevelLoader, and checks
 * both the level that comes out and the log lines told on the way. Most tests start from one tiny
 * valid level and patch a key or two, so a failure points at that key. LevelFolders redirects the
 * process-wide data and user folders for the length of a test, so it must be built before anything
 * is written or loaded. A LogCapture is opened before the read whose lines it checks. The last
 * tests load the real mission1 file, compare it with the map held in code, and feed the loader
 * damaged copies of it.
 */
#include <gtest/gtest.h>

#include <functional>

#include <string>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "src/levels/level_builder.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission1_map.hpp"
#include "support/temp_dir.hpp"

using engine::JsonValue;
using engine::LogCapture;
using engine::Vector2i;

namespace {

// A packaged folder and a per-user folder of our own for one test.
class LevelFolders {
public:
    // The old folders are read in the initializer list, before the body redirects them. Moving
    // those reads into the body after the setters would save the temporary paths instead, and
    // later tests would inherit them.
    LevelFolders() : _old_data(engine::Paths::data_dir()), _old_user(engine::Paths::user_dir()) {
        engine::Paths::set_data_dir(_data.path());
        engine::Paths::set_user_dir(_user.path());
        (void)engine::Files::make_dirs(_data.file("levels"));
        (void)engine::Files::make_dirs(_user.file("levels"));
    }
    // The destructor body runs before the members are destroyed, so the global paths point back at
    // the old folders before the TempDir objects go. The current level is cleared too, since
    // load_level leaves it set for whichever test runs next.
    ~LevelFolders() {
        engine::Paths::set_data_dir(_old_data);
        engine::Paths::set_user_dir(_old_user);
        LevelLoader::set_current(nullptr);
    }
    std::string packaged(const std::string& name) const { return _data.file("levels/" + name); }
    std::string user(const std::string& name) const { return _user.file("levels/" + name); }
    // ASSERT_TRUE needs a void function and returns only from put itself: a failed write marks the
    // test failed, but the caller carries on and reads whatever is there.
    void put(const std::string& path, const std::string& text) const { ASSERT_TRUE(engine::Files::write(path, text)); }

private:
    test_support::TempDir _data, _user;
    std::string _old_data, _old_user;
};

// The smallest level that loads: an id and a 4 x 2 grid of blanks.
JsonValue tiny(std::string id = "tiny") {
    // The width and height here must agree with the rows. A test that patches one and not the
    // other is asking for a refusal.
    return {{"id", id}, {"width", 4}, {"height", 2}, {"rows", JsonValue::array({"    ", "####"})}};
}

// Compact text ends in the closing brace of the object, which the file-order test relies on when
// it inserts a block one character before the end.
std::string text_of(const JsonValue& v) { return engine::Json::write_compact(v); }

// Every call overwrites the same probe.json, whatever id the document holds. Expected log lines
// that name a path therefore name probe.json, and a second call in one test replaces the first
// file.
std::shared_ptr<LevelData> read_json(const LevelFolders& f, const JsonValue& doc) {
    std::string path = f.packaged("probe.json");
    f.put(path, text_of(doc));
    return LevelLoader::read_file(path);
}

}  // namespace

TEST(LevelLoader, MinimalFileLoadsWithDefaults) {
    LevelFolders f;
    LogCapture log;
    auto d = read_json(f, tiny("n05"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->muster_quota, 100);
    EXPECT_EQ(d->muster_col, (Vector2i{0, 0}));
    EXPECT_EQ(d->shrine_col, (Vector2i{0, 0}));
    EXPECT_TRUE(d->arena_cols.empty() && d->beats.empty() && d->jails.empty() && d->column_triggers.empty());
    EXPECT_EQ(d->biome, "makran_coast");  // from the id inside the file, whatever its name
    EXPECT_TRUE(log.lines().empty());
}

// Each row adds its keys to the tiny level, which must still load: a wrong type or an odd number
// here falls back to a default or is clamped, and does not refuse the file.
TEST(LevelLoader, KeyReadingRules) {
    struct Row {
        const char* name;
        JsonValue extra;
        std::function<void(const LevelData&)> check;
    };
    // clang-format off
    const Row rows[] = {
        {"empty arenas beat arena_col", {{"arenas", JsonValue::array()}, {"arena_col", {3, 9}}},
         [](const LevelData& d) { EXPECT_TRUE(d.arena_cols.empty()); }},
        {"arenas not an array reads arena_col", {{"arenas", "x"}, {"arena_col", {3, 9}}},
         [](const LevelData& d) { EXPECT_EQ(d.arena_cols, (std::vector<Vector2i>{{3, 9}})); }},
        {"null arena_col gives one span at zero", {{"arena_col", nullptr}},
         [](const LevelData& d) { EXPECT_EQ(d.arena_cols, (std::vector<Vector2i>{{0, 0}})); }},
        {"odd pairs", {{"beats", JsonValue::array({{5}, {5, "x"}, "t", {5, 9, 12}, {4.8, -1.5}})}},
         [](const LevelData& d) {
             // An entry without two numbers becomes (0, 0) and keeps its place in the list, so the
             // indices of later beats do not shift. A third number is ignored, and fractions are
             // cut toward zero: 4.8 and -1.5 give 4 and -1.
             EXPECT_EQ(d.beats, (std::vector<Vector2i>{{0, 0}, {0, 0}, {0, 0}, {5, 9}, {4, -1}}));
         }},
        {"flags cut toward zero", {{"flags", {3.7}}}, [](const LevelData& d) { EXPECT_EQ(d.flags, std::vector<int>{3}); }},
        {"quota zero gives 100", {{"muster", {{"quota", 0}}}}, [](const LevelData& d) { EXPECT_EQ(d.muster_quota, 100); }},
        {"quota text gives 100", {{"muster", {{"quota", "9"}}}}, [](const LevelData& d) { EXPECT_EQ(d.muster_quota, 100); }},
        {"muster as array counts as none", {{"muster", JsonValue::array()}},
         [](const LevelData& d) { EXPECT_EQ(d.muster_quota, 100); }},
        {"flatten by number", {{"muster", {{"flatten", 2}}}}, [](const LevelData& d) { EXPECT_TRUE(d.muster_flatten); }},
        {"boss as array counts as empty", {{"boss", JsonValue::array()}},
         [](const LevelData& d) { EXPECT_TRUE(d.boss.is_object() && d.boss.empty()); }},
        {"huge number clamps instead of wrapping", {{"muster", {{"center_col", 1e300}}}},
         [](const LevelData& d) { EXPECT_EQ(d.muster_center_col, 1000000); }},
        {"huge negative integer clamps", {{"muster", {{"center_col", -9223372036854775807LL}}}},
         [](const LevelData& d) { EXPECT_EQ(d.muster_center_col, -1000000); }},
    };
    // clang-format on
    LevelFolders f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        JsonValue doc = tiny();
        // The merge works on top-level keys: a key the row names replaces the whole value under
        // it, and the others stay as in the tiny level.
        doc.update(r.extra);
        auto d = read_json(f, doc);
        ASSERT_TRUE(d);
        r.check(*d);
    }
}

// The caps are inclusive: 64 beats load and 65 refuse the whole file, with no cut to the first 64.
// Column triggers behave differently and keep their first 128 entries.
TEST(LevelLoader, ListCapsRefuseOneBeyond) {
    struct Row {
        const char* key;
        size_t cap;
        JsonValue element;
    };
    // clang-format off
    const Row rows[] = {
        {"beats", 64, {1, 2}},      {"arenas", 16, {1, 2}},    {"sacred", 16, {1, 2}},
        {"choirs", 16, {1, 2}},     {"jails", 64, JsonValue::object()}, {"elites", 32, JsonValue::object()},
        {"secrets", 32, JsonValue::object()}, {"routes", 32, JsonValue::object()}, {"flags", 128, 3},
        {"moving_platforms", 128, {{"tiles", 2}}},
    };
    // clang-format on
    LevelFolders f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // Both sides of the limit are tried, so a cap moved by one in either direction fails the
        // row.
        for (size_t n : {r.cap, r.cap + 1}) {
            JsonValue doc = tiny();
            doc[r.key] = JsonValue::array();
            for (size_t i = 0; i < n; ++i) doc[r.key].push_back(r.element);
            LogCapture log;
            auto d = read_json(f, doc);
            EXPECT_EQ(static_cast<bool>(d), n == r.cap);
            if (n > r.cap) {
                // The whole list of texts is compared, so the refusal must be the single line
                // told: one line for the file and none for the list that was too long.
                EXPECT_EQ(log.texts(),
                          std::vector<std::string>{"LevelLoader: " + f.packaged("probe.json") +
                                                   " has a malformed shape — refusing to parse it"});
            }
        }
    }
}

// Each row gives the exact number of lines and how each begins. The order of the loader's checks
// shows in which lines are absent: a file stopped by an early check tells nothing about the later
// ones.
TEST(LevelLoader, RefusalsLogTheirExactLines) {
    LevelFolders f;
    const std::string path = f.packaged("probe.json");
    struct Row {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
    };
    JsonValue bad_char = tiny();
    bad_char["rows"] = {"  ? ", "####"};
    // If width were counted in bytes, this row would be five wide and be told as a width mismatch.
    // The expected line names column 1 instead, so columns are counted in characters as well.
    JsonValue accented = tiny();
    accented["rows"] = {" \u00e9  ", "####"};  // four characters, five bytes
    // Both rows are one character short, yet only row 0 is expected in the log.
    JsonValue short_rows = tiny();
    short_rows["rows"] = {"   ", "###"};
    // The rows are still four wide, but no line about a row's width is expected: a width over the
    // cap is refused before the rows are measured against it.
    JsonValue wide = tiny();
    wide["width"] = 2001;
    // Two faults in one file: text among the flags, which makes the shape malformed, and a trigger
    // key that is no number, which would only be dropped with a line. The shape is judged first,
    // so the trigger line must not appear.
    JsonValue flags_and_triggers = tiny();
    flags_and_triggers["flags"] = {3, "x"};
    flags_and_triggers["column_triggers"] = {{"abc", JsonValue::object()}};
    JsonValue no_id = tiny("");
    const Row rows[] = {
        {"empty file", "", {"LevelLoader: " + path + " is 0 bytes, outside the allowed range"}},
        {"not json", "{\n\"id\": }", {"LevelLoader: JSON error in " + path + " at line 2: "}},
        {"not an object", "[1, 2]", {"LevelLoader: " + path + " did not decode to a JSON object"}},
        {"unknown character",
         text_of(bad_char),
         {"LevelLoader: 'tiny' row 0 col 2 uses '?', which no character legend in LevelBuilder understands — the "
          "level cannot load until that character is implemented or removed from the map",
          "LevelLoader: " + path + " failed grid hardening — refusing to build from it"}},
        {"a character of two bytes is one character, and not the legend's",
         text_of(accented),
         {"LevelLoader: 'tiny' row 0 col 1 uses '\u00e9', which no character legend in LevelBuilder understands — "
          "the level cannot load until that character is implemented or removed from the map",
          "LevelLoader: " + path + " failed grid hardening — refusing to build from it"}},
        {"only the first short row is told",
         text_of(short_rows),
         {"LevelLoader: 'tiny' row 0 is 3 characters, expected width 4",
          "LevelLoader: " + path + " failed grid hardening — refusing to build from it"}},
        {"width beyond the cap",
         text_of(wide),
         {"LevelLoader: " + path + " failed grid hardening — refusing to build from it"}},
        {"no id", text_of(no_id), {"LevelLoader: " + path + " failed grid hardening — refusing to build from it"}},
        {"malformed shape hides trigger lines",
         text_of(flags_and_triggers),
         {"LevelLoader: " + path + " has a malformed shape — refusing to parse it"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        f.put(path, r.content);
        LogCapture log;
        EXPECT_FALSE(LevelLoader::read_file(path));
        auto got = log.texts();
        ASSERT_EQ(got.size(), r.lines.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].substr(0, r.lines[i].size()), r.lines[i]);
    }
}

// A bad trigger costs only its own entry, and a bad field inside a good entry costs only that
// field. Neither refuses the level. Columns 12, 8 and 9 are kept although the level is four wide,
// so the range check is not against the level's own width.
TEST(LevelLoader, ColumnTriggersDropBadEntriesOnly) {
    LevelFolders f;
    JsonValue doc = tiny();
    doc["column_triggers"] = {
        {"12", {{"mode", "stood_on"}, {"ceiling", true}, {"group", "g1"}}},
        {"x1", JsonValue::object()},
        {"2000", JsonValue::object()},
        {"7", 5},
        {"8", {{"mode", "fly"}, {"ceiling", "yes"}, {"group", 3}}},
        {"+9", JsonValue::object()},
        {"09", {{"mode", "scripted"}}},
    };
    LogCapture log;
    auto d = read_json(f, doc);
    ASSERT_TRUE(d);
    // The three are 12, 8 and 9. "x1", "2000" and "7" are dropped, and "09" reads as column 9, so
    // "+9" can add no fourth column.
    EXPECT_EQ(d->column_triggers.size(), 3u);
    EXPECT_EQ(d->column_triggers.at(12).mode, "stood_on");
    EXPECT_TRUE(d->column_triggers.at(12).ceiling);
    // An unknown mode falls back to walk_under and the entry stays, so column 8 still triggers
    // something.
    EXPECT_EQ(d->column_triggers.at(8).mode, "walk_under");
    EXPECT_FALSE(d->column_triggers.at(8).ceiling);
    EXPECT_EQ(d->column_triggers.at(8).group, "");
    EXPECT_TRUE(log.contains("LevelLoader: 'column_triggers' key 'x1' is not a column number — dropping that entry"));
    EXPECT_TRUE(log.contains("LevelLoader: 'column_triggers' column 2000 is out of range — dropping that entry"));
    EXPECT_TRUE(log.contains("LevelLoader: 'column_triggers' column 7 entry is not an object — dropping that entry"));
    EXPECT_TRUE(
        log.contains("LevelLoader: 'column_triggers' column 8 has unknown mode 'fly' — defaulting to walk_under"));
    EXPECT_TRUE(log.contains("LevelLoader: 'column_triggers' column 8 has a non-bool 'ceiling' — defaulting to false"));
    EXPECT_TRUE(
        log.contains("LevelLoader: 'column_triggers' column 8 has a non-string 'group' — defaulting to no group"));

    JsonValue many = tiny();
    many["column_triggers"] = JsonValue::object();
    // Columns 1000 to 1129 are all in range, so the two entries missing from the result can only
    // have been lost to the cap.
    for (int i = 0; i < 130; ++i) many["column_triggers"][std::to_string(1000 + i)] = JsonValue::object();
    LogCapture log2;
    auto m = read_json(f, many);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->column_triggers.size(), 128u);
    // One line covers the whole overflow, not one for each entry left out.
    EXPECT_EQ(log2.count_containing("has more than 128 entries"), 1u);
}

// The block is read in the order the file writes it, not in the order of the keys' spelling:
// the first 128 of the file are kept, and of two keys naming one column the later one wins.
TEST(LevelLoader, ColumnTriggersAreTakenInTheFilesOrder) {
    LevelFolders f;
    std::string block;
    // The block is written as text because the order of the keys is the thing tested, and it must
    // not depend on how a JsonValue orders them. The loop counts down, so file order and spelling
    // order disagree about which 128 come first.
    for (int i = 129; i >= 0; --i) block += "\"" + std::to_string(1000 + i) + "\": {},";
    block += R"("9": {"mode": "stood_on"}, "09": {"mode": "scripted"})";
    std::string text = text_of(tiny());
    // Inserting at size - 1 puts the block just inside the object's closing brace, and the leading
    // comma joins it to the last key.
    text.insert(text.size() - 1, R"(, "column_triggers": {)" + block + "}");
    const std::string path = f.packaged("order.json");
    f.put(path, text);
    LogCapture log;
    auto d = LevelLoader::read_file(path);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->column_triggers.size(), 128u);
    EXPECT_EQ(d->column_triggers.count(1129), 1u);  // the file's first
    // The file begins at 1129, so its 128th key is 1129 - 127 = 1002. Keys 1001, 1000, "9" and
    // "09" come after it and are left out.
    EXPECT_EQ(d->column_triggers.count(1002), 1u);  // its 128th
    EXPECT_EQ(d->column_triggers.count(1000), 0u);
    EXPECT_EQ(d->column_triggers.count(9), 0u);  // past the cap

    std::string pair = text_of(tiny());
    pair.insert(pair.size() - 1, R"(, "column_triggers": {"9": {"mode": "stood_on"}, "09": {"mode": "scripted"}})");
    f.put(path, pair);
    auto p = LevelLoader::read_file(path);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->column_triggers.count(9), 1u);
    // In spelling order "09" comes before "9", so a reader that sorted the keys would end with
    // stood_on. Getting scripted shows that the file's later key won.
    EXPECT_EQ(p->column_triggers.at(9).mode, "scripted");
}

// The packaged copy wins only when the manifest and the ledger both give a readable version and
// the ledger's is the lower one, as with 3 against 2. When either version can't be read, the
// downloaded copy is taken.
TEST(LevelLoader, DownloadedCopyRuleFollowsManifestAndLedger) {
    struct Row {
        const char* name;
        const char* manifest;
        const char* ledger;
        bool downloaded_read;
    };
    const Row rows[] = {
        {"packaged newer", R"({"levels":[{"id":"lv","version":3}]})", R"({"levels":{"lv":2}})", false},
        {"same version", R"({"levels":[{"id":"lv","version":3}]})", R"({"levels":{"lv":3}})", true},
        {"not in ledger", R"({"levels":[{"id":"lv","version":3}]})", R"({"levels":{}})", true},
        {"older flat ledger", R"({"levels":[{"id":"lv","version":3}]})", R"({"lv":2})", true},
        {"broken manifest", "nope", R"({"levels":{"lv":2}})", true},
        {"version as text", R"({"levels":[{"id":"lv","version":"9"}]})", R"({"levels":{"lv":2}})", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Fresh folders for each row, so no manifest, ledger or level of the row before can decide
        // this one.
        LevelFolders f;
        JsonValue packaged = tiny("lv");
        packaged["seam_col"] = 1;
        JsonValue downloaded = tiny("lv");
        downloaded["seam_col"] = 2;
        f.put(f.packaged("lv.json"), text_of(packaged));
        f.put(f.user("lv.json"), text_of(downloaded));
        f.put(f.packaged("manifest.json"), r.manifest);
        f.put(f.user("_installed.json"), r.ledger);
        LogCapture log;
        auto d = LevelLoader::load_level("lv");
        ASSERT_TRUE(d);
        // The two copies differ only in seam_col, 1 in the packaged one and 2 in the downloaded
        // one, so this value tells which file was read.
        EXPECT_EQ(d->seam_col, r.downloaded_read ? 2 : 1);
        EXPECT_EQ(LevelLoader::current(), d);
        EXPECT_EQ(log.lines().size(), 1u);  // one "[level]" line either way
    }
}

// A downloaded copy that is refused does not fail the load: its own refusal lines come first, then
// the line about falling back, and the packaged copy is returned.
TEST(LevelLoader, BrokenDownloadFallsBackInOrder) {
    LevelFolders f;
    f.put(f.packaged("lv.json"), text_of(tiny("lv")));
    JsonValue broken = tiny("lv");
    broken["rows"] = {"  ? ", "####"};
    f.put(f.user("lv.json"), text_of(broken));
    LogCapture log;
    ASSERT_TRUE(LevelLoader::load_level("lv"));
    auto lines = log.texts();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("row 0 col 2 uses '?'"), std::string::npos);
    EXPECT_NE(lines[1].find("failed grid hardening"), std::string::npos);
    EXPECT_EQ(lines[2],
              "LevelLoader: user:// copy of 'lv' failed to load or validate — falling back to the bundled copy");

    // An empty download takes the same way back, though it is stopped by its size before any
    // parsing.
    f.put(f.user("lv.json"), "");
    LogCapture log2;
    ASSERT_TRUE(LevelLoader::load_level("lv"));
    EXPECT_NE(log2.texts()[0].find("is 0 bytes"), std::string::npos);
}

TEST(LevelLoader, NothingToLoadClearsCurrentAndUnsafeIdsAreRefused) {
    LevelFolders f;
    f.put(f.packaged("lv.json"), text_of(tiny("lv")));
    ASSERT_TRUE(LevelLoader::load_level("lv"));
    LogCapture log;
    // A failed load does not leave the level before it in place: "lv" was current, and afterwards
    // nothing is.
    EXPECT_FALSE(LevelLoader::load_level("missing"));
    EXPECT_EQ(LevelLoader::current(), nullptr);
    EXPECT_EQ(log.count_containing("LevelLoader: could not open"), 1u);
    // A packaged lv.json exists, so the expected line matters: these ids are refused for their
    // spelling, before it could come to a file that can't be opened. Capitals, blanks, dots,
    // slashes and the empty id all count as bad spelling.
    for (const char* bad : {"../lv", "lv/..", "LV", "", "a b", "lv.json"}) {
        SCOPED_TRACE(bad);
        LogCapture l;
        EXPECT_FALSE(LevelLoader::load_level(bad));
        EXPECT_EQ(l.count_containing("is not a level id"), 1u);
    }
    // Safe ids that name the levels folder's other files: never read as a level, even when a
    // file of that name stands in either folder in a level's shape.
    for (const char* reserved : {"campaign", "manifest", "_installed", "_x"}) {
        SCOPED_TRACE(reserved);
        // The files written in both folders would load under an ordinary id, so the refusal can
        // only come from the name.
        f.put(f.user(std::string(reserved) + ".json"), text_of(tiny(reserved)));
        f.put(f.packaged(std::string(reserved) + ".json"), text_of(tiny(reserved)));
        LogCapture l;
        EXPECT_FALSE(LevelLoader::load_level(reserved));
        EXPECT_EQ(l.count_containing("names a file of the levels folder that is not a level"), 1u);
        EXPECT_EQ(LevelLoader::current(), nullptr);
    }
}

// The level is 4 by 2, so its columns run 0 to 3 and its rows 0 to 1. Values outside are corrected
// or dropped one by one, and the level still loads.
TEST(LevelLoader, OutsideValuesAreKeptInsideTheLevel) {
    LevelFolders f;
    JsonValue doc = tiny("lv");
    // The 'l' is a beat stone in a level without beats, which is worth a warning and no refusal.
    doc["rows"] = {" l  ", "####"};
    doc["muster"] = {{"col", {9, 3}}};
    doc["moving_platforms"] = {{{"tiles", 0}}, {{"tiles", -3}}, {{"tiles", 100000}}, {{"tiles", 3}}};
    doc["boss"] = {{"cols", {-5, 900}}, {"jamb_west_col", 3000}, {"hp_per_jamb", 1e12}, {"lintel_row", -2}};
    LogCapture log;
    auto d = read_json(f, doc);
    ASSERT_TRUE(d);
    EXPECT_EQ(log.count_containing("beat stones but no 'beats'"), 1u);
    // The pair is only swapped: 9 stays, though the grid ends at column 3. The boss columns below
    // are clamped to the grid.
    EXPECT_EQ(d->muster_col, (Vector2i{3, 9}));  // put the right way round
    EXPECT_TRUE(log.contains("LevelLoader: 'lv' muster 'col' (9, 3) is inverted — using (3, 9)"));
    // Platforms of 0, -3 and 100000 tiles are dropped, each with its own line, and not resized.
    // Only the one of 3 tiles remains.
    ASSERT_EQ(d->moving_platforms.size(), 1u);
    EXPECT_EQ(d->moving_platforms[0].tiles, 3);
    EXPECT_EQ(log.count_containing("has 'tiles'"), 3u);
    EXPECT_EQ(d->boss["cols"], JsonValue({0, 3}));
    EXPECT_EQ(d->boss["jamb_west_col"], 3);
    EXPECT_EQ(d->boss["hp_per_jamb"], 1000);
    EXPECT_EQ(d->boss["lintel_row"], 0);

    // The ground row and the seam stay on the grid (the seam may stand on its east edge).
    struct Edge {
        const char* key;
        int given, kept;
    };
    // The ground row is kept within 0 to 1, so 9 becomes 1. The seam may equal the width, so 4
    // stays without a line and 5 becomes 4.
    for (const Edge& e : {Edge{"ground_row", 9, 1}, Edge{"ground_row", -3, 0}, Edge{"seam_col", 4, 4},
                          Edge{"seam_col", 5, 4}, Edge{"seam_col", -1, 0}}) {
        SCOPED_TRACE(std::string(e.key) + " " + std::to_string(e.given));
        JsonValue edge = tiny("lv");
        edge[e.key] = e.given;
        LogCapture edge_log;
        auto r = read_json(f, edge);
        ASSERT_TRUE(r);
        EXPECT_EQ(std::string(e.key) == "ground_row" ? r->ground_row : r->seam_col, e.kept);
        // The message is built from the same row, so it must name the key, the given value and the
        // value used. When given and kept are equal, the line must be absent.
        EXPECT_EQ(edge_log.count_containing(
                      engine::strfmt("'lv' '%s' %d is outside the level — using %d", e.key, e.given, e.kept)),
                  e.given == e.kept ? 0u : 1u);
    }
}

// Spans written east first are put the right way round, each with the loader's line; a muster
// without its pen or its trigger is refused with a line rather than built at column 0.
TEST(LevelLoader, SpansAreOrderedAndAPartialMusterIsRefused) {
    struct Row {
        const char* name;
        JsonValue patch;
        std::function<void(const LevelData&)> check;
        const char* line;  // "" for none
    };
    const Row rows[] = {
        {"shrine span east first",
         {{"shrine_col", {3, 1}}},
         [](const LevelData& d) {
             EXPECT_EQ(d.shrine_col, (Vector2i{1, 3}));
         },
         "LevelLoader: 'lv' 'shrine_col' (3, 1) is inverted — using (1, 3)"},
        {"boss span east first",
         {{"boss", {{"cols", {3, 1}}}}},
         [](const LevelData& d) {
             EXPECT_EQ(d.boss["cols"], JsonValue({1, 3}));
         },
         "LevelLoader: 'lv' boss 'cols' (3, 1) is inverted — using (1, 3)"},
        {"boss span east first and outside",
         {{"boss", {{"cols", {90, 1}}}}},
         [](const LevelData& d) {
             // Clamping comes before ordering: (90, 1) first becomes (3, 1) and then (1, 3). That
             // is why the expected line quotes (3, 1) and not the numbers in the file.
             EXPECT_EQ(d.boss["cols"], JsonValue({1, 3}));
         },
         "LevelLoader: 'lv' boss 'cols' (3, 1) is inverted — using (1, 3)"},
        {"muster pen east first",
         {{"muster", {{"col", {3, 1}}, {"trigger", {2, 2}}}}},
         [](const LevelData& d) {
             EXPECT_TRUE(d.has_muster);
             EXPECT_EQ(d.muster_col, (Vector2i{1, 3}));
         },
         "LevelLoader: 'lv' muster 'col' (3, 1) is inverted — using (1, 3)"},
        {"muster with only a quota",
         {{"muster", {{"quota", 20}}}},
         [](const LevelData& d) { EXPECT_FALSE(d.has_muster); },
         "LevelLoader: 'lv' muster has no 'col' — building no muster"},
        {"muster without a trigger",
         {{"muster", {{"col", {1, 3}}}}},
         [](const LevelData& d) { EXPECT_FALSE(d.has_muster); },
         "LevelLoader: 'lv' muster has no 'trigger' — building no muster"},
        {"whole muster, spans in order",
         {{"muster", {{"col", {1, 3}}, {"trigger", {2, 2}}}}, {"shrine_col", {1, 3}}, {"boss", {{"cols", {1, 3}}}}},
         [](const LevelData& d) { EXPECT_TRUE(d.has_muster); },
         ""},
    };
    LevelFolders f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        JsonValue doc = tiny("lv");
        // Keys are replaced whole, so a row's "muster" holds just what the row gives it, and a
        // missing 'col' or 'trigger' is really missing.
        for (auto it = r.patch.begin(); it != r.patch.end(); ++it) doc[it.key()] = it.value();
        LogCapture log;
        auto d = read_json(f, doc);
        ASSERT_TRUE(d) << "the level itself still loads";
        r.check(*d);
        // An empty line means the loader must say nothing at all, which keeps the corrections from
        // being told for spans already in order.
        if (*r.line) {
            EXPECT_TRUE(log.contains(r.line));
        } else {
            EXPECT_EQ(log.count_containing("LevelLoader:"), 0u);
        }
    }
}

// Levels of 17 and 25 rows share the line at 400, although 25 rows of 16 pixels already reach 400.
// At 128 rows the line lies 128 pixels under the bottom: 2048 + 128 = 2176. The height at which
// the rule changes is not pinned here.
TEST(LevelData, KillLineFollowsTallLevels) {
    LevelData d;
    d.height = 17;
    EXPECT_FLOAT_EQ(d.kill_y(), 400.0f);
    d.height = 25;
    EXPECT_FLOAT_EQ(d.kill_y(), 400.0f);
    d.height = 128;
    EXPECT_FLOAT_EQ(d.kill_y(), 128.0f * 16.0f + 128.0f);
}

TEST(Mission1, FileLoadsAndHoldsTheMissionsCounts) {
    LevelFolders f;
    // The file is read from the source tree and copied into the temporary packaged folder, because
    // load_level looks only in the redirected folders. A downloaded mission1 on the machine
    // therefore can't take its place.
    auto src = engine::Files::read_all(engine::Paths::join(engine::build_paths::source_dir(), "levels/mission1.json"),
                                       LevelLoader::MAX_FILE_BYTES);
    ASSERT_TRUE(src) << src.error();
    f.put(f.packaged("mission1.json"), *src);
    LogCapture log;
    auto d = LevelLoader::load_level("mission1");
    ASSERT_TRUE(d);
    EXPECT_TRUE(log.texts(engine::LogLevel::ERROR).empty());
    EXPECT_EQ(d->rows, Mission1Map::rows());  // the file and the code agree
    EXPECT_EQ(d->width, 390);
    EXPECT_EQ(d->height, 17);
    EXPECT_EQ(d->seam_col, 213);
    EXPECT_EQ(d->biome, "");
    std::map<char, int> count;
    for (const auto& row : d->rows)
        for (char c : row) ++count[c];
    const std::pair<char, int> expected[] = {
        {'P', 1}, {'L', 1},  {'W', 1}, {'Y', 1}, {'Z', 1},  {'G', 1}, {'C', 1}, {'Q', 1}, {'S', 1}, {'v', 1}, {'l', 3},
        {'J', 6}, {'N', 10}, {'F', 2}, {'H', 4}, {'A', 13}, {'h', 2}, {'1', 1}, {'2', 1}, {'3', 2}, {'4', 2}, {'5', 1},
        {'6', 1}, {'7', 1},  {'-', 0}, {'8', 0}, {'B', 0},  {'k', 0}, {'o', 0}, {'r', 0}, {'x', 0},
    };
    // This must be checked before the loop below: count[c] inserts a zero entry for a character
    // the map lacks, so the size would grow past 46.
    EXPECT_EQ(count.size(), 46u);  // of the legend's 53 characters
    for (auto [c, n] : expected) EXPECT_EQ(count[c], n) << c;
    // The beat stones stand inside the court, qanat and kennel beats.
    auto scan = LevelBuilder::scan(d->rows, d->seam_col);
    // The scan gives positions in pixels. Dividing by the 16-pixel tile gives the column back, and
    // the i-th stone is held against the i-th beat, so the order of both lists matters.
    const auto& stones = scan.spawns.list("beat_stones");
    ASSERT_EQ(stones.size(), 3u);
    const int cols[] = {246, 296, 311};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<int>(stones[i].x) / 16, cols[i]);
        EXPECT_GE(cols[i], d->beats[i].x);
        EXPECT_LE(cols[i], d->beats[i].y);
    }
    // Pits and the ford.
    for (int c : {90, 91, 112, 126, 334, 335}) EXPECT_EQ(d->rows[14][static_cast<size_t>(c)], ' ') << c;
    for (int c = 35; c <= 38; ++c) EXPECT_EQ(d->rows[14][static_cast<size_t>(c)], '~');
    EXPECT_EQ(d->moving_platforms.size(), 3u);
}

// No particular result is asked of a damaged file: it may be refused or may still load. What must
// hold is that reading ends without a crash, and that a level which does come back is consistent
// enough to be scanned.
TEST(LevelLoader, SurvivesMutatedMission1Files) {
    LevelFolders f;
    auto src = engine::Files::read_all(engine::Paths::join(engine::build_paths::source_dir(), "levels/mission1.json"),
                                       LevelLoader::MAX_FILE_BYTES);
    ASSERT_TRUE(src);
    // A fixed seed makes the same damage on each run of a build, so a failing round can be
    // repeated.
    engine::Random rng(20261231);
    const std::string path = f.packaged("fuzz.json");
    // Mostly the characters JSON is built from, so many edits bend the structure of the file and
    // not just its text.
    const char alphabet[] = "{}[]\",:0123456789-.eE tfnul#~?\\\n";
    LogCapture quiet;
    for (int i = 0; i < 3000; ++i) {
        std::string text = *src;
        int edits = rng.randi_range(1, 8);
        // An erase can empty the text, and the modulo below would then divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = rng.randi() % text.size();
            switch (rng.randi_range(0, 3)) {
                case 0:
                    // The minus one leaves out the zero that ends the literal.
                    text[at] = alphabet[rng.randi() % (sizeof(alphabet) - 1)];
                    break;
                case 1:
                    // Erasing past the end is allowed, since std::string cuts the count to what is
                    // left and the start is always inside the text.
                    text.erase(at, rng.randi_range(1, 40));
                    break;
                case 2:
                    // Copying a piece of the file into itself makes repeated keys, rows that are
                    // too long and nested fragments, which single-character edits seldom produce.
                    text.insert(at, text.substr(rng.randi() % text.size(), rng.randi_range(1, 60)));
                    break;
                default:
                    // Any byte at all, including zero and bytes that are not valid UTF-8.
                    text[at] = static_cast<char>(rng.randi() & 0xFF);
                    break;
            }
        }
        f.put(path, text);
        auto d = LevelLoader::read_file(path);
        if (d) {
            EXPECT_EQ(static_cast<int>(d->rows.size()), d->height);
            // The result is not used: running through the rows is the test, as scan must cope with
            // any grid the loader has accepted.
            LevelBuilder::scan(d->rows, d->seam_col);
        }
        // Emptied each round, so the lines of 3000 refused files do not pile up in memory.
        quiet.clear();
    }
}
