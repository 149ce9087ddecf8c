// The tally plate fits the visible screen at every window size and in both languages: with the
// game's own fonts and texts, none of its rows, values, payout lines, seal or toasts leaves
// the screen or overlaps another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/viewport.hpp"
#include "engine/text/label.hpp"
#include "engine/ui/panel.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/ui/lib/menu_plate.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/results/results_menu.hpp"
#include "support/screen_rects.hpp"
#include "ui/lib/ui_kit_fixture.hpp"

using test_support::NamedRect;

namespace {

// No file needs to exist at this path: SetUp() registers mission_scene() under it and win()
// changes to it.
constexpr const char* MISSION = "src/levels/tally_fit_test";

// Builds a bare mission with the menu as a direct child. win() later looks the menu up by the node
// name "ResultsMenu", which is not set here, so the name has to come from the class itself.
std::unique_ptr<engine::Node> mission_scene(const std::string&) {
    auto mission = std::make_unique<engine::Node2D>("Mission");
    auto* labels = mission->make_child<engine::CanvasLayer>("Labels");
    labels->make_child<engine::Label>("ColumnLabel")->set_text("COLUMN 1/8");
    mission->add_child(std::make_unique<ResultsMenu>());
    return mission;
}

class TallyFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data folder is process-wide, so the old one is kept here and put back in TearDown()
        // for the tests that follow.
        _data_dir = engine::Paths::data_dir();
        engine::Paths::set_data_dir(engine::build_paths::source_dir());  // the game's fonts and texts
        ResultsMenu::reset_run_clock();
        engine::SceneRegistry::clear();
        engine::SceneRegistry::register_scene(MISSION, mission_scene);
    }
    void TearDown() override {
        // The tree goes first, so its nodes are destroyed while the registry, the data folder and
        // the services still stand as they did during the test.
        tree.reset();
        engine::SceneRegistry::clear();
        ResultsMenu::reset_run_clock();
        engine::Paths::set_data_dir(_data_dir);
    }

    // A won mission at the window size, `fallen` heroes down, the payout and two feats held.
    ResultsMenu* win(engine::Vector2i window, const char* locale, int fallen) {
        // The assignment destroys the previous tree, so a menu pointer from an earlier win() is
        // dead from here on.
        tree = std::make_unique<engine::SceneTree>();
        tree->ext<engine::Viewport>().set_window_size(window);
        ResultsMenu::reset_run_clock();
        // The settlement is held in static state, so it can be set before the scene change creates
        // the menu.
        ResultsMenu::hold_settlement_for_tests({1067, 3, true, {"P1", "P2"}});
        tree->change_scene(MISSION);
        tree->step(FRAME);
        // The language changes once the menu has run a frame; the second step lets it take the new
        // texts before the win.
        UiI18n::set_locale(locale);
        tree->step(FRAME);
        for (int i = 1; i <= fallen; ++i) {
            // i = 1 promotes COLUMN[1], i = 2 COLUMN[2] and so on; the modulo keeps the index
            // inside the array if `fallen` reaches COLUMN_SIZE.
            const GameState::Member& next = GameState::COLUMN[static_cast<size_t>(i % GameState::COLUMN_SIZE)];
            bus->promoted.emit(GameState::name_key(next), std::string(next.passive), GameState::passive_key(next));
        }
        // The figures go out before mission_won, so they are known when the win is announced.
        // "deaths" agrees with the number of promotions above.
        bus->mission_stats.emit({{"score", 74260},
                                 {"kills", 186},
                                 {"best_combo", 51},
                                 {"captives", 6},
                                 {"hollowed_freed", 12},
                                 {"ledgers_restored", 3},
                                 {"time", 3260.0},
                                 {"deaths", fallen}});
        bus->mission_won.emit();
        // Gives null if the node is missing or of another type, which the test asserts against
        // before using it.
        return dynamic_cast<ResultsMenu*>(tree->current_scene()->find_child("ResultsMenu", true));
    }
    void seconds(double s) {
        // The quotient is cut to a whole number of frames: 2.5 seconds is about 150 steps.
        for (int i = 0; i < static_cast<int>(s / FRAME); ++i) tree->step(FRAME);
    }

    static constexpr double FRAME = 1.0 / 60.0;
    ui_kit_test::Kit kit;
    ScopedService<Events> bus;
    ScopedService<GameState> state;
    // Declared after the kit and the services, so it is also destroyed before them.
    std::unique_ptr<engine::SceneTree> tree;
    std::string _data_dir;
};

