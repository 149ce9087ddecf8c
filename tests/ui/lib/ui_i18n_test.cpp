/*
 * Checks how the UI picks, applies and saves its language. A known locale argument beats the saved
 * code, and English is the last resort; boot() applies that choice once, and set_locale() changes
 * it afterwards and saves it. Tests that touch this shared state build a Kit first, which supplies
 * the arguments, the settings file and the translation server.
 */
#include "src/ui/lib/ui_i18n.hpp"

#include <gtest/gtest.h>

#include "engine/core/os.hpp"
#include "engine/text/font.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "ui_kit_fixture.hpp"

using ui_kit_test::Kit;

TEST(UiI18n, StartupLocale) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string saved;
        std::string locale;
    };
    // Arguments are tried left to right and unknown codes skipped, so de then fa gives fa even
    // with en saved. The saved code gets its turn only when no argument is known.
    const Row rows[] = {
        {"nothing given", {}, "", "en"},
        {"the saved locale", {}, "fa", "fa"},
        {"an unknown code passed over for the next", {"--locale=de", "--locale=fa"}, "en", "fa"},
        {"an unknown code alone: the saved one", {"--locale=de"}, "fa", "fa"},
        {"the first known argument wins", {"--locale=en", "--locale=fa"}, "fa", "en"},
        {"a hand-edited saved code: English", {}, "klingon", "en"},
        {"an empty code", {"--locale="}, "", "en"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(UiI18n::startup_locale(r.args, r.saved), r.locale);
    }
}

TEST(UiI18n, BootRunsOncePerProcess) {
    Kit kit({"--locale=fa"});
    UiI18n::boot();
    EXPECT_TRUE(UiI18n::has_booted());
    EXPECT_EQ(UiI18n::locale(), "fa");
    EXPECT_EQ(engine::Label::default_font_size(), static_cast<float>(UiI18n::SIZE_BODY));
    const size_t catalogues = kit.translations.catalogue_count();
    // Moves away from the fa argument, so a boot() that ran again would show up as a return to fa
    // or as extra catalogues.
    UiI18n::set_locale("en");
    UiI18n::boot();  // a second screen opening
    EXPECT_EQ(UiI18n::locale(), "en");
    EXPECT_EQ(kit.translations.catalogue_count(), catalogues);
}

TEST(UiI18n, BootHonoursTheLocaleArgumentInEveryBuild) {
    for (const bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "debug build" : "release build");
        engine::DebugBuildScope build(debug);
        Kit kit({"--locale=fa"});
        kit.write_settings("[options]\nlocale=\"en\"\n");
        UiI18n::boot();
        EXPECT_EQ(UiI18n::locale(), "fa") << "over the saved choice";
    }
}

TEST(UiI18n, BootReadsTheSavedLocaleWithoutALocaleArgument) {
    Kit kit({"--locale=de"});
    kit.write_settings("[options]\nlocale=\"fa\"\n");
    UiI18n::boot();
    EXPECT_EQ(UiI18n::locale(), "fa");
    EXPECT_TRUE(UiI18n::is_rtl());
}

TEST(UiI18n, BootInstallsTheBodyFontAsTheTheme) {
    Kit kit;
    UiI18n::boot();
    // Skipping leaves the test here, so the font comparisons below never run on a null font.
    if (!UiI18n::font()) GTEST_SKIP() << "fonts missing: run tools/setup/deps.sh";
    EXPECT_EQ(engine::Label::default_font(), UiI18n::font());
    EXPECT_EQ(UiI18n::display_face(), UiI18n::display_font());
    UiI18n::set_locale("fa");
    EXPECT_EQ(UiI18n::display_face(), UiI18n::font());
}

TEST(UiI18n, SetLocaleActsOnlyOnAChange) {
    Kit kit;
    UiI18n::boot();
    // An unknown code is ignored: the locale stays en and this still counts as a first boot.
    UiI18n::set_locale("de");
    EXPECT_EQ(UiI18n::locale(), "en");
    EXPECT_TRUE(UiSettings::is_first_boot());
    UiI18n::set_locale("en");  // already English: nothing written
    EXPECT_TRUE(UiSettings::is_first_boot());
    UiI18n::set_locale("fa");
    EXPECT_EQ(UiI18n::locale(), "fa");
    EXPECT_NE(kit.read_settings().find("locale=\"fa\""), std::string::npos);
    EXPECT_EQ(UiI18n::next_locale(), "en");
    UiI18n::set_locale(UiI18n::next_locale());
    EXPECT_EQ(UiI18n::next_locale(), "fa");
}

TEST(UiI18n, LocaleReadsTheLanguageOfThePlatformCode) {
    Kit kit;
    kit.translations.set_locale("fa_IR");
    EXPECT_EQ(UiI18n::locale(), "fa");
    // A language with no match reads as en, while fa_IR above matches on the part before the
    // underscore.
    kit.translations.set_locale("de");
    EXPECT_EQ(UiI18n::locale(), "en");
    EXPECT_FALSE(UiI18n::is_rtl());
}
