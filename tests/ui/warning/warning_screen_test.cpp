/*
 * Runs the warning screen inside a front_test::Road, which opens the scene, advances its time,
 * sends input and reports the scene now showing. The timing tests rest on a 2.5 s lock, after
 * which a press moves on and the prompt starts to blink. Where the road goes next depends on the
 * settings file, so tests that need one write it before opening the screen. The last two tests
 * look at the notice text, which comes from a Persian and an English catalogue rather than from
 * the current locale.
 */
#include "src/ui/warning/warning_screen.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/paths.hpp"
#include "engine/text/label.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "support/temp_dir.hpp"
#include "ui/front_road_fixture.hpp"

using engine::Scancode;

namespace {

const std::vector<std::string> OUT_OF_THE_WARNING = {FrontRoad::PICKER_SCENE, FrontRoad::INTRO_SCENE,
                                                     FrontRoad::TITLE_SCENE};

}  // namespace

TEST(WarningScreen, ThePressAfterTheLockFollowsTheRoad) {
    struct Row {
        const char* name;
        // Null and a file without the flag are different cases: the first leads to the language
        // picker, the second to the intro.
        const char* settings;  // null: no settings file
        const char* next;
    };
    const Row rows[] = {
        {"the first start chooses the language", nullptr, FrontRoad::PICKER_SCENE},
        {"an unseen intro plays", "[options]\nlocale=\"en\"\nintro_seen=false\n", FrontRoad::INTRO_SCENE},
        {"a settings file without the flag counts as unseen", "[options]\nlocale=\"en\"\n", FrontRoad::INTRO_SCENE},
        {"a seen intro goes to the title", "[options]\nlocale=\"en\"\nintro_seen=true\n", FrontRoad::TITLE_SCENE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        front_test::Road road({}, OUT_OF_THE_WARNING);
        if (r.settings) road.kit.write_settings(r.settings);
        road.open(FrontRoad::WARNING_SCENE);
        ASSERT_NE(road.screen<WarningScreen>(), nullptr);
        EXPECT_TRUE(road.tree().quit_on_go_back);
        // The first press falls at about 2.4 s, inside the 2.5 s lock, and must leave the warning
        // up. The second falls 0.15 s later, at about 2.55 s, just after the lock ends.
        road.wait(2.4);
        road.key(Scancode::SPACE);
        EXPECT_EQ(road.scene(), FrontRoad::WARNING_SCENE);
        road.wait(0.15);
        road.key(Scancode::SPACE);
        EXPECT_EQ(road.scene(), r.next);
    }
}

TEST(WarningScreen, OnlyPressesContinueAndOnlyOnce) {
    struct Row {
        const char* name;
        std::function<void(engine::InputInjector&)> act;
        bool continues;
    };
    // clang-format off
    const Row rows[] = {
        {"a key release", [](engine::InputInjector& i) { i.key(Scancode::A, false); }, false},
        {"a key repeat", [](engine::InputInjector& i) { i.key(Scancode::A, true, true); }, false},
        {"a gamepad axis", [](engine::InputInjector& i) { i.pad_axis(engine::PadAxis::LEFT_X, 1.0f); }, false},
        {"a gamepad button", [](engine::InputInjector& i) { i.pad_button(engine::PadButton::A, true); }, true},
        {"a mouse button", [](engine::InputInjector& i) { i.mouse_button(engine::MouseButton::LEFT, true, {9, 9}); },
         true},
        {"a touch", [](engine::InputInjector& i) { i.finger_down(0, {40, 40}); }, true},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        front_test::Road road({}, OUT_OF_THE_WARNING);
        road.open(FrontRoad::WARNING_SCENE);
        // Waiting past the lock means that a refused event is refused for its kind and not for
        // coming too early.
        road.wait(WarningScreen::LOCK_TIME + 0.1);
        engine::InputInjector inject(road.tree());
        r.act(inject);
        // A step of zero seconds runs the tree without adding time, so only the injected event can
        // have changed the scene.
        road.step(0.0);
        // These roads have no settings file, so moving on means the language picker.
        EXPECT_EQ(road.scene(), r.continues ? FrontRoad::PICKER_SCENE : FrontRoad::WARNING_SCENE);
    }
}

TEST(WarningScreen, PromptIsSteadyLeatherWhileLockedThenBlinksGold) {
    front_test::Road road({}, OUT_OF_THE_WARNING);
    road.open(FrontRoad::WARNING_SCENE);
    auto* warning = road.screen<WarningScreen>();
    ASSERT_NE(warning, nullptr);
    // 24 steps of 0.1 s end at 2.4 s, so every check in the loop falls within the lock.
    for (int i = 0; i < 24; ++i) {
        road.step(0.1);
        EXPECT_TRUE(warning->prompt()->is_visible());
        EXPECT_EQ(warning->prompt()->color(), UiInk::LEATHER);
    }
    road.wait(0.2);  // 2.6 s: 0.1 s into the first blink period
    EXPECT_FALSE(warning->is_locked());
    EXPECT_EQ(warning->prompt()->color(), UiInk::GOLD_LIGHT);
    EXPECT_TRUE(warning->prompt()->is_visible());
    // The prompt shows for the first 0.585 s of each 0.9 s period and is hidden for the rest, so
    // 0.65 s falls in the dark part and 0.95 s is 0.05 s into the next period.
    road.wait(0.55);  // 0.65 s into it: past 65 % of 0.9 s
    EXPECT_FALSE(warning->prompt()->is_visible());
    road.wait(0.3);  // 0.95 s: the next period
    EXPECT_TRUE(warning->prompt()->is_visible());
}

TEST(WarningScreen, QaSkipContinuesByItselfAfterHalfASecond) {
    front_test::Road road({std::string(WarningScreen::QA_SKIP_ARG)}, OUT_OF_THE_WARNING);
    road.kit.write_settings("[options]\nintro_seen=true\n");
    road.open(FrontRoad::WARNING_SCENE);
    // The two waits bracket the half second: still here at 0.45 s, gone by 0.55 s. Both lie far
    // inside the normal lock, and no input is sent.
    road.wait(0.45);
    EXPECT_EQ(road.scene(), FrontRoad::WARNING_SCENE);
    road.wait(0.1);
    EXPECT_EQ(road.scene(), FrontRoad::TITLE_SCENE);
}

TEST(WarningScreen, NoticeReadsBothFilesWhateverTheLocale) {
    front_test::Road road({}, OUT_OF_THE_WARNING);
    const std::string fa = WarningScreen::notice_text(WarningScreen::PERSIAN, "UI_WARN_FREE");
    const std::string en = WarningScreen::notice_text(WarningScreen::ENGLISH, "UI_WARN_FREE");
    // A failed lookup returns the key itself, so a text that differs from its key was really
    // found.
    EXPECT_NE(fa, "UI_WARN_FREE");
    EXPECT_NE(en, "UI_WARN_FREE");
    EXPECT_NE(fa, en);
    for (const char* locale : {"en", "fa"}) {
        SCOPED_TRACE(locale);
        engine::TranslationServer::instance().set_locale(locale);
        road.open(FrontRoad::WARNING_SCENE);
        auto* warning = road.screen<WarningScreen>();
        ASSERT_NE(warning, nullptr);
        ASSERT_EQ(warning->rows().size(), 11u);
        // The Persian block comes first and the English one starts at row 6, under either locale.
        // The rows hold text already passed through localize_digits, so the raw strings go through
        // it too before they are compared.
        EXPECT_EQ(warning->rows().front()->text(), UiText::localize_digits(fa));
        EXPECT_EQ(warning->rows()[6]->text(), UiText::localize_digits(en));
    }
}

TEST(WarningScreen, AMissingEnglishCatalogueShowsItsKeysAlone) {
    test_support::TempDir data;
    // Keeps a copy of the real data folder, because the override below is global and has to be
    // undone at the end.
    const std::string packaged = engine::Paths::data_dir();
    // copy_file does not create parent folders, so they are made first. Only the Persian catalogue
    // is copied.
    std::filesystem::create_directories(data.file("assets/i18n"));
    std::filesystem::copy_file(engine::Paths::join(packaged, WarningScreen::CATALOGUES[WarningScreen::PERSIAN]),
                               data.file(WarningScreen::CATALOGUES[WarningScreen::PERSIAN]));
    front_test::Road road({}, OUT_OF_THE_WARNING);
    engine::Paths::set_data_dir(data.path());
    // The missing catalogue yields the bare key, with no fallback to the Persian text.
    EXPECT_EQ(WarningScreen::notice_text(WarningScreen::ENGLISH, "UI_WARN_VERIFY"), "UI_WARN_VERIFY");
    EXPECT_NE(WarningScreen::notice_text(WarningScreen::PERSIAN, "UI_WARN_VERIFY"), "UI_WARN_VERIFY");
    engine::Paths::set_data_dir(packaged);
}
