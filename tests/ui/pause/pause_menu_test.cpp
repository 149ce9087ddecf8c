/*
 * Runs a PauseMenu inside a minimal mission scene and checks how it pauses the tree, moves between
 * its main and options plates, and acts on the run, the settings and the audio buses. Input comes
 * either as injected keys and pad buttons, which need frames to be read, or straight through a
 * plate's press(), which acts at once. Scene changes show after the next frame, so tests step once
 * before looking at the new scene. The main plate's rows are used by index: 0 resume, 1 settings,
 * 2 restart, 3 quit.
 */
#include "src/ui/pause/pause_menu.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/text/label.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/lib/menu_plate.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/results/results_menu.hpp"
#include "ui/lib/ui_kit_fixture.hpp"

using engine::Scancode;

namespace {

// A scene path that SetUp() registers from code; restart reloads it by this path.
constexpr const char* MISSION = "src/levels/pause_menu_test";
constexpr double FRAME = 1.0 / 60.0;

class PauseMenuTest : public testing::Test {
public:
    // The default argument is needed because TEST_F creates the fixture without arguments; the QA
    // fixture further down passes its command line through here to the kit.
    explicit PauseMenuTest(std::vector<std::string> args = {}) : kit(std::move(args)) {}

    void SetUp() override {
        engine::SceneRegistry::register_scene(MISSION, [](const std::string&) {
            auto mission = std::make_unique<engine::Node2D>("Mission");
            mission->make_child<engine::Node2D>("Hero");
            mission->add_child(std::make_unique<PauseMenu>());
            return mission;
        });
        // Actions such as "pause" are mapped before the scene starts, so that tap() and tap_pad()
        // have something to trigger.
        GameInput::register_actions(engine::Input::of(tree()).map());
        tree().change_scene(MISSION);
        // One frame lets the scene come up; the check after it stops a test early instead of
        // letting it call through a null menu.
        frame();
        ASSERT_NE(menu(), nullptr);
    }

    engine::SceneTree& tree() { return sound.tree; }
    // Looked up on each call and not stored, because a restart replaces the scene and its menu.
    // Null when there is no scene or the scene has no PauseMenu, as on the title.
    PauseMenu* menu() const {
        engine::Node* scene = sound.tree.current_scene();
        return scene ? dynamic_cast<PauseMenu*>(scene->find_child("PauseMenu", false)) : nullptr;
    }
    // Needs a mission scene with a menu: it does not check menu() for null.
    MenuPlate* options() const { return menu()->options_plate(); }
    void frame() { tree().step(FRAME); }

    // A key pressed, one frame, released, one frame.
    void tap(Scancode key) {
        engine::InputInjector inject(tree());
        inject.key(key, true);
        frame();
        inject.key(key, false);
        frame();
    }
    void tap_pad(engine::PadButton button) {
        engine::InputInjector inject(tree());
        // The pad is reported as connected on each call, so a test can use buttons without any
        // setup of its own.
        inject.pad_connection(0, true);
        inject.pad_button(button, true);
        frame();
        inject.pad_button(button, false);
        frame();
    }

    // Members are built in this order and destroyed in reverse, so the kit with its arguments is
    // there before the sound and its tree, and outlives them.
    ui_kit_test::Kit kit;
    ui_kit_test::Sound sound;
    ScopedService<GameState> game_state;
};

}  // namespace

TEST_F(PauseMenuTest, HiddenUntilPausedAndTheBackRequestNeverQuits) {
    EXPECT_FALSE(menu()->is_open());
    EXPECT_FALSE(tree().is_paused());
    EXPECT_FALSE(tree().quit_on_go_back);
    // The same request opens the menu and then closes it, with the tree's pause following each
    // time. Neither may set the tree quitting.
    tree().notify(engine::Notification::GO_BACK_REQUEST);
    EXPECT_TRUE(menu()->is_open());
    EXPECT_TRUE(tree().is_paused());
    EXPECT_FALSE(tree().is_quitting());
    tree().notify(engine::Notification::GO_BACK_REQUEST);
    EXPECT_FALSE(menu()->is_open());
    EXPECT_FALSE(tree().is_paused());
    EXPECT_FALSE(tree().is_quitting());
}

