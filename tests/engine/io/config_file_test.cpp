/*
 * Tests ConfigFile as a store of typed values under section and key, and as a reader and writer of
 * its text form. Values go in through set_value, out through to_text and back through parse, and
 * must return with the same type and content. Text that cannot be read yields an error naming file
 * and line instead of a partial result. The last test takes the same path through real files with
 * save and load.
 */
#include "engine/io/config_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/io/files.hpp"
#include "support/temp_dir.hpp"

using engine::ConfigFile;
using engine::ConfigValue;

TEST(ConfigFile, WritesTheSettingsFileForm) {
    ConfigFile cfg;
    cfg.set_value("options", "music", 8);
    cfg.set_value("options", "sfx", 3);
    cfg.set_value("options", "shake", true);
    cfg.set_value("options", "haptics", false);
    // A string literal could also convert to bool in C++; the quoted "fa" in the output shows it
    // was kept as text.
    cfg.set_value("options", "locale", "fa");
    cfg.set_value("options", "intro_seen", false);
    cfg.set_value("options", "music", 7);  // a change keeps the key's place
    // Keys come out in the order they were first set, not sorted. Only text is quoted, which keeps
    // it apart from numbers and booleans.
    EXPECT_EQ(cfg.to_text(), "[options]\nmusic=7\nsfx=3\nshake=true\nhaptics=false\nlocale=\"fa\"\nintro_seen=false\n");
}

