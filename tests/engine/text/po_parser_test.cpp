// Catalogues come from translators' tools and hand edits: the parser takes what gettext
// writes and refuses the rest with the line, so a broken file never takes the game down.
#include "engine/text/po_parser.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.hpp"
#include "engine/text/catalogue.hpp"
#include "engine/text/translation_server.hpp"
#include "support/temp_dir.hpp"

using namespace engine;

// Feeds short PO texts to the parser and checks either the text a key receives or the reason and
// line of the refusal. The catalogue tests then write files to a temporary directory and follow
// them through loading, where the locale is settled, and through the translation server, which
// logs a refusal. A parse gives either a catalogue or an error, so one bad entry refuses the whole
// text.
TEST(PoParser, ReadsWhatTranslatorsWrite) {
    struct Row {
        const char* name;
        const char* po;
        const char* key;
        const char* text;  // null: no text for the key
    };
    // Octal \101 is 64 + 1 = 65, the same letter A as \x41. In the last row \xd8 and \262, which
    // is 0xB2, make one letter only once the two strings are joined, so the UTF-8 check on escapes
    // has to wait for the joined text.
    const Row rows[] = {
        {"plain", "msgid \"UI_START\"\nmsgstr \"Start\"\n", "UI_START", "Start"},
        {"escapes", "msgid \"K\"\nmsgstr \"a\\nb\\t\\\"c\\\" \\\\ \\x41\\101\"\n", "K", "a\nb\t\"c\" \\ AA"},
        {"multi-line strings", "msgid \"\"\n\"UI_\"\n\"LONG\"\nmsgstr \"\"\n\"first \"\n\"second\"\n", "UI_LONG",
         "first second"},
        {"comments and flags", "# translator\n#. extracted\n#: src/ui/title.cpp:12\nmsgid \"K\"\nmsgstr \"v\"\n", "K",
         "v"},
        {"empty msgstr is untranslated", "msgid \"K\"\nmsgstr \"\"\n", "K", nullptr},
        {"fuzzy is untranslated", "#, fuzzy\nmsgid \"K\"\nmsgstr \"guess\"\n", "K", nullptr},
        {"obsolete entries are comments", "#~ msgid \"K\"\n#~ msgstr \"old\"\nmsgid \"J\"\nmsgstr \"j\"\n", "K",
         nullptr},
        {"plural keeps the first form", "msgid \"K\"\nmsgid_plural \"Ks\"\nmsgstr[0] \"one\"\nmsgstr[1] \"many\"\n",
         "K", "one"},
        {"context keeps the bare key free", "msgctxt \"menu\"\nmsgid \"K\"\nmsgstr \"ctx\"\n", "K", nullptr},
        {"CRLF and a byte-order mark", "\xEF\xBB\xBFmsgid \"K\"\r\nmsgstr \"v\"\r\n", "K", "v"},
        {"Persian text", "msgid \"UI_LANGUAGE\"\nmsgstr \"\xD8\xB2\xD8\xA8\xD8\xA7\xD9\x86\"\n", "UI_LANGUAGE",
         "\xD8\xB2\xD8\xA8\xD8\xA7\xD9\x86"},
        {"a letter escaped byte by byte over two lines", "msgid \"K\"\nmsgstr \"\\xd8\"\n\"\\262\"\n", "K", "\xD8\xB2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto parsed = PoParser::parse(r.po);
        // Stops the whole test at the first row that fails to parse, since the catalogue is used
        // right after.
        ASSERT_TRUE(parsed) << parsed.error();
        const std::string* text = parsed->find(r.key);
        if (r.text) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(*text, r.text);
        } else {
            // An untranslated key gives a null pointer rather than an empty string, so it can be
            // told apart from a real text.
            EXPECT_EQ(text, nullptr);
        }
    }
}

