/*
 * Puts menu plates on a canvas layer of a real scene tree and checks their selection, row values,
 * signals and layout. Keys go straight to the plate's handle_input, while clicks and hovering go
 * through the input injector and so depend on where the rows really lie. Rows are added before
 * build, and the signals are connected after it and recorded in one log that each test reads back.
 * Most layout figures are canvas pixels, with the row contents measured from their row box.
 */
#include "src/ui/lib/menu_plate.hpp"

#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/viewport.hpp"
#include "engine/text/label.hpp"
#include "engine/ui/panel.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "ui_kit_fixture.hpp"

using engine::Scancode;

namespace {

// What the plate has signalled, in order. Nothing clears it during a test, so the expected counts
// are running totals.
struct Heard {
    std::vector<std::string> chosen;
    std::vector<std::pair<std::string, int>> changed;
};

class MenuPlateTest : public testing::Test {
protected:
    void SetUp() override {
        UiI18n::boot();
        layer = tree.root()->make_child<engine::CanvasLayer>();
        input();  // the interface actions exist from here
    }

    engine::Input& input() { return engine::Input::of(tree); }

    // Makes a plate, lets `rows` add its rows, builds it and records its events.
    MenuPlate* make(const std::function<void(MenuPlate&)>& rows) {
        // The layer owns the plate; the raw pointer handed back is good only as long as the tree
        // keeps it.
        auto* plate = layer->add_child(std::make_unique<MenuPlate>());
        rows(*plate);
        plate->build();
        // Connected after build, so anything signalled while building would not be recorded.
        plate->chosen.connect([this](const std::string& id) { heard.chosen.push_back(id); });
        plate->changed.connect([this](const std::string& id, int v) { heard.changed.emplace_back(id, v); });
        return plate;
    }

    // Sends a key press, with no release, directly to the plate and returns whether the plate took
    // it. Passing `echo` makes it the repeat of a held key.
    static bool key(MenuPlate* plate, Scancode code, bool echo = false) {
        engine::InputEventKey event(code, engine::InputInjector::us_layout_keycode(code), true, echo);
        return plate->handle_input(event);
    }

    // A left click at the point of a row box that lies `fraction` of the way across it.
    bool click(MenuPlate* plate, int row, float fraction) {
        const engine::Control* box = plate->row(row).box;
        // For a box 140 px wide, a fraction of 0.1 gives x = 14 at half the height; the box's
        // transform then takes that point to the canvas, and canvas_point turns it into what the
        // injector expects.
        const engine::Vector2 at = box->global_transform().xform({box->size().x * fraction, box->size().y / 2.0f});
        engine::InputInjector inject(tree);
        const bool used = inject.mouse_button(engine::MouseButton::LEFT, true, inject.canvas_point(at));
        // The release keeps the button from staying down into the next click. Only the press
        // decides the result.
        inject.mouse_button(engine::MouseButton::LEFT, false, inject.canvas_point(at));
        return used;
    }

    ui_kit_test::Kit kit;
    engine::SceneTree tree;
    engine::CanvasLayer* layer = nullptr;
    Heard heard;
};

void options_rows(MenuPlate& p) {
    p.set_heading("UI_SETTINGS");
    p.settings().label_zoom = 1.0f;
    // Starts at its maximum, 8 of 8, so a first step to the right can change nothing.
    p.add_slider("music", "UI_MUSIC", 8, 8);
    p.add_line("UI_HAPTICS", "UI_MOBILE_ONLY", UiInk::ASH_LIGHT, 1.0f, true);
    p.add_toggle("shake", "UI_SCREEN_SHAKE", true);
    p.add_action("back", "UI_BACK");
}

}  // namespace

TEST_F(MenuPlateTest, KeysStepAdjustAndActivate) {
    MenuPlate* plate = make(options_rows);
    ASSERT_EQ(plate->selected_id(), "music");  // the first selectable row
    struct Step {
        Scancode key;
        std::string selected;
        size_t changes;
    };
    // Each step starts from where the one before left the plate, so the order matters. `changes`
    // is the total so far: music to 7, shake to 0 and shake back to 1 make three, and the moves
    // after that add none.
    const Step steps[] = {
        {Scancode::RIGHT, "music", 0},                                 // at its maximum: no event
        {Scancode::LEFT, "music", 1},   {Scancode::DOWN, "shake", 1},  // past the line
        {Scancode::LEFT, "shake", 2},                                  // left flips a toggle too
        {Scancode::RETURN, "shake", 3}, {Scancode::DOWN, "back", 3},   {Scancode::DOWN, "music", 3},  // wraps
        {Scancode::UP, "back", 3},      {Scancode::RETURN, "back", 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.key));
        // A key is taken even when it changes nothing, as with right on the full slider.
        EXPECT_TRUE(key(plate, s.key));
        EXPECT_EQ(plate->selected_id(), s.selected);
        EXPECT_EQ(heard.changed.size(), s.changes);
    }
    const std::vector<std::pair<std::string, int>> changes = {{"music", 7}, {"shake", 0}, {"shake", 1}};
    EXPECT_EQ(heard.changed, changes);
    EXPECT_EQ(heard.chosen, std::vector<std::string>{"back"});
    EXPECT_FALSE(key(plate, Scancode::A));                    // not an interface action
    EXPECT_FALSE(key(plate, Scancode::DOWN, /*echo=*/true));  // a held key's repeat
    EXPECT_EQ(plate->selected_id(), "back");
}

