/*
 * Gives the server small catalogues, built in memory or written as msgid/msgstr files to a
 * temporary folder, and checks which text comes back. A lookup tries the current locale, then its
 * language alone, and otherwise returns the key itself. Each test builds its own server, which
 * starts in "en", so neither locale nor catalogues carry over.
 */
#include "engine/text/translation_server.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.hpp"
#include "support/temp_dir.hpp"

using namespace engine;

namespace {

Catalogue catalogue(const char* locale, std::initializer_list<std::pair<const char*, const char*>> messages) {
    Catalogue c;
    c.set_locale(locale);
    for (auto [k, v] : messages) c.add(k, v);
    return c;
}

}  // namespace

TEST(TranslationServer, AnswersTheCurrentLocaleOrTheKey) {
    TranslationServer server;
    server.add_catalogue(catalogue("en", {{"UI_START", "Start"}}));
    server.add_catalogue(catalogue("fa", {{"UI_START", "\xD8\xB4\xD8\xB1\xD9\x88\xD8\xB9"}}));
    // UI_START is repeated here with another text, so the checks below can tell whether the
    // earlier or the later "fa" catalogue answers.
    server.add_catalogue(catalogue("fa", {{"GAMEPLAY_WIN", "won"}, {"UI_START", "second"}}));
    EXPECT_EQ(server.translate("UI_START"), "Start");
    EXPECT_EQ(server.translate("GAMEPLAY_WIN"), "GAMEPLAY_WIN");
    server.set_locale("fa");
    EXPECT_EQ(server.translate("UI_START"), "\xD8\xB4\xD8\xB1\xD9\x88\xD8\xB9");  // the first catalogue wins
    EXPECT_EQ(server.translate("GAMEPLAY_WIN"), "won");                           // several catalogues per locale
    server.set_locale("fa_IR");
    EXPECT_EQ(server.translate("GAMEPLAY_WIN"), "won");  // the language alone
    server.set_locale("de");
    EXPECT_EQ(server.translate("UI_START"), "UI_START");
    EXPECT_FALSE(server.has_translation("UI_START"));
}

TEST(TranslationServer, AnnouncesOnlyRealChanges) {
    TranslationServer server;
    int changes = 0;
    server.locale_changed.connect([&] { ++changes; });
    // A new server is already in "en", so setting it again emits nothing.
    server.set_locale("en");
    EXPECT_EQ(changes, 0);
    server.set_locale("fa");
    EXPECT_EQ(changes, 1);
    server.add_catalogue(catalogue("en", {{"K", "v"}}));  // not the current locale
    EXPECT_EQ(changes, 1);
    // The signal also fires without a locale switch: new messages for the current locale can
    // change what is on screen.
    server.add_catalogue(catalogue("fa", {{"K", "v"}}));
    EXPECT_EQ(changes, 2);
}

TEST(TranslationServer, SameFileTwiceAddsNothingAndMissingFileIsQuiet) {
    test_support::TempDir dir;
    std::string path = dir.file("gameplay.en.translation");
    std::ofstream(path) << "msgid \"K\"\nmsgstr \"v\"\n";
    TranslationServer server;
    LogCapture log;
    EXPECT_TRUE(server.add_catalogue_file(path));
    // The "/./" spells the same file differently. The call still returns true, because the
    // messages are available, but the count stays at one.
    EXPECT_TRUE(server.add_catalogue_file(dir.path() + "/./gameplay.en.translation"));
    EXPECT_EQ(server.catalogue_count(), 1u);
    EXPECT_FALSE(server.add_catalogue_file(dir.file("gameplay.fa.translation")));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(server.translate("K"), "v");
}

TEST(TranslationServer, ReadsOneMessageOfANamedFileWhateverTheLocale) {
    test_support::TempDir dir;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the server reads it.
    std::ofstream(dir.file("ui.fa.translation"))
        << "msgid \"UI_NOTICE\"\nmsgstr \"fa text\"\nmsgid \"E\"\nmsgstr \"\"\n";
    TranslationServer server;
    server.set_locale("en");
    EXPECT_EQ(server.message_in_file(dir.file("ui.fa.translation"), "UI_NOTICE"), "fa text");
    EXPECT_EQ(server.message_in_file(dir.file("ui.fa.translation"), "E"), std::nullopt);          // empty message
    EXPECT_EQ(server.message_in_file(dir.file("ui.en.translation"), "UI_NOTICE"), std::nullopt);  // no file
    EXPECT_EQ(server.translate("UI_NOTICE"), "UI_NOTICE");  // reading a file adds no catalogue
}