// Every text and picture of the plate, and the plate itself, on the canvas.
std::vector<NamedRect> parts_of(ResultsMenu& results) {
    // The panel's own rectangle is left out: it lies under the other parts and would be reported
    // as overlapping them. The test adds it to the on-screen list alone.
    std::vector<NamedRect> parts;
    MenuPlate* plate = results.plate();
    if (engine::Label* heading = plate->heading()) parts.push_back({"heading", test_support::canvas_rect(heading)});
    for (int i = 0; i < plate->row_count(); ++i) {
        const MenuPlate::Row& row = plate->row(i);
        parts.push_back({"row " + row.text, test_support::canvas_rect(row.label)});
        // A hidden value draws nothing, so its rectangle must not count as an overlap.
        if (row.value_item->is_visible())
            parts.push_back({"value of " + row.text, test_support::canvas_rect(row.value_item)});
    }
    for (engine::Label* line : results.payout_lines())
        parts.push_back(
            {"payout " + line->text(), test_support::canvas_rect(static_cast<engine::Control*>(line->parent()))});
    engine::Sprite2D* seal = results.rank_seal();
    // The sprite's origin is taken as its centre, and the square ignores scale. Were SEAL_SIZE 40
    // and the centre (100, 50), the square would start at (80, 30) and measure 40 by 40.
    const engine::Vector2 centre = seal->global_transform().xform(engine::Vector2{});
    const float half = ResultsMenu::SEAL_SIZE / 2.0f;
    parts.push_back({"seal", {centre - engine::Vector2{half, half}, {2 * half, 2 * half}}});
    return parts;
}

TEST_F(TallyFitTest, EveryPartStaysOnScreenAndClearOfTheOthers) {
    // Text sizes depend on the real fonts, so without them the measurements would mean nothing.
    if (!UiI18n::font()) GTEST_SKIP() << "fonts missing: run tools/setup/deps.sh";
    struct Window {
        engine::Vector2i pixels;
        const char* shape;
    };
    // The scales in the names count from a canvas 480 wide: 1920 / 4 = 480, and 1280 / 2.67 is
    // about 480.
    const Window windows[] = {
        {{960, 540}, "16:9"},  {{1920, 1080}, "16:9 at 4x"}, {{1280, 720}, "16:9 at 2.67x"},
        {{1200, 400}, "wide"}, {{600, 700}, "tall"},         {{800, 600}, "4:3"},
    };
    for (const Window& w : windows)
        for (const char* locale : {"en", "fa"})
            for (int fallen : {0, 7}) {
                SCOPED_TRACE(std::string(w.shape) + " " + locale + " fallen " + std::to_string(fallen));
                ResultsMenu* results = win(w.pixels, locale, fallen);
                ASSERT_NE(results, nullptr);
                ASSERT_NE(results->plate(), nullptr);
                seconds(2.5);  // the payout has counted up and the seal has settled
                const engine::Vector2 visible = tree->ext<engine::Viewport>().visible_size();
                const std::vector<NamedRect> parts = parts_of(*results);
                NamedRect plate{"plate", test_support::canvas_rect(results->plate()->panel())};
                std::vector<NamedRect> on_screen = parts;
                on_screen.push_back(plate);
                for (engine::Control* toast : results->toasts())
                    on_screen.push_back({"toast", test_support::canvas_rect(toast)});
                for (const std::string& line : test_support::outside(on_screen, visible))
                    ADD_FAILURE() << line << " leaves the screen";
                // Only the parts are compared with each other; toasts are held against the plate's
                // panel below.
                for (const std::string& line : test_support::overlapping(parts)) ADD_FAILURE() << line;
                for (engine::Control* toast : results->toasts())
                    EXPECT_FALSE(test_support::canvas_rect(toast).intersects(plate.rect)) << "a toast covers the plate";
                // parts_of() measured the seal unscaled, which holds only once its scale is back
                // at exactly 1.
                EXPECT_EQ(results->rank_seal()->scale().x, 1.0f);
            }
}

}  // namespace