TEST_F(MenuPlateTest, ASliderStopsAtZeroQuietly) {
    MenuPlate* plate = make([](MenuPlate& p) { p.add_slider("sfx", "UI_SOUND", 1, 8); });
    EXPECT_TRUE(key(plate, Scancode::LEFT));
    // The first press went from 1 to 0 and signalled; this one finds 0, is still taken, and adds
    // no event.
    EXPECT_TRUE(key(plate, Scancode::LEFT));
    EXPECT_EQ(plate->row(0).value, 0);
    EXPECT_EQ(heard.changed.size(), 1u);
}

TEST_F(MenuPlateTest, LinesOnlyHaveNoSelectionAndTakeNothing) {
    MenuPlate* plate = make([](MenuPlate& p) {
        p.add_line("UI_SCORE", "450");
        p.add_line("UI_TIME", "1:05");
    });
    EXPECT_EQ(plate->selected(), -1);
    EXPECT_FALSE(plate->caret()->is_visible());
    for (Scancode k : {Scancode::UP, Scancode::DOWN, Scancode::LEFT, Scancode::RETURN}) EXPECT_FALSE(key(plate, k));
    EXPECT_FALSE(click(plate, 0, 0.5f));
    // Selecting a line by its index is refused too, so the selection stays at -1.
    plate->select(1);
    EXPECT_EQ(plate->selected(), -1);
}

TEST_F(MenuPlateTest, OneSelectableRowAmongLinesStaysSelected) {
    MenuPlate* plate = make([](MenuPlate& p) {
        p.add_line("UI_SCORE", "1");
        p.add_action("ok", "UI_BACK");
        p.add_line("UI_TIME", "2");
    });
    // Going up from row 1 passes the line at 0, wraps past the line at 2 and lands on row 1 again;
    // the key still counts as taken.
    EXPECT_TRUE(key(plate, Scancode::UP));
    EXPECT_EQ(plate->selected_id(), "ok");
    EXPECT_TRUE(key(plate, Scancode::DOWN));
    EXPECT_EQ(plate->selected_id(), "ok");
}

TEST_F(MenuPlateTest, PointerThirdsAndHover) {
    MenuPlate* plate = make(options_rows);
    struct Press {
        const char* name;
        int row;
        float at;
        // The values both rows hold after the press. The presses build on each other: the right
        // third can raise music to 8 only because the first press lowered it to 7.
        int music, shake;
        size_t chosen;
    };
    const Press presses[] = {
        {"music: left third lowers", 0, 0.1f, 7, 1, 0},
        {"music: middle third only selects", 0, 0.5f, 7, 1, 0},
        {"music: right third raises", 0, 0.9f, 8, 1, 0},
        {"shake flips wherever pressed", 2, 0.5f, 8, 0, 0},
        {"shake flips on the left third too", 2, 0.1f, 8, 1, 0},
        {"an action anywhere", 3, 0.05f, 8, 1, 1},
        {"a line takes nothing", 1, 0.5f, 8, 1, 1},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        click(plate, p.row, p.at);
        EXPECT_EQ(plate->row(0).value, p.music);
        EXPECT_EQ(plate->row(2).value, p.shake);
        EXPECT_EQ(heard.chosen.size(), p.chosen);
    }
    // The pointer moving onto a row selects it.
    const engine::Control* box = plate->row(2).box;
    engine::InputInjector inject(tree);
    inject.mouse_motion(inject.canvas_point(box->global_transform().xform(box->size() / 2.0f)));
    EXPECT_EQ(plate->selected_id(), "shake");
}