TEST(ConfigFile, ReadsBackWhatItWrites) {
    struct Row {
        const char* name;
        ConfigValue value;
    };
    // Values that a careless writer would change: 1.0 must not come back as a whole number, -0.0
    // must keep its sign, 5e-324 is the smallest double above zero, and the text "8" must stay
    // text. The last row gives its length because a plain literal would end at the NUL.
    const Row rows[] = {
        {"true", true},
        {"false", false},
        {"zero", int64_t{0}},
        {"negative", int64_t{-42}},
        {"smallest whole", std::numeric_limits<int64_t>::min()},
        {"largest whole", std::numeric_limits<int64_t>::max()},
        {"real without fraction", 1.0},
        {"a tenth", 0.1},
        {"negative zero", -0.0},
        {"tiny", 5e-324},
        {"huge", 1.7976931348623157e308},
        {"empty text", std::string()},
        {"text that looks like a number", std::string("8")},
        {"text with quotes and escapes", std::string("say \"hi\" \\ back\\n")},
        {"text with control bytes", std::string("tab\there\nnew line\r\x01\x7f")},
        {"text with comment marks", std::string("; not a comment # nor this")},
        {"persian text", std::string("\xD9\x81\xD8\xA7\xD8\xB1\xD8\xB3\xDB\x8C")},
        {"text with a NUL byte", std::string("a\0b", 3)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ConfigFile cfg;
        // Neighbours on both sides catch a value whose text spills over its line, such as one with
        // a raw line break.
        cfg.set_value("s", "before", 1);
        cfg.set_value("s", "key", r.value);
        cfg.set_value("other.section", "after", 2);
        auto back = ConfigFile::parse(cfg.to_text(), "test.cfg");
        ASSERT_TRUE(back) << back.error() << "\n" << cfg.to_text();
        const ConfigValue got = back->get_value("s", "key", ConfigValue());
        // The index says which type the value holds. It is compared first because std::get<double>
        // below throws when another type came back.
        ASSERT_EQ(got.index(), r.value.index()) << cfg.to_text();
        if (const double* d = std::get_if<double>(&r.value)) {
            EXPECT_EQ(std::get<double>(got), *d);
            // -0.0 equals 0.0 under ==, so the sign needs a check of its own.
            EXPECT_EQ(std::signbit(std::get<double>(got)), std::signbit(*d));
        } else {
            EXPECT_EQ(got, r.value);
        }
        EXPECT_EQ(back->section_keys("s"), (std::vector<std::string>{"before", "key"}));
        // The dot in a section name is an ordinary character, not a level of nesting.
        EXPECT_EQ(back->sections(), (std::vector<std::string>{"s", "other.section"}));
    }
    // A real with no written form is never stored, so nothing unreadable is ever written.
    for (double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        ConfigFile cfg;
        // Refusing a value must leave the store as it was: "key" keeps 0.5, and "fresh", which had
        // no value before, is not created.
        cfg.set_value("s", "key", 0.5);
        cfg.set_value("s", "key", d);
        cfg.set_value("s", "fresh", d);
        EXPECT_EQ(cfg.get_value("s", "key", ConfigValue()), ConfigValue(0.5));
        EXPECT_EQ(cfg.section_keys("s"), (std::vector<std::string>{"key"}));
        EXPECT_TRUE(ConfigFile::parse(cfg.to_text(), "test.cfg"));
    }
}

// Covers what the writer does not produce but the reader accepts: comments after a header or a
// value, spaces around the equals sign, and a real written as +.5, which reads as 0.5.
TEST(ConfigFile, ReadsHandWrittenText) {
    // As a text editor may leave it: a byte-order mark, CR LF, spaces, comments.
    auto cfg = ConfigFile::parse(
        "\xEF\xBB\xBF; settings\r\n\r\n  [options] ; main\r\nmusic = 5 ; loud\r\n"
        "locale = \"en\"   # english\r\n[options]\r\nvolume=+.5\r\nmusic=6\r\n",
        "settings.cfg");
    ASSERT_TRUE(cfg) << cfg.error();
    EXPECT_EQ(cfg->get_int("options", "music", 0), 6) << "a repeated key: the last one counts";
    EXPECT_EQ(cfg->get_string("options", "locale", ""), "en");
    EXPECT_EQ(cfg->get_float("options", "volume", 0.0), 0.5);
    EXPECT_EQ(cfg->sections().size(), 1u) << "a repeated section header continues the section";
}

// Pins the exact messages, in the form file:line: reason with lines counted from 1. A bad value's
// message also names its key.
TEST(ConfigFile, RefusesGarbageWithFileAndLine) {
    struct Row {
        const char* name;
        std::string text;
        std::string error;
    };
    // Some rows sit right at a limit: 9223372036854775808 is one more than the largest int64_t,
    // and 1e400 is beyond the largest double, about 1.8e308. The binary row passes its length, 7,
    // because std::string would otherwise stop at the NUL and hold just the valid header.
    const Row rows[] = {
        {"no equals sign", "[options]\ngarbage\n", "settings.cfg:2: expected key=value, found 'garbage'"},
        {"key before a section", "music=8\n", "settings.cfg:1: key 'music' before any [section]"},
        {"unclosed header", "[options\n", "settings.cfg:1: section header '[options' without ']'"},
        {"empty header", "[]\n", "settings.cfg:1: bad section name ''"},
        {"text after header", "[a] b\n", "settings.cfg:1: unexpected 'b' after the section header"},
        {"bad key", "[a]\nmy key=1\n", "settings.cfg:2: bad key name 'my key'"},
        {"missing value", "[a]\nk=\n", "settings.cfg:2: key 'k': missing value"},
        {"bare word", "[a]\nk=yes\n", "settings.cfg:2: key 'k': cannot read the value 'yes'"},
        {"upper-case boolean", "[a]\nk=True\n", "settings.cfg:2: key 'k': cannot read the value 'True'"},
        {"two signs", "[a]\nk=+-1\n", "settings.cfg:2: key 'k': cannot read the value '+-1'"},
        {"whole number too big", "[a]\nk=9223372036854775808\n",
         "settings.cfg:2: key 'k': whole number '9223372036854775808' out of range"},
        {"unterminated text", "[a]\nk=\"abc\n", "settings.cfg:2: key 'k': text without its closing quote"},
        {"text then junk", "[a]\nk=\"a\" b\n", "settings.cfg:2: key 'k': unexpected 'b' after the text"},
        {"bad escape", "[a]\nk=\"\\q\"\n", "settings.cfg:2: key 'k': unknown escape '\\q'"},
        {"short hex escape", "[a]\nk=\"\\x4\"\n", "settings.cfg:2: key 'k': \\x needs two hexadecimal digits"},
        {"binary", std::string("[a]\n\0\x01\x02", 7), "settings.cfg:2: binary data (a NUL byte)"},
        // Reals carry digits with a '.' or an exponent, never these words.
        {"not a number", "[a]\nk=nan\n", "settings.cfg:2: key 'k': cannot read the value 'nan'"},
        {"infinity", "[a]\nk=inf\n", "settings.cfg:2: key 'k': cannot read the value 'inf'"},
        {"minus infinity spelt out", "[a]\nk=-infinity\n",
         "settings.cfg:2: key 'k': cannot read the value '-infinity'"},
        {"signed not a number", "[a]\nk=+NaN\n", "settings.cfg:2: key 'k': cannot read the value '+NaN'"},
        {"a real too large", "[a]\nk=1e400\n", "settings.cfg:2: key 'k': cannot read the value '1e400'"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto cfg = ConfigFile::parse(r.text, "settings.cfg");
        // Stops here if the text was accepted, since there would be no error to read below.
        ASSERT_FALSE(cfg);
        EXPECT_EQ(cfg.error(), r.error);
    }
}

TEST(ConfigFile, RandomBytesNeverCrashTheReader) {
    // The fixed seed gives the same 500 texts on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (int i = 0; i < 500; ++i) {
        // Lengths run from 0 to 199, so empty text can come up too.
        std::string text(rng() % 200, '\0');
        // The literal has 17 characters, mostly ones with a meaning in the format. Index 17 is its
        // closing NUL, so NUL bytes get into the mix as well.
        for (char& c : text) c = "[]=\"\\;#\n\r ax0.-+e"[rng() % 18];
        auto cfg = ConfigFile::parse(text, "fuzz");
        if (cfg) {
            // Whatever the reader accepts, the writer must be able to write readably. The two
            // written forms are compared, not the random text, whose spacing may differ from the
            // writer's.
            auto again = ConfigFile::parse(cfg->to_text(), "fuzz");
            ASSERT_TRUE(again) << text;
            EXPECT_EQ(again->to_text(), cfg->to_text());
        }
    }
}

TEST(ConfigFile, LoadSaveAndErase) {
    test_support::TempDir dir;
    const std::string path = dir.file("settings.cfg");
    ConfigFile cfg;
    cfg.set_value("options", "music", 4);
    cfg.set_value("options", "locale", "fa");
    cfg.set_value("debug", "flag", true);
    ASSERT_TRUE(cfg.save(path));

    ConfigFile loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.to_text(), cfg.to_text());
    EXPECT_TRUE(loaded.has_section_key("options", "music"));
    EXPECT_FALSE(loaded.has_section_key("options", "sfx"));
    EXPECT_EQ(loaded.get_int("options", "sfx", 8), 8) << "missing: the default";
    EXPECT_EQ(loaded.get_int("options", "locale", 8), 8) << "another type: the default";
    EXPECT_EQ(loaded.get_bool("debug", "flag", false), true);
    // The widening goes from whole number to real; the text under "locale" was not converted and
    // gave the default.
    EXPECT_EQ(loaded.get_float("options", "music", 0.0), 4.0) << "a whole number reads as a real";

    loaded.erase_section_key("options", "music");
    loaded.erase_section("debug");
    // Erasing one key leaves the rest of its section, while erasing "debug" takes its header out
    // too.
    EXPECT_EQ(loaded.to_text(), "[options]\nlocale=\"fa\"\n");

    // A damaged file is refused whole and leaves what was loaded before.
    ASSERT_TRUE(engine::Files::write(path, "[options]\nmusic=1\n!!!\n"));
    auto damaged = loaded.load(path);
    ASSERT_FALSE(damaged);
    // The path given to load takes the place of the file name in the message.
    EXPECT_EQ(damaged.error(), path + ":3: expected key=value, found '!!!'");
    EXPECT_EQ(loaded.to_text(), "[options]\nlocale=\"fa\"\n");

    auto missing = loaded.load(dir.file("none.cfg"));
    ASSERT_FALSE(missing);
    // A file that cannot be opened has no line to name, so the system's reason follows the path
    // instead.
    EXPECT_EQ(missing.error(), dir.file("none.cfg") + ": cannot read (No such file or directory)");
}