TEST_F(PauseMenuTest, EscapeOpensAndClosesAndStaysClosed) {
    tap(Scancode::ESCAPE);
    ASSERT_TRUE(menu()->is_open());
    EXPECT_TRUE(tree().is_paused());
    EXPECT_FALSE(menu()->is_showing_options());
    // The opening fades in while the game stands still.
    for (int i = 0; i < 10; ++i) frame();
    // By now ten more frames (about 0.17 s) have run with the tree paused. Full opacity shows that
    // the menu's fade goes on while the game is held.
    auto* screen = dynamic_cast<engine::Control*>(menu()->find_child("Menu", false));
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->modulate().a, 1.0f);

    tap(Scancode::ESCAPE);  // both "ui_cancel" and "pause": one close
    EXPECT_FALSE(menu()->is_open());
    EXPECT_FALSE(tree().is_paused());
    // One Escape triggers two actions, so the second could open the menu again a little later; the
    // extra frames would show it.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(menu()->is_open());
}

TEST_F(PauseMenuTest, CancelAndPauseOnTheOptionsPlate) {
    struct Row {
        const char* name;
        std::function<void(PauseMenuTest&)> press;
        bool open;
        bool options;
    };
    // Cancel steps back one plate, while the pause button and the back request close everything.
    // Both outcomes start from the options plate, and the tree must stay paused exactly as long as
    // the menu is open.
    const Row rows[] = {
        {"Escape goes back to the main plate", [](PauseMenuTest& t) { t.tap(Scancode::ESCAPE); }, true, false},
        {"B goes back to the main plate", [](PauseMenuTest& t) { t.tap_pad(engine::PadButton::B); }, true, false},
        {"Start closes the whole menu", [](PauseMenuTest& t) { t.tap_pad(engine::PadButton::START); }, false, false},
        {"the back request closes it", [](PauseMenuTest& t) { t.tree().notify(engine::Notification::GO_BACK_REQUEST); },
         false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        menu()->open();
        // One step down lands on settings because open() starts with resume selected.
        menu()->main_plate()->press("ui_down");  // settings
        menu()->main_plate()->press("ui_accept");
        ASSERT_TRUE(menu()->is_showing_options());
        EXPECT_EQ(options()->selected_id(), "music");
        r.press(*this);
        EXPECT_EQ(menu()->is_open(), r.open);
        EXPECT_EQ(menu()->is_showing_options(), r.options);
        EXPECT_EQ(tree().is_paused(), r.open);
        // Rows that end on the main plate leave the menu open. It is closed here so that the next
        // row's open() starts afresh with resume selected.
        if (menu()->is_open()) menu()->resume();
    }
}

TEST_F(PauseMenuTest, ResumeSetsTheVolumesBack) {
    UiSettings::set_sfx_step(4);
    menu()->open();
    // Changes the bus behind the setting's back. Resume must bring it to the level that step 4
    // gives, -9.02 dB, and not leave it at -40.
    sound.director().set_bus_db(AudioDirector::SFX_BUS, -40.0f);
    menu()->main_plate()->press("ui_accept");  // resume
    EXPECT_FALSE(menu()->is_open());
    EXPECT_FALSE(tree().is_paused());
    EXPECT_NEAR(sound.director().bus_db(AudioDirector::SFX_BUS), -9.02f, 0.01f);
}

TEST_F(PauseMenuTest, RestartResetsTheRunAndReloadsTheMission) {
    game_state->set_hero_index(2);
    game_state->promote_next_in_column();
    game_state->add_death();
    game_state->set_checkpoint_col(40);
    PauseMenu* before = menu();
    // The id is kept because the pointer dangles once the scene has been replaced; is_alive() can
    // still be asked about an id.
    const engine::ObjectId before_id = before->object_id();
    before->open();
    before->main_plate()->select(2);
    before->main_plate()->press("ui_accept");
    // The pause is lifted by the press itself, while the old scene is still there; the reload
    // follows in the next frame.
    EXPECT_FALSE(tree().is_paused());
    frame();
    EXPECT_FALSE(engine::Object::is_alive(before_id));  // a new scene, a new menu
    ASSERT_NE(menu(), nullptr);
    EXPECT_FALSE(menu()->is_open());
    // The index reads 2, as set before the promotion, and the death count goes back to 0.
    EXPECT_EQ(game_state->hero_index(), 2);
    EXPECT_EQ(game_state->deaths(), 0);
    EXPECT_EQ(game_state->checkpoint_col(), 40);  // the banked checkpoint stays
}

TEST_F(PauseMenuTest, QuitStartsANewRunAndGoesToTheTitle) {
    game_state->add_death();
    game_state->set_checkpoint_col(40);
    // Quit changes to the title, so a plain node is registered in its place. It has no PauseMenu,
    // which is why the checks after the frame go through tree() and not menu().
    engine::SceneRegistry::register_scene(PauseMenu::TITLE_SCENE,
                                          [](const std::string&) { return std::make_unique<engine::Node>("Title"); });
    menu()->open();
    menu()->main_plate()->select(3);
    menu()->main_plate()->press("ui_accept");
    // Unlike restart, quit gives up the checkpoint too. The run is already reset here, before the
    // frame that changes the scene.
    EXPECT_EQ(game_state->checkpoint_col(), GameState::NO_CHECKPOINT);
    EXPECT_EQ(game_state->deaths(), 0);
    frame();
    EXPECT_EQ(tree().current_scene_path(), PauseMenu::TITLE_SCENE);
    EXPECT_FALSE(tree().is_paused());
}

TEST_F(PauseMenuTest, RestartAndQuitDropADefeatNotedJustBefore) {
    // Restart comes first because it reloads the mission, which gives the second pass a menu to
    // work with; quit leaves the mission.
    for (int action : {2, 3}) {  // restart, quit
        SCOPED_TRACE(action == 2 ? "restart" : "quit");
        // The results state is static and outlives scenes, so it is reset at the start of each
        // pass and once more at the end, to keep it from reaching other tests.
        ResultsMenu::reset_run_clock();
        tree().current_scene()->add_child(std::make_unique<ResultsMenu>());
        sound.events->column_changed.emit(0);  // the last hero fell a moment ago
        ASSERT_TRUE(ResultsMenu::has_pending_defeat());
        menu()->open();
        menu()->main_plate()->select(action);
        menu()->main_plate()->press("ui_accept");
        // Checked before frame(), since the pending defeat has to be gone by the time the next
        // scene is built.
        EXPECT_FALSE(ResultsMenu::has_pending_defeat()) << "the next scene must not open on the defeat plate";
        frame();
    }
    ResultsMenu::reset_run_clock();
}

TEST_F(PauseMenuTest, OptionsWriteTheSettingsAndDriveTheBuses) {
    menu()->open();
    menu()->main_plate()->select(1);
    menu()->main_plate()->press("ui_accept");
    ASSERT_TRUE(menu()->is_showing_options());
    options()->press("ui_left");  // music 8 -> 7
    EXPECT_EQ(UiSettings::music_step(), 7);
    // The settings file is written by the key press itself; there is no separate step to apply or
    // save.
    EXPECT_NE(kit.read_settings().find("music=7"), std::string::npos);
    EXPECT_NEAR(sound.director().bus_db(AudioDirector::MUSIC_BUS), -2.66f, 0.01f);
    options()->press("ui_down");  // sfx
    // Eight steps take the effects volume from 8 to 0, where the bus is muted outright and not
    // just turned down.
    for (int i = 0; i < 8; ++i) options()->press("ui_left");
    EXPECT_EQ(UiSettings::sfx_step(), 0);
    EXPECT_TRUE(sound.director().is_bus_muted(AudioDirector::SFX_BUS));
    options()->press("ui_down");  // shake
    options()->press("ui_accept");
    EXPECT_FALSE(UiSettings::shake_enabled());

    // Music at 0: a further left changes nothing and writes nothing.
    options()->select(0);
    // Music stands at 7 after the first press, so seven more bring it to 0.
    for (int i = 0; i < 7; ++i) options()->press("ui_left");
    const std::string written = kit.read_settings();
    // With the file removed, any write would create it again, so its absence proves that the press
    // at 0 stored nothing. The press still returns true: the plate takes the key although the
    // value can't go lower.
    std::filesystem::remove(kit.settings_path());
    EXPECT_TRUE(options()->press("ui_left"));
    EXPECT_FALSE(std::filesystem::exists(kit.settings_path()));
    EXPECT_NE(written.find("music=0"), std::string::npos);
}

TEST_F(PauseMenuTest, OnADesktopVibrationIsALine) {
    // A LINE row carries no id, so it is found by the empty string, and looking for "haptics"
    // gives -1. The options plate can be inspected without opening the menu.
    const int line = options()->find_row("");
    ASSERT_GE(line, 0);
    EXPECT_EQ(options()->row(line).kind, MenuPlate::Kind::LINE);
    EXPECT_EQ(options()->row(line).text, "UI_HAPTICS");
    EXPECT_EQ(options()->find_row("haptics"), -1);
    // Down from shake lands on locale, so the selection passes over the line between them.
    options()->select(options()->find_row("shake"));
    options()->press("ui_down");
    EXPECT_EQ(options()->selected_id(), "locale");
}

TEST_F(PauseMenuTest, AVolumeBarEmptiesTowardTheKeyThatLowersIt) {
    // Cell i of a pip bar starts at x = i * (cell + 1); its colour tells filled from empty.
    const auto filled_cells = [](const MenuPlate::Row& row) {
        const engine::Image& bar = static_cast<engine::TextureRect*>(row.value_item)->texture()->image();
        // The empty colour is written to a one-pixel image and read back, so both sides of the
        // comparison have been through the same conversion to 8 bits.
        engine::Image empty(1, 1);
        empty.set_pixel(0, 0, UiInk::ASH_DEEP);
        std::string cells;
        for (int i = 0; i < row.max_value; ++i)
            cells += bar.get_rgba8(i * (UiIcons::PIP_CELL.x + 1), 0) == empty.get_rgba8(0, 0) ? '.' : '#';
        return cells;
    };
    struct Row {
        const char* name;
        const char* locale;
        std::string after_three_lefts;
    };
    // Three lefts take the value from 8 to 5 in either language; what is mirrored is the side the
    // five filled cells stand on.
    const Row rows[] = {
        {"English fills from the left", "en", "#####..."},
        {"Persian fills from the right: Left still lowers, toward the empty end", "fa", "...#####"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        UiI18n::set_locale(r.locale);
        frame();
        tap(Scancode::ESCAPE);
        tap(Scancode::DOWN);  // settings
        tap(Scancode::RETURN);
        ASSERT_TRUE(menu()->is_showing_options());
        ASSERT_EQ(options()->selected_id(), "music");
        // A reference into the options plate, so it must not be used after the scene is dropped at
        // the end of the pass.
        const MenuPlate::Row& music = options()->row(options()->find_row("music"));
        ASSERT_EQ(music.value, 8);
        EXPECT_EQ(filled_cells(music), "########");
        for (int i = 0; i < 3; ++i) tap(Scancode::LEFT);
        EXPECT_EQ(UiSettings::music_step(), 5);
        EXPECT_EQ(filled_cells(music), r.after_three_lefts);
        // Right raises the value in Persian as well: the keys keep their meaning and do not follow
        // the mirrored bar.
        tap(Scancode::RIGHT);
        EXPECT_EQ(UiSettings::music_step(), 6);
        // Set back before the new menu is built, since the next pass expects to find the bar full.
        UiSettings::set_music_step(8);
        menu()->resume();
        tree().set_current_scene(nullptr);
        tree().change_scene(MISSION);  // a new menu, built with the music back at 8
        frame();
    }
    // The locale is shared by all tests in the process, so English is put back for those that
    // follow.
    UiI18n::set_locale("en");
}

TEST_F(PauseMenuTest, TheSettingsRowsStandInTwoColumns) {
    // The greyed vibration line among them: its label where the others start, its value clear
    // of every label, in both languages.
    for (const char* locale : {"en", "fa"}) {
        SCOPED_TRACE(locale);
        UiI18n::set_locale(locale);
        frame();
        tap(Scancode::ESCAPE);
        tap(Scancode::DOWN);  // settings
        tap(Scancode::RETURN);
        ASSERT_TRUE(menu()->is_showing_options());
        const bool rtl = std::string(locale) == "fa";
        float label_edge = -1.0f;  // where every label starts (its right end in Persian)
        // The ranges start inside out, so the first row replaces both ends. They gather the
        // outermost label and value edges over the whole plate, which also catches a long label in
        // one row reaching the value column of another.
        float labels_from = 1e9f, labels_to = -1e9f, values_from = 1e9f, values_to = -1e9f;
        for (int i = 0; i < options()->row_count(); ++i) {
            const MenuPlate::Row& row = options()->row(i);
            SCOPED_TRACE(row.text);
            // A label's position is relative to its row's box, so the box's own position is added
            // to compare rows with each other.
            const float left = row.box->position().x + row.label->position().x;
            const float right = left + UiText::width(row.label);
            // The first row sets the edge that the others are held to; -1 marks it as not yet set.
            if (label_edge < 0.0f) label_edge = rtl ? right : left;
            EXPECT_FLOAT_EQ(rtl ? right : left, label_edge);
            labels_from = std::min(labels_from, left);
            labels_to = std::max(labels_to, right);
            // A row whose value is hidden still has its label checked, but must not widen the
            // value column.
            if (!row.value_item->is_visible()) continue;
            const float value_left = row.box->position().x + row.value_item->position().x;
            // A slider's value is a picture, measured by its size; other values are labels,
            // measured by the text drawn, since the control may be wider than its text.
            const float value_w = row.kind == MenuPlate::Kind::SLIDER
                ? row.value_item->size().x
                : UiText::width(static_cast<engine::Label*>(row.value_item));
            values_from = std::min(values_from, value_left);
            values_to = std::max(values_to, value_left + value_w);
            EXPECT_GE(value_left, row.box->position().x);
            EXPECT_LE(value_left + value_w, row.box->position().x + row.box->size().x);
        }
        if (rtl)
            EXPECT_LE(values_to, labels_from) << "every value left of every label";
        else
            EXPECT_GE(values_from, labels_to) << "every value right of every label";
        // Closes the menu from the options plate, so that Escape in the next pass opens it; on an
        // open options plate Escape would only step back.
        menu()->resume();
    }
    UiI18n::set_locale("en");
}

TEST_F(PauseMenuTest, TheLanguageRowSwitchesAndMirrors) {
    menu()->open();
    menu()->main_plate()->select(1);
    menu()->main_plate()->press("ui_accept");
    options()->select(options()->find_row("locale"));
    options()->press("ui_accept");
    frame();
    // The row and its label are kept and read again after the second switch, so this test relies
    // on the plate updating its rows in place and not building new ones.
    const MenuPlate::Row& row = options()->row(options()->find_row("locale"));
    auto* value = static_cast<engine::Label*>(row.value_item);
    EXPECT_EQ(UiI18n::locale(), "fa");
    EXPECT_EQ(value->text(), PauseMenu::LOCALE_FA);
    EXPECT_EQ(options()->caret()->text(), "<");
    // The main plate is hidden behind the options at this point, yet it has to be mirrored too, or
    // going back would show the old direction.
    EXPECT_EQ(menu()->main_plate()->caret()->text(), "<");
    EXPECT_EQ(value->position().x, 5.0f);
    EXPECT_NE(kit.read_settings().find("locale=\"fa\""), std::string::npos);

    options()->press("ui_accept");
    frame();
    EXPECT_EQ(UiI18n::locale(), "en");
    EXPECT_EQ(value->text(), PauseMenu::LOCALE_EN);
    EXPECT_EQ(options()->caret()->text(), ">");
    // In English the label stands right of the caret, at least 2 px beyond the caret's drawn
    // width; this is checked after switching back, when leftovers of the mirrored layout would
    // show.
    EXPECT_GE(row.box->position().x + row.label->position().x,
              options()->caret()->position().x + UiText::width(options()->caret()) + 2.0f)
        << "the label starts clear of the caret";
}

namespace {

// Starts the menu with a QA argument inside a debug-build scope.
class PauseMenuQaTest : public PauseMenuTest {
protected:
    // The base class, and with it the kit holding the argument, is built before _debug. SetUp()
    // runs after both, so the mission and its menu are created with the scope already in force.
    PauseMenuQaTest() : PauseMenuTest({"--qa-screen=settings"}), _debug(true) {}
    engine::DebugBuildScope _debug;
};

}  // namespace

TEST_F(PauseMenuQaTest, TheSettingsScreenOpensAfterTwoSecondsAndWritesNothing) {
    // Escape during the countdown is not read.
    tap(Scancode::ESCAPE);
    EXPECT_FALSE(menu()->is_open());
    // Two seconds are 120 frames. SetUp() ran 1, the tap 2 and this loop 115, which makes 118, so
    // the menu must still be closed; the five below reach 123 and pass the mark.
    for (int i = 0; i < 115; ++i) frame();
    EXPECT_FALSE(menu()->is_open());
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_TRUE(menu()->is_showing_options());
    EXPECT_TRUE(tree().is_paused());
    // The screen shows a volume of 5 and shake switched off, while is_first_boot() still holds;
    // that is how the test tells that these values were not stored as the player's settings.
    EXPECT_EQ(UiSettings::music_step(), 5);
    EXPECT_FALSE(UiSettings::shake_enabled());
    EXPECT_EQ(options()->selected_id(), "shake");
    EXPECT_TRUE(UiSettings::is_first_boot());
}