TEST_F(MenuPlateTest, LayoutCentresAndWidens) {
    MenuPlate* plate = make([](MenuPlate& p) { p.add_action("back", "UI_BACK"); });
    EXPECT_EQ(plate->plate_width(), 148);
    // The canvas is 480 px wide here: 240 - 148 / 2 = 166.
    EXPECT_EQ(plate->panel()->position().x, 166.0f);
    // Kept from before the value grows and the window widens, so the last check on y also shows
    // that neither moves the plate up or down.
    const int height = plate->plate_height();
    EXPECT_EQ(plate->panel()->position().y, static_cast<float>(135 - height / 2));
    // A longer value widens it at once; it stays centred at its new width.
    plate->set_value_text("back", "A VERY LONG VALUE THAT WILL NOT FIT THE PLATE");
    EXPECT_GT(plate->plate_width(), 148);
    EXPECT_EQ(plate->panel()->position().x, std::round(240.0f - plate->plate_width() / 2.0f));
    // A wider window: centred again, same height place.
    tree.ext<engine::Viewport>().set_window_size({1200, 540});
    // The centre moves from 240 to 300 while y still centres on 135: the 1200 x 540 window shows a
    // canvas of 600 x 270.
    EXPECT_EQ(plate->panel()->position().x, std::round(300.0f - plate->plate_width() / 2.0f));
    EXPECT_EQ(plate->panel()->position().y, static_cast<float>(135 - height / 2));
    // Every row box is the plate's width less 8.
    EXPECT_EQ(plate->row(0).box->size().x, static_cast<float>(plate->plate_width() - 8));
}

TEST_F(MenuPlateTest, AWideHeadingWidensThePlate) {
    MenuPlate* plate = make([](MenuPlate& p) {
        p.set_heading("A HEADING FAR WIDER THAN ANY PLATE");
        p.add_action("ok", "UI_BACK");
    });
    if (!UiI18n::font()) GTEST_SKIP() << "fonts missing: run tools/setup/deps.sh";
    // The heading gets 40 px beyond its own width, cut to whole pixels: a heading of 250.6 px
    // would give a plate of 290.
    EXPECT_EQ(plate->plate_width(), static_cast<int>(UiText::width(plate->heading()) + 40.0f));
}

TEST_F(MenuPlateTest, PersianMirrorsLabelsValuesAndCaret) {
    MenuPlate* plate = make(options_rows);
    // This reference is used across both locale changes, so the test relies on the plate keeping
    // its row objects when it lays itself out again.
    const MenuPlate::Row& music = plate->row(0);
    // A selectable row's label starts clear of the caret beside it (box and caret: plate px).
    auto label_left = [&] { return music.box->position().x + music.label->position().x; };
    // Both edges are worked out anew on each call, so the same lambdas serve before and after the
    // mirroring.
    auto caret_right = [&] { return plate->caret()->position().x + UiText::width(plate->caret()); };
    EXPECT_GE(label_left(), caret_right() + 2.0f);
    EXPECT_EQ(plate->caret()->text(), ">");
    EXPECT_EQ(plate->caret()->position().x, 6.0f);

    UiI18n::set_locale("fa");
    tree.step(1.0 / 60.0);  // the plate lays itself out again at the end of the frame
    EXPECT_EQ(plate->caret()->text(), "<");
    const float inner = static_cast<float>(plate->plate_width() - 8);  // Persian texts may be wider
    EXPECT_LE(music.label->position().x + UiText::width(music.label), inner - 10.0f);
    // Mirrored, the label ends at least 2 px left of the caret, where in English it starts at
    // least 2 px right of it.
    EXPECT_LE(label_left() + UiText::width(music.label), plate->caret()->position().x - 2.0f);
    EXPECT_EQ(music.value_item->position().x, 5.0f);
    // The caret's right edge stays 11 px inside the plate, so on a plate of 148 px it would end at
    // 137.
    EXPECT_EQ(plate->caret()->position().x, plate->plate_width() - 11.0f - UiText::width(plate->caret()));
    // The thirds are not mirrored: the left one still lowers.
    click(plate, 0, 0.1f);
    EXPECT_EQ(music.value, 7);

    UiI18n::set_locale("en");
    tree.step(1.0 / 60.0);
    // Switching back must undo the mirroring completely, with no Persian position left over.
    EXPECT_GE(label_left(), caret_right() + 2.0f);
    EXPECT_EQ(plate->caret()->text(), ">");
}

TEST_F(MenuPlateTest, PinOverlayCentresOnTheAnchor) {
    auto* badge = layer->make_child<engine::Control>();
    badge->set_size({10.0f, 6.0f});
    auto* plate = layer->add_child(std::make_unique<MenuPlate>());
    plate->pin_overlay(badge, {1.0f, 1.0f}, {});  // before build: nothing
    EXPECT_EQ(badge->position(), engine::Vector2());
    plate->add_action("ok", "UI_BACK");
    plate->build();
    plate->pin_overlay(badge, {1.0f, 1.0f}, {});
    const engine::Vector2 corner = plate->panel()->position() + plate->panel()->size();
    // Anchor {1, 1} is the panel's bottom right corner. The badge is 10 x 6, so centring it there
    // puts its top left 5 px left of the corner and 3 px above it.
    EXPECT_EQ(badge->position(), engine::Vector2(corner.x - 5.0f, corner.y - 3.0f));
}
