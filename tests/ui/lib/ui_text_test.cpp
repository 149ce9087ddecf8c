/*
 * Checks the text helpers: digits in the locale's script, warnings for untranslated keys, the
 * label factory, fitting a label to a width and line heights. A Kit gives each case its own
 * translation server, and the locale set on it or through UiI18n decides digits and typeface.
 * Cases that measure or compare real fonts boot UiI18n first and skip themselves when the font
 * files are absent. The fitting cases rely on a label remembering the size it was made with.
 */
#include "src/ui/lib/ui_text.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/text/catalogue.hpp"
#include "engine/text/label.hpp"
#include "ui_kit_fixture.hpp"

using ui_kit_test::Kit;

TEST(UiText, LocalizeDigitsOnlyWhileRtl) {
    struct Row {
        const char* name;
        const char* locale;
        std::string in;
        std::string out;
    };
    const Row rows[] = {
        {"english keeps digits", "en", "SCORE 450", "SCORE 450"},
        {"persian turns digits", "fa", "450", "\u06F4\u06F5\u06F0"},
        {"persian keeps other characters", "fa", "x2!", "x\u06F2!"},
        {"a clock", "fa", "12:05", "\u06F1\u06F2:\u06F0\u06F5"},
        {"a clock in english", "en", "12:05", "12:05"},
        {"persian letters pass", "fa", "\u0641\u0627 9", "\u0641\u0627 \u06F9"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Kit kit;
        // The locale alone switches the digits: no catalogue is loaded here. Only the ten ASCII
        // digits change, so the colon of 12:05 and letters of either script pass through.
        kit.translations.set_locale(r.locale);
        EXPECT_EQ(UiText::localize_digits(r.in), r.out);
    }
}

TEST(UiText, RawDigitsStayAsTheyWereSet) {
    Kit kit;
    engine::SceneTree tree;
    engine::Label* l = UiText::label(tree.root());
    kit.translations.set_locale("fa");
    UiText::raw(l, "7");
    kit.translations.set_locale("en");
    // Digits are converted when raw() is called, not when the label is drawn. A locale switch
    // leaves the old digit standing until the caller sets the text again.
    EXPECT_EQ(l->text(), "\u06F7");
    UiText::raw(l, "7");
    EXPECT_EQ(l->text(), "7");
}

TEST(UiText, WarnIfMissingOnlyForKeysWithoutText) {
    struct Row {
        const char* name;
        std::string key;
        bool debug;
        bool warns;
    };
    // A key is reported only if it looks like one, in capitals with an underscore, and has no
    // text. Plain words such as RESUME may be meant literally and stay quiet, as does a release
    // build.
    const Row rows[] = {
        {"a key without text", "UI_NOWHERE", true, true},
        {"a key with text", "UI_RESUME", true, false},
        {"lower-case letters", "UI_Resume", true, false},
        {"capitals without an underscore", "RESUME", true, false},
        {"an empty key", "", true, false},
        {"a release build", "UI_NOWHERE", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Kit kit;
        engine::Catalogue ui;
        ui.set_locale("en");
        ui.add("UI_RESUME", "Resume");
        kit.translations.add_catalogue(std::move(ui));
        engine::DebugBuildScope debug(r.debug);
        engine::LogCapture log;
        UiText::warn_if_missing(r.key);
        EXPECT_EQ(log.contains("i18n: no translation for '" + r.key + "' in locale 'en'"), r.warns);
        // The total is checked too, so a quiet row must log nothing at all, not just lack this one
        // message.
        EXPECT_EQ(log.lines().size(), r.warns ? 1u : 0u);
    }
}

TEST(UiText, TheFactoryLabel) {
    Kit kit;
    engine::SceneTree tree;
    engine::Label* plain = UiText::label(tree.root(), 15, UiInk::GOLD);
    engine::Label* outlined = UiText::label(tree.root(), 12, UiInk::PARCHMENT, true);
    EXPECT_EQ(plain->parent(), tree.root());
    EXPECT_EQ(plain->mouse_filter(), engine::MouseFilter::IGNORE);
    EXPECT_EQ(plain->vertical_alignment(), engine::VAlign::CENTER);
    EXPECT_EQ(plain->font_size(), 15.0f);
    EXPECT_EQ(plain->shadow_offset(), engine::Vector2(1, 1));
    EXPECT_EQ(plain->outline_width(), 0.0f);
    EXPECT_EQ(outlined->outline_width(), UiText::OUTLINE);
    // The factory stores the requested size beside the current one; fit_width uses it to grow a
    // shrunken label back.
    EXPECT_EQ(UiText::preferred_size(plain), 15);
}

TEST(UiText, DisplayLabelsFollowTheLocalesFace) {
    Kit kit;
    UiI18n::boot();
    if (!UiI18n::font() || !UiI18n::display_font()) GTEST_SKIP() << "fonts missing: run tools/setup/deps.sh";
    engine::SceneTree tree;
    engine::Label* heading = UiText::label(tree.root(), 16, UiInk::GOLD, false, true);
    engine::Label* body = UiText::label(tree.root());
    EXPECT_EQ(heading->font(), UiI18n::display_font());
    // Only labels made with the display flag are tracked and get a new face on a switch. Persian
    // uses the body font for headings as well, while an ordinary label has no font of its own and
    // follows the theme.
    UiI18n::set_locale("fa");
    EXPECT_EQ(heading->font(), UiI18n::font());
    EXPECT_EQ(body->font(), nullptr);  // the theme's
    // The label is destroyed while the display list may still hold an entry for it. The next
    // locale switch has to get past that entry and drop it, which brings the count to 0.
    tree.root()->remove_child(heading).reset();
    UiI18n::set_locale("en");  // walks the list past the freed label
    EXPECT_EQ(UiText::display_label_count(), 0u);
}

TEST(UiText, FitWidthShrinksClipsAndGrowsBack) {
    Kit kit;
    UiI18n::boot();
    if (!UiI18n::font()) GTEST_SKIP() << "fonts missing: run tools/setup/deps.sh";
    engine::SceneTree tree;
    engine::Label* big = UiText::label(tree.root(), 16);
    UiText::raw(big, "A RATHER LONG HEADING");
    // The width is taken at size 16 before any fitting, as the reference for the checks below.
    const float natural16 = UiText::width(big);

    // Too narrow even at 8: stops at 8 and clips.
    EXPECT_EQ(UiText::fit_width(big, 10.0f), 8);
    EXPECT_TRUE(big->is_clipping_text());
    EXPECT_EQ(big->size().x, 10.0f);
    // Room again: back to the preferred size, not clipped.
    EXPECT_EQ(UiText::fit_width(big, 1000.0f), 16);
    EXPECT_FALSE(big->is_clipping_text());
    EXPECT_EQ(big->size().x, natural16);
    // Somewhat less room: some size in between whose width fits.
    const int mid = UiText::fit_width(big, natural16 * 0.75f);
    EXPECT_GT(mid, 8);
    EXPECT_LT(mid, 16);
    EXPECT_LE(UiText::width(big), natural16 * 0.75f);

    // A label made at 6 is never shrunk: its floor is 6.
    engine::Label* small = UiText::label(tree.root(), 6);
    UiText::raw(small, "A RATHER LONG LINE");
    // The usual floor of 8 would enlarge this label, so the lower of 8 and the preferred size
    // applies, and clipping does the rest.
    EXPECT_EQ(UiText::fit_width(small, 5.0f), 6);
    EXPECT_TRUE(small->is_clipping_text());
}

TEST(UiText, FitCenteredCentresInTheBox) {
    Kit kit;
    UiI18n::boot();
    if (!UiI18n::font()) GTEST_SKIP() << "fonts missing: run tools/setup/deps.sh";
    engine::SceneTree tree;
    engine::Label* l = UiText::label(tree.root(), 12);
    UiText::raw(l, "OK");
    UiText::fit_centered(l, {100.0f, 20.0f});
    // The label takes the full height of the box and stays at y = 0; its own centre alignment
    // places the line vertically. Only x is computed, rounded to a whole pixel: a width of 21
    // would give 39.5 and so 40.
    EXPECT_EQ(l->size().y, 20.0f);
    EXPECT_EQ(l->position().x, std::round((100.0f - l->size().x) / 2.0f));
    EXPECT_EQ(l->position().y, 0.0f);
}

TEST(UiText, LineHeightWithoutTheBodyFont) {
    Kit kit;
    const std::string packaged = engine::Paths::data_dir();
    // The data folder is process-wide and Kit doesn't put it back, so the last line must. The
    // checks between are EXPECTs, which go on after a failure and let that line run.
    engine::Paths::set_data_dir(kit.user_dir());  // a folder without fonts
    engine::LogCapture quiet;
    EXPECT_FLOAT_EQ(UiText::line_height(12), 1.35f * 12.0f);
    // Without a font the height is taken as 1.35 times the size, 16.2 at size 12. The band cuts
    // this to 16 before adding the lead twice, while row_height gives 17.
    EXPECT_EQ(UiInk::band(12), static_cast<int>(1.35f * 12.0f) + 2 * UiInk::LEAD);
    EXPECT_EQ(UiInk::row_height(12), 17);
    engine::Paths::set_data_dir(packaged);
}