TEST(PoParser, RefusesBrokenFilesWithTheLine) {
    struct Row {
        const char* name;
        const char* po;
        int line;
        const char* reason;
    };
    // Raw bytes that are not UTF-8 are reported on their own line, 2 here, but bytes made by
    // escapes at the line where the entry starts, 1, because they are judged after its strings are
    // joined.
    const Row rows[] = {
        {"missing msgstr", "msgid \"A\"\nmsgstr \"a\"\n\nmsgid \"B\"\n\nmsgid \"C\"\nmsgstr \"c\"\n", 4,
         "a msgid without msgstr"},
        {"missing msgstr at the end", "msgid \"A\"\nmsgstr \"a\"\nmsgid \"B\"\n", 3, "a msgid without msgstr"},
        {"msgstr first", "msgstr \"a\"\n", 1, "a msgstr without msgid"},
        {"unterminated string", "msgid \"A\"\nmsgstr \"open\n", 2, "an unterminated string"},
        {"unknown escape", "msgid \"A\"\nmsgstr \"\\q\"\n", 2, "an unknown escape \\q"},
        {"stray text", "msgid \"A\"\nmsgstr \"a\"\nhello\n", 3, "an unknown keyword 'hello'"},
        {"string outside an entry", "\"floating\"\n", 1, "a string outside an entry"},
        {"text after the quote", "msgid \"A\" x\nmsgstr \"a\"\n", 1, "text after the closing quote"},
        {"repeated msgid", "msgid \"A\"\nmsgstr \"a\"\nmsgid \"A\"\nmsgstr \"b\"\n", 3, "a repeated msgid \"A\""},
        {"not UTF-8", "msgid \"A\"\nmsgstr \"\xFF\"\n", 2, "bytes that are not UTF-8"},
        {"a hex escape to a lone byte", "msgid \"A\"\nmsgstr \"\\xff\"\n", 1,
         "escapes that make bytes that are not UTF-8"},
        {"an octal escape to a lone byte", "msgid \"A\"\nmsgstr \"\\376\"\n", 1,
         "escapes that make bytes that are not UTF-8"},
        {"half a letter in the key", "msgid \"\\xd8\"\nmsgstr \"a\"\n", 1,
         "escapes that make bytes that are not UTF-8"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto parsed = PoParser::parse(r.po);
        ASSERT_FALSE(parsed);
        // The message carries the reason alone; the line travels separately in the error's
        // position.
        EXPECT_EQ(parsed.error(), r.reason);
        // The position may be absent, so it is checked before the next line dereferences it.
        ASSERT_TRUE(parsed.error_info().position());
        EXPECT_EQ(parsed.error_info().position()->line, r.line);
    }
}

TEST(Catalogue, LocaleComesFromTheFileNameThenTheHeader) {
    EXPECT_EQ(Catalogue::locale_from_path("assets/i18n/ui.en.translation"), "en");
    EXPECT_EQ(Catalogue::locale_from_path("assets/i18n/gameplay.fa"), "fa");
    // The dot in the directory name does not count, and a plain .po ending is not taken for a
    // locale.
    EXPECT_EQ(Catalogue::locale_from_path("/x.y/words.po"), "");

    test_support::TempDir dir;
    // The entry with the empty msgid is the header, and its Language field supplies the locale the
    // name words.po lacks. The stream is a temporary, so the file is closed at the end of this
    // statement, before it is loaded.
    std::ofstream(dir.file("words.po")) << "msgid \"\"\nmsgstr \"Language: fa\\n\"\nmsgid \"K\"\nmsgstr \"v\"\n";
    auto loaded = Catalogue::load(dir.file("words.po"));
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->locale(), "fa");
    EXPECT_FALSE(loaded->contains(""));  // the header is not a message
}

TEST(Catalogue, BrokenFileGivesOneLineNamingFileAndLine) {
    test_support::TempDir dir;
    std::string path = dir.file("ui.fa.translation");
    std::ofstream(path) << "msgid \"A\"\nmsgstr \"a\"\nmsgid \"B\"\nmsgid \"C\"\nmsgstr \"c\"\n";
    TranslationServer server;
    // Must exist before the file is added, or the refusal would not be captured.
    LogCapture log;
    EXPECT_FALSE(server.add_catalogue_file(path));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::ERROR);
    EXPECT_EQ(log.lines()[0].text,
              "TranslationServer: refused '" + path + "' line 3: a msgid without msgstr; its keys show as themselves.");
    // Nothing is kept from a refused file, not even the complete entry A that came before the
    // fault.
    EXPECT_EQ(server.catalogue_count(), 0u);
}
