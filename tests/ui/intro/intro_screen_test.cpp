/*
 * Runs the intro on a simulated clock and checks its seven beats, the ways to skip it, and what it
 * leaves in the settings. A test builds an IntroRoad with command-line arguments, opens the intro
 * scene, lets time pass with wait or step, and then reads the screen or the current scene.
 * Arguments, settings and the debug-build override have to be in place before the scene opens.
 * Finishing and skipping both fade to the title and mark the intro as seen, except under the QA
 * switches, which save nothing.
 */
#include "src/ui/intro/intro_screen.hpp"

#include <gtest/gtest.h>

#include "engine/render/texture.hpp"
#include "engine/text/label.hpp"
#include "engine/ui/panel.hpp"
#include "src/ui/intro/intro_qa.hpp"
#include "ui/front_road_fixture.hpp"

using engine::Scancode;

namespace {

const std::vector<std::string> OUT_OF_THE_INTRO = {FrontRoad::TITLE_SCENE};

// Starts from English settings with the intro unseen; a test that needs other settings overwrites
// them before it opens the scene.
struct IntroRoad : front_test::Road {
    explicit IntroRoad(std::vector<std::string> args = {}) : Road(std::move(args), OUT_OF_THE_INTRO) {
        kit.write_settings("[options]\nlocale=\"en\"\nintro_seen=false\n");
    }
    IntroScreen* intro() { return screen<IntroScreen>(); }
    // Both steps last 0 s, so a press takes no time of its own and the times in the tests are
    // exactly those they wait for.
    void press(Scancode k) {
        engine::InputInjector inject(tree());
        inject.key(k, true);
        step(0.0);
        inject.key(k, false);
        step(0.0);
    }
};

}  // namespace

TEST(IntroScreen, TapsShowTheChipThenSkipButNotInTheFirstViewGate) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<double> taps_at;  // s since opening
        bool chip;
        bool skipped;
    };
    // The chip stays for 3 s. Shown at 15.5 s it is still there at 17.0, so that tap skips; by
    // 19.0 it went at 18.5, so that tap only shows it again. A replay has no 15 s gate.
    const Row rows[] = {
        {"one tap in the first 15 s does nothing", {}, {5.0}, false, false},
        {"two taps in the first 15 s do nothing", {}, {5.0, 6.0}, false, false},
        {"after 15 s the first tap shows the chip", {}, {15.5}, true, false},
        {"a second tap within 3 s skips", {}, {15.5, 17.0}, false, true},
        {"a second tap after the chip went shows it again", {}, {15.5, 19.0}, true, false},
        {"a replay shows the chip at once", {"--intro-replay"}, {1.0}, true, false},
        {"a replay skips on the second tap", {"--intro-replay"}, {1.0, 2.0}, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        IntroRoad road(r.args);
        road.open(FrontRoad::INTRO_SCENE);
        IntroScreen* intro = road.intro();
        ASSERT_NE(intro, nullptr);
        double now = 0.0;
        for (double at : r.taps_at) {
            // The times in a row count from the opening, so only the difference to the last tap is
            // waited.
            road.wait(at - now);
            now = at;
            road.press(Scancode::SPACE);
        }
        EXPECT_EQ(intro->was_skipped(), r.skipped);
        // The chip column of a skipped row is not checked, since by then the intro is already on
        // its way out.
        if (!r.skipped) {
            EXPECT_EQ(intro->chip()->is_visible(), r.chip);
        }
    }
}

TEST(IntroScreen, HoldingAPressSkipsAtAnyTimeAndAQuickPadPressIsATap) {
    IntroRoad road;
    road.open(FrontRoad::INTRO_SCENE);
    engine::InputInjector inject(road.tree());
    inject.pad_button(engine::PadButton::A, true);
    // 0.05 s is too short for a hold, so it counts as a tap, and a tap in the first 15 s does
    // nothing. The 2 s after the release show that the hold does not go on counting.
    road.step(0.05);
    inject.pad_button(engine::PadButton::A, false);
    road.wait(2.0);
    EXPECT_FALSE(road.intro()->is_finished());

    inject.key(Scancode::SPACE, true);
    // Held for 1.1 s nothing happens yet; at 1.25 s the intro is skipped. All this lies within the
    // first 15 s, so a hold passes the gate that stops taps.
    road.wait(1.1);
    EXPECT_FALSE(road.intro()->is_finished());
    road.wait(0.15);
    EXPECT_TRUE(road.intro()->was_skipped());
    inject.key(Scancode::SPACE, false);
}

