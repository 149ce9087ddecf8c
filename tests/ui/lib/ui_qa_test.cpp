/*
 * Checks the QA switches: which screen the user arguments ask for, how often a screen's element
 * boxes are logged, and the side effects of a QA run on pad bindings and window size. The argument
 * parsers are tested as plain functions on a list, while the rest reads the process-wide arguments
 * and build kind. UiQa remembers the screen it read first, so a test has to set the arguments and
 * build kind, then reset UiQa, and only then ask. The timed cases step a scene tree by sixtieths
 * of a second and look at the log or at the pending window request.
 */
#include "src/ui/lib/ui_qa.hpp"

#include <gtest/gtest.h>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/control.hpp"

// The list is read as a whole and a later switch replaces an earlier one, so four screen switches
// in a row end at khalat. A name is passed through unchecked, as nowhere shows, but a switch must
// match exactly: --qa-map=1 or a missing pair of dashes asks for nothing.
TEST(UiQa, TheLastScreenSwitchWins) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string screen;
    };
    const Row rows[] = {
        {"map then results", {"--qa-map", "--qa-screen=results"}, "results"},
        {"results then map", {"--qa-screen=results", "--qa-map"}, "map"},
        {"both pause spellings", {"--qc-pause"}, "pause"},
        {"own switches", {"--qa-tree", "--qa-perks", "--qa-freed", "--qa-khalat"}, "khalat"},
        {"a name no screen knows", {"--qa-screen=nowhere"}, "nowhere"},
        {"nothing after the equals sign", {"--qa-screen="}, ""},
        {"a near miss is not a switch", {"--qa-mapx", "--qa-map=1", "qa-map"}, ""},
        {"other switches", {"--qa-boxes", "--qa-wide", "--autoplay"}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(UiQa::requested_screen(r.args), r.screen);
    }
}

TEST(UiQa, BoxesPeriod) {
    struct Row {
        std::vector<std::string> args;
        double seconds;
    };
    // The bare switch means 4 seconds. A given value has a floor of 0.05, which also catches text
    // that is no number and negative values. With two switches the first decides: 0.01 is raised
    // to 0.05 and the later 9 is not looked at.
    const Row rows[] = {
        {{"--qa-boxes"}, 4.0},     {{"--qa-boxes=0"}, 0.05},  {{"--qa-boxes=abc"}, 0.05},
        {{"--qa-boxes=1.5"}, 1.5}, {{"--qa-boxes=-3"}, 0.05}, {{"--qa-boxes=0.01", "--qa-boxes=9"}, 0.05},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args[0]);
        EXPECT_DOUBLE_EQ(UiQa::boxes_period_of(r.args), r.seconds);
    }
}

// The QA hold stops every save and settings write, so only a debug build honours a request.
TEST(UiQa, ScreenIsReadOnceAndOnlyInDebugBuilds) {
    const std::vector<std::string> old_args = engine::Os::user_args();
    engine::Os::set_user_args({"--qa-screen=defeat"});
    {
        engine::DebugBuildScope debug(true);
        UiQa::reset_for_tests();
        EXPECT_EQ(UiQa::screen(), "defeat");
        EXPECT_TRUE(UiQa::wants(UiQa::DEFEAT));
        engine::Os::set_user_args({"--qa-screen=map"});
        EXPECT_EQ(UiQa::screen(), "defeat");  // read once per process
    }
    {
        engine::DebugBuildScope release(false);
        // Without this reset the answer defeat from the debug block would still stand. The
        // arguments now ask for map, which is what the warning names.
        UiQa::reset_for_tests();
        engine::LogCapture log;
        EXPECT_EQ(UiQa::screen(), "");
        EXPECT_FALSE(UiQa::wants(UiQa::MAP));
        // The list is compared whole, so asking twice, through screen() and then wants(), must
        // still give a single warning.
        EXPECT_EQ(
            log.texts(engine::LogLevel::WARN),
            std::vector<std::string>{"QaScreen: QA screen 'map' ignored in a release build; the save and settings "
                                     "files are written as usual."});
    }
    engine::Os::set_user_args(old_args);
    UiQa::reset_for_tests();
}

namespace {

// Sets the user arguments and the build kind for one test, and forgets UiQa's reading after.
class QaArgsScope {
public:
    QaArgsScope(std::vector<std::string> args, bool debug) : _old(engine::Os::user_args()), _build(debug) {
        engine::Os::set_user_args(std::move(args));
        UiQa::reset_for_tests();
    }
    // The body runs before the members are destroyed, so the build kind goes back last. The
    // reading is already forgotten by then, and the next question to UiQa sees both the old
    // arguments and the old build kind.
    ~QaArgsScope() {
        engine::Os::set_user_args(_old);
        UiQa::reset_for_tests();
    }

private:
    std::vector<std::string> _old;
    engine::DebugBuildScope _build;
};

}  // namespace

