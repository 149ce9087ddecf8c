/*
 * Opens the language picker on a simulated first boot, feeds it keys, taps or QA arguments, and
 * checks the scene, the active locale and whether the first boot is over. Each run builds its own
 * Road, and the device locale, arguments or debug override are in place before the picker scene
 * opens. Checks that need the picker itself come before the pick, because a pick moves the road on
 * to the intro scene.
 */
#include "src/ui/intro/language_picker.hpp"

#include <gtest/gtest.h>

#include "engine/io/files.hpp"
#include "engine/ui/panel.hpp"
#include "ui/front_road_fixture.hpp"

using engine::Scancode;

namespace {

const std::vector<std::string> OUT_OF_THE_PICKER = {FrontRoad::INTRO_SCENE};

}  // namespace

TEST(LanguagePicker, PickingWritesTheSettingsAndGoesToTheIntro) {
    struct Row {
        const char* name;
        const char* device;
        int highlight;
        std::vector<Scancode> keys;
        const char* locale;
    };
    // clang-format off
    const Row rows[] = {
        {"English on an English device still writes the file", "en_US", LanguagePicker::ENGLISH, {Scancode::RETURN},
         "en"},
        {"a Persian device highlights Persian", "fa_IR", LanguagePicker::PERSIAN, {Scancode::RETURN}, "fa"},
        {"right picks Persian", "en", LanguagePicker::ENGLISH, {Scancode::RIGHT, Scancode::RETURN}, "fa"},
        {"no wrapping past Persian", "en", LanguagePicker::ENGLISH,
         {Scancode::RIGHT, Scancode::RIGHT, Scancode::RETURN}, "fa"},
        {"left comes back to English", "fa", LanguagePicker::PERSIAN, {Scancode::LEFT, Scancode::RETURN}, "en"},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new Road for each row brings the first boot back, which the assertion below relies on:
        // the row before has already written its settings.
        front_test::Road road({}, OUT_OF_THE_PICKER);
        engine::Os::set_locale_override(r.device);
        ASSERT_TRUE(UiSettings::is_first_boot());
        road.open(FrontRoad::PICKER_SCENE);
        auto* picker = road.screen<LanguagePicker>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->highlight(), r.highlight);
        // With right, right, return the highlight goes from English to Persian and stays there, so
        // "fa" is picked; wrapping would end on English.
        for (Scancode k : r.keys) road.key(k);
        EXPECT_EQ(road.scene(), FrontRoad::INTRO_SCENE);
        EXPECT_EQ(UiI18n::locale(), r.locale);
        EXPECT_FALSE(UiSettings::is_first_boot());
        EXPECT_NE(road.kit.read_settings().find(std::string("locale=\"") + r.locale + "\""), std::string::npos);
    }
}

TEST(LanguagePicker, TapsPickOnlyOnAPlate) {
    front_test::Road road({}, OUT_OF_THE_PICKER);
    road.open(FrontRoad::PICKER_SCENE);
    auto* picker = road.screen<LanguagePicker>();
    ASSERT_NE(picker, nullptr);
    const engine::Rect2 english = picker->plate(LanguagePicker::ENGLISH)->rect();
    const engine::Rect2 persian = picker->plate(LanguagePicker::PERSIAN)->rect();
    EXPECT_FLOAT_EQ(persian.position.x - english.end().x, LanguagePicker::GAP);
    // Halfway across the gap and 10 px below the plates' top edge, so the tap misses only
    // sideways. The next one lies clear of both plates.
    road.tap({english.end().x + LanguagePicker::GAP * 0.5f, english.position.y + 10.0f});
    road.tap({20.0f, 20.0f});
    EXPECT_FALSE(picker->has_picked());
    EXPECT_TRUE(UiSettings::is_first_boot());
    road.tap(persian.position + persian.size * 0.5f);
    EXPECT_EQ(road.scene(), FrontRoad::INTRO_SCENE);
    EXPECT_EQ(UiI18n::locale(), "fa");
}

TEST(LanguagePicker, IntroQaPicksByItselfAndWritesNothing) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* locale;
    };
    const Row rows[] = {
        {"English by default", {"--qa-intro"}, "en"},
        {"Persian with --locale=fa", {"--qa-intro-beat=2", "--locale=fa"}, "fa"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        front_test::Road road(r.args, OUT_OF_THE_PICKER);
        engine::Os::set_debug_build_override(true);
        road.open(FrontRoad::PICKER_SCENE);
        // Still on the picker after 0.35 s but on the intro after 0.45 s in all, so the automatic
        // pick must fall between the two.
        road.wait(0.35);
        EXPECT_EQ(road.scene(), FrontRoad::PICKER_SCENE);
        road.wait(0.1);
        EXPECT_EQ(road.scene(), FrontRoad::INTRO_SCENE);
        EXPECT_EQ(UiI18n::locale(), r.locale);
        // The locale has changed for this run only: the next start still counts as a first boot.
        EXPECT_TRUE(UiSettings::is_first_boot());
    }
}