TEST(IntroScreen, ASkipInTheFirstBeatFadesToTheTitleAndMarksTheIntroSeen) {
    IntroRoad road;
    road.open(FrontRoad::INTRO_SCENE);
    road.wait(1.0);
    EXPECT_EQ(road.intro()->beat_index(), 0);
    // The platform's back request is taken by the intro as a skip, and it must not quit the game.
    road.tree().notify(engine::Notification::GO_BACK_REQUEST);
    EXPECT_FALSE(road.tree().is_quitting());
    ASSERT_TRUE(road.intro()->was_skipped());
    // The fade lies between the two checks: at 0.25 s the intro is still the current scene, at
    // 0.35 s the title is.
    road.wait(0.25);
    EXPECT_EQ(road.scene(), FrontRoad::INTRO_SCENE);
    road.wait(0.1);
    EXPECT_EQ(road.scene(), FrontRoad::TITLE_SCENE);
    EXPECT_TRUE(UiSettings::intro_seen());
    // The flag is looked for in the written file as well as in memory, because the next start of
    // the game reads it from there.
    EXPECT_NE(road.kit.read_settings().find("intro_seen=true"), std::string::npos);
    EXPECT_EQ(FrontRoad::after_warning(), FrontRoad::TITLE_SCENE);
}

TEST(IntroScreen, TheSevenBeatsRunInOrderThenTheTitleFollows) {
    double total = 0.0;
    for (const IntroBeat& beat : IntroScreen::beats()) total += beat.duration;
    EXPECT_DOUBLE_EQ(total, 62.0);
    IntroRoad road;
    road.open(FrontRoad::INTRO_SCENE);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(IntroScreen::beats()[size_t(i)].id);
        // Stops 0.1 s before the beat's end, so that index and captions are read while beat i is
        // still running; the wait below then crosses into the next one.
        road.wait(IntroScreen::beats()[size_t(i)].duration - 0.1, 0.1);
        EXPECT_EQ(road.intro()->beat_index(), i);
        EXPECT_EQ(road.intro()->caption_lines().size(), IntroScreen::beats()[size_t(i)].text_keys.size());
        road.wait(0.1, 0.1);
    }
    // Each beat may end a frame late (its time restarts at 0), so the end comes within a
    // frame per beat.
    for (int i = 0; i < 8 && !road.intro()->is_finished(); ++i) road.step(0.1);
    ASSERT_TRUE(road.intro()->is_finished());
    EXPECT_FALSE(road.intro()->was_skipped());
    road.wait(IntroScreen::FADE_OUT + 0.1);
    EXPECT_EQ(road.scene(), FrontRoad::TITLE_SCENE);
    EXPECT_TRUE(UiSettings::intro_seen());
}

TEST(IntroScreen, TallyCountsToFiftyThousandInTheLocalesDigits) {
    struct Row {
        const char* locale;
        double t;
        std::string text;
    };
    // Tally strokes come first, one at 0 s and twenty at 0.6 s. The number then runs from 1.2 s to
    // 4.0 s on a cubic curve: 2.6 s is halfway, and 50,000 x 0.5^3 = 6,250. After 4.0 s it stays
    // at 50,000. Persian has its own digits and its own thousands separator.
    const Row rows[] = {
        {"en", 0.0, "|"},
        {"en", 0.6, std::string(20, '|')},
        {"en", 1.2, "0"},
        {"en", 2.6, "6,250"},
        {"en", 4.0, "50,000"},
        {"en", 7.0, "50,000"},
        {"fa", 2.6, "\u06F6\u066C\u06F2\u06F5\u06F0"},
        {"fa", 4.0, "\u06F5\u06F0\u066C\u06F0\u06F0\u06F0"},
    };
    ui_kit_test::Kit kit;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " " + std::to_string(r.t));
        engine::TranslationServer::instance().set_locale(r.locale);
        EXPECT_EQ(IntroScreen::tally_text(r.t), r.text);
    }
    // 999 and 1000 are the two sides of the first separator.
    EXPECT_EQ(IntroScreen::group_digits(999, ","), "999");
    EXPECT_EQ(IntroScreen::group_digits(1000, ","), "1,000");
}

TEST(IntroScreen, TheTallyBeatStrikesItsCountAfterFourSeconds) {
    IntroRoad road({"--qa-intro-beat=2"});
    // The QA switches count only in a debug build, so the override has to be set before the scene
    // opens, or the intro would start at beat 0.
    engine::Os::set_debug_build_override(true);
    road.open(FrontRoad::INTRO_SCENE);
    ASSERT_EQ(road.intro()->beat_index(), 2);
    road.wait(4.1);
    const engine::Node* strike = road.intro()->find_child("TallyLayer", false)->find_child("Strike", false);
    // The count is full at 4.0 s, but the strike waits a little longer: still hidden at 4.1 s,
    // shown at 4.2 s.
    EXPECT_FALSE(static_cast<const engine::CanvasItem*>(strike)->is_visible());
    road.wait(0.1);
    EXPECT_TRUE(static_cast<const engine::CanvasItem*>(strike)->is_visible());
    EXPECT_EQ(road.intro()->tally()->text(), "50,000");
}