TEST(UiQa, MuteJoypadDropsPadBindingsOnlyUnderAQaScreen) {
    using engine::InputBinding;
    for (bool requested : {false, true}) {
        SCOPED_TRACE(requested ? "QA screen" : "no QA screen");
        // The build is a debug one in both rounds, because a release build would ignore --qa-map
        // and the two rounds would not differ.
        QaArgsScope args(requested ? std::vector<std::string>{"--qa-map"} : std::vector<std::string>{}, true);
        engine::InputMap map;
        map.add_action("jump");
        map.action_add_binding("jump", InputBinding::key(engine::Keycode::SPACE));
        map.action_add_binding("jump", InputBinding::pad_button(engine::PadButton::A));
        map.action_add_binding("ui_left", InputBinding::pad_axis(engine::PadAxis::LEFT_X, -1));
        UiQa::mute_joypad(map);
        // Both kinds of pad binding, button and axis, must survive without a QA screen and go with
        // one. The key binding on the same action stays either way, so the action itself is not
        // emptied.
        EXPECT_EQ(map.action_has_binding("jump", InputBinding::pad_button(engine::PadButton::A)), !requested);
        EXPECT_EQ(map.action_has_binding("ui_left", InputBinding::pad_axis(engine::PadAxis::LEFT_X, -1)), !requested);
        EXPECT_TRUE(map.action_has_binding("jump", InputBinding::key(engine::Keycode::SPACE)));
    }
}

TEST(UiQa, ElementDumpWalksControlsInChildOrder) {
    engine::FakeClock clock;
    engine::ClockScope clock_scope(&clock);
    clock.advance_msec(12345);
    engine::Node screen("title");
    auto* panel = screen.make_child<engine::Control>();
    panel->set_name("Panel");
    // The fractions show that the dump cuts and does not round: 10.6 is printed as 10 and 40.9 as
    // 40. The clock is cut to tenths as well, 12345 ms giving t=12.3.
    panel->set_rect({{10.6f, 20.0f}, {100.0f, 40.9f}});
    auto* holder = panel->make_child<engine::Node>("Holder");  // not an element: no line, but a level
    auto* label = holder->make_child<engine::Label>();
    label->set_name("Caption");
    label->set_text("START");
    label->set_rect({{2.0f, 3.0f}, {50.0f, 8.0f}});
    auto* hint = screen.make_child<engine::Control>();
    hint->set_name("Hint");
    hint->hide();
    const std::string locale = engine::TranslationServer::instance().locale();
    // Indentation counts tree levels, not printed lines. Caption is therefore two steps deeper
    // than Panel, although Holder between them prints nothing. Hidden controls are listed too,
    // with a mark.
    EXPECT_EQ(UiQa::dump_lines("title", &screen),
              (std::vector<std::string>{
                  "--- boxes: title (locale " + locale + ", t=12.3) ---",
                  "  Panel  10,20  100x40",
                  "      Caption  2,3  50x8  \"START\"",
                  "  Hint  0,0  0x0 (hidden)",
              }));
}

TEST(UiQa, DumpRepeatsOnGameTimeWhileTheScreenLives) {
    QaArgsScope args({"--qa-boxes=0.5"}, true);
    engine::SceneTree tree;
    auto* screen = tree.root()->make_child<engine::Control>();
    screen->set_name("Map");
    engine::LogCapture log;
    UiQa::dump_repeatedly("campaign_map", screen);
    // Sixty steps make one second, which at a period of 0.5 gives two dumps.
    for (int i = 0; i < 60; ++i) tree.step(1.0 / 60.0);
    EXPECT_EQ(log.count_containing("--- boxes: campaign_map"), 2u);
    // The repeat runs on game time, so a paused second adds nothing to the count.
    tree.set_paused(true);
    for (int i = 0; i < 60; ++i) tree.step(1.0 / 60.0);
    EXPECT_EQ(log.count_containing("--- boxes: campaign_map"), 2u);
    tree.set_paused(false);
    screen->queue_free();
    // Two seconds would be room for four more dumps; the count stays at 2 because the repeat ends
    // with its screen.
    for (int i = 0; i < 120; ++i) tree.step(1.0 / 60.0);
    EXPECT_EQ(log.count_containing("--- boxes: campaign_map"), 2u);
}

TEST(UiQa, WideResizesTheWindowASecondAfterTheScreenOpensEvenWhilePaused) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool resized;
    };
    const Row rows[] = {
        {"--qa-wide", {"--qa-wide"}, true},
        {"without it", {"--qa-boxes"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::Os::set_user_args(r.args);
        (void)engine::Os::take_window_size_request();
        engine::SceneTree tree;
        auto* screen = tree.root()->make_child<engine::Control>("Screen");
        UiQa::apply_wide(screen);
        tree.set_paused(true);  // a screen opened over a paused game
        // 57 frames are 0.95 s and the 5 below bring it to 62 frames, about 1.03 s. The checks sit
        // on either side of the second, so they don't hang on which exact frame the summed steps
        // reach it.
        for (int i = 0; i < 57; ++i) tree.step(1.0 / 60.0);
        EXPECT_FALSE(engine::Os::take_window_size_request().has_value()) << "not before a second";
        for (int i = 0; i < 5; ++i) tree.step(1.0 / 60.0);
        // Taking the request also removes it, so the value is kept in a variable for the checks
        // that follow.
        const auto request = engine::Os::take_window_size_request();
        EXPECT_EQ(request.has_value(), r.resized);
        if (request) {
            EXPECT_EQ(request->first, UiQa::WIDE_WIDTH);
            EXPECT_EQ(request->second, UiQa::WIDE_HEIGHT);
        }
    }
    engine::Os::set_user_args({});
}