TEST(IntroScreen, QaSwitchesPickTheBeatSkipAndSaveNothing) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int first_beat;
    };
    // Beats count from 0, so the valid range is 0 to 6, and a number outside it is clamped, not
    // refused.
    const Row rows[] = {
        {"a beat past the last starts at the seventh", {"--qa-intro-beat=40", "--qa-intro-skip"}, 6},
        {"a negative beat is raised to the first", {"--qa-intro-beat=-3", "--qa-intro-skip"}, 0},
        {"skip alone", {"--qa-intro-skip"}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        IntroRoad road(r.args);
        engine::Os::set_debug_build_override(true);
        const std::string before = road.kit.read_settings();
        road.open(FrontRoad::INTRO_SCENE);
        EXPECT_EQ(road.intro()->beat_index(), r.first_beat);
        // The automatic skip comes between 2.9 s and 3.05 s; the 0.4 s after it cover the fade to
        // the title.
        road.wait(2.9);
        EXPECT_FALSE(road.intro()->is_finished());
        road.wait(0.15);
        EXPECT_TRUE(road.intro()->was_skipped());
        road.wait(0.4);
        EXPECT_EQ(road.scene(), FrontRoad::TITLE_SCENE);
        // The whole settings text is compared, so intro_seen has to stay false here, where a
        // player's skip would set it.
        EXPECT_EQ(road.kit.read_settings(), before);
    }
}

TEST(IntroQa, ArgumentRules) {
    struct Row {
        std::vector<std::string> args;
        int beat;
        bool active;
    };
    // -1 means that no beat was asked for. The last of several beat switches wins, and one without
    // a number is ignored and does not turn QA mode on by itself.
    const Row rows[] = {
        {{}, -1, false},
        {{"--qa-intro"}, -1, true},
        {{"--qa-intro-beat=3"}, 3, true},
        {{"--qa-intro-beat=3", "--qa-intro-beat=5"}, 5, true},
        {{"--qa-intro-beat=x"}, -1, false},
        {{"--qa-intro-beat="}, -1, false},
        {{"--qa-intro-skip"}, -1, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(IntroQa::beat_of(r.args), r.beat);
        EXPECT_EQ(IntroQa::active_of(r.args), r.active);
    }
    ui_kit_test::Kit kit({"--qa-intro"});
    // Reset before and after the check, so that no answer held from other arguments or another
    // build setting crosses between tests. The override is lifted before the second reset.
    IntroQa::reset_for_tests();
    engine::Os::set_debug_build_override(false);
    EXPECT_FALSE(IntroQa::active());
    engine::Os::set_debug_build_override(std::nullopt);
    IntroQa::reset_for_tests();
}

TEST(IntroScreen, InPersianTheSkipChipSitsAtTheBottomLeft) {
    IntroRoad road({"--intro-replay"});
    // Replaces the English settings from the constructor, and has to come before the opening. The
    // replay switch lets a single press show the chip without the 15 s wait.
    road.kit.write_settings("[options]\nlocale=\"fa\"\nintro_seen=false\n");
    road.open(FrontRoad::INTRO_SCENE);
    ASSERT_TRUE(UiI18n::is_rtl());
    road.press(Scancode::SPACE);
    const engine::Rect2 chip = road.intro()->chip()->rect();
    EXPECT_FLOAT_EQ(chip.position.x, 6.0f);
    EXPECT_FLOAT_EQ(chip.end().y, 270.0f - 6.0f);
}

TEST(IntroScreen, TheCrossingUncoversTheGoldPlateBehindItsCrack) {
    IntroRoad road({"--qa-intro-beat=5"});
    engine::Os::set_debug_build_override(true);
    road.open(FrontRoad::INTRO_SCENE);
    ASSERT_EQ(road.intro()->beat_index(), 5);
    const IntroPlate* cold = road.intro()->plate_layer(0);
    const IntroPlate* gold = road.intro()->plate_layer(1);
    ASSERT_TRUE(cold->is_visible() && gold->is_visible()) << "both plates are packaged";
    ASSERT_NE(gold->texture(), nullptr);
    const float full = gold->texture()->size().x;
    // A negative shown_width means the plate is not cut at all, while zero or more is the width
    // that shows.
    EXPECT_LT(cold->shown_width(), 0.0f) << "the cold plate shows whole";
    EXPECT_LE(gold->shown_width(), 1.0f);
    // Looks for the first Node2D among the strips anew at each call, so no pointer is held while
    // the scene runs on.
    auto crack = [&]() -> const engine::Node2D* {
        for (const engine::Node* n : road.intro()->strips()->children())
            if (auto* sprite = dynamic_cast<const engine::Node2D*>(n)) return sprite;
        return nullptr;
    };
    ASSERT_NE(crack(), nullptr) << "the seam's crack strip";
    EXPECT_FALSE(crack()->is_visible()) << "hidden while nothing of the gold shows";

    road.wait(5.0);  // half the beat
    // The uncovering is even over the beat's 10 s: half the width at 5.0 s, and 99 % at 9.9 s,
    // which the 2 % tolerance accepts as full.
    EXPECT_NEAR(gold->shown_width(), full * 0.5f, full * 0.02f);
    EXPECT_TRUE(crack()->is_visible());
    EXPECT_NEAR(crack()->position().x, gold->position().x + gold->shown_width(), 1.0f) << "on the uncovered edge";
    EXPECT_EQ(crack()->position().y, 0.0f);

    road.wait(4.9);
    EXPECT_NEAR(gold->shown_width(), full, full * 0.02f);
}
