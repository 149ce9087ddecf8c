/*
 * Tests the results screen without a real mission: first its pure rules for grades, clock text and
 * word flow, then its plates as signals on the event bus bring them up. The fixture builds a tiny
 * mission scene, a two-node campaign and a fresh tree; a test plays a run by emitting events and
 * stepping the tree at 60 frames a second. The figures of a run are static in ResultsMenu, so they
 * outlive a scene reload and have to be reset between tests and between the rounds of a loop. A
 * defeat takes two stages, a snapshot when the column reaches zero and the plate after the reload,
 * while a win shows its plate at once.
 */
#include "src/ui/results/results_menu.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/panel.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/ui/lib/menu_plate.hpp"
#include "src/ui/lib/pixel_font.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "ui/lib/ui_kit_fixture.hpp"

using engine::JsonValue;
using test_support::graph_node;
using test_support::graph_of;
using Ids = ResultsMenu::Ids;

namespace {

constexpr const char* MISSION = "src/levels/results_menu_test";
constexpr const char* TITLE = ResultsMenu::TITLE_SCENE;
// One step of the tree in seconds; waits are counted in whole steps of this length.
constexpr double FRAME = 1.0 / 60.0;

// A stand-in for a scene the tally or the defeat plate leads to.
std::unique_ptr<engine::Node> empty_scene(const std::string&) { return std::make_unique<engine::Node2D>("Elsewhere"); }

// A mission scene as the mission root makes it, reduced to what the results screen reads: the
// column label and the screen itself; a campaign of two nodes to settle against.
std::unique_ptr<engine::Node> mission_scene(const std::string&) {
    // The names matter, since the tests find the label and the screen by name. With no column in a
    // win's stats, the label's "5/8" stands for five heroes left.
    auto mission = std::make_unique<engine::Node2D>("Mission");
    auto* labels = mission->make_child<engine::CanvasLayer>("Labels");
    labels->make_child<engine::Label>("ColumnLabel")->set_text("COLUMN 5/8");
    mission->add_child(std::make_unique<ResultsMenu>());
    return mission;
}

class ResultsMenuTest : public CampaignFixture {
protected:
    // Runs before each test, after the members below are built, so the game state service is
    // already in its slot. The graph goes in before a mission opens, so that a win has n1 to
    // settle.
    void SetUp() override {
        CampaignFixture::SetUp();
        put_packaged_graph(graph_of({graph_node("n1", {"n2"}), graph_node("n2")}));
        // The figures are static and would otherwise carry over from the test that ran before.
        ResultsMenu::reset_run_clock();
        // The scene registry is shared by the whole program, so it is emptied here and again in
        // TearDown; a test registers the further scenes it travels to.
        engine::SceneRegistry::clear();
        engine::SceneRegistry::register_scene(MISSION, mission_scene);
        // Keeps the id of each node cleared, in order. The length of this list is how the tests
        // count settlements: one win settled twice would leave two entries.
        Events::instance()->node_cleared.connect([this](std::string id, bool) { cleared.push_back(id); });
        tree = std::make_unique<engine::SceneTree>();
        // The input map belongs to the tree, so the actions are registered anew for each one;
        // without them the injected keys would choose nothing.
        GameInput::register_actions(engine::Input::of(*tree).map());
    }
    void TearDown() override {
        tree.reset();  // the scene's listeners go before the bus does
        engine::SceneRegistry::clear();
        ResultsMenu::reset_run_clock();
        CampaignFixture::TearDown();
    }

    // The frame after the change puts the new scene in place before the menu is looked up. In a
    // loop this also replaces the scene of the round before.
    void open_mission() {
        tree->change_scene(MISSION);
        frame();
        ASSERT_NE(menu(), nullptr);
    }
    // Searches the current scene at every call instead of keeping a pointer, because a reload
    // destroys the old screen. It gives null when there is no scene or no such node.
    ResultsMenu* menu() const {
        engine::Node* scene = tree->current_scene();
        return scene ? dynamic_cast<ResultsMenu*>(scene->find_child("ResultsMenu", true)) : nullptr;
    }
    engine::Label* column_label() const {
        return dynamic_cast<engine::Label*>(tree->current_scene()->find_child("ColumnLabel", true));
    }
    void frame() { tree->step(FRAME); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Rounds to the nearest whole frame, so that 0.3 s is 18 frames even if the division comes out
    // a hair under 18.
    void seconds(double s) { frames(static_cast<int>(std::lround(s / FRAME))); }
    Events& bus() { return *Events::instance(); }
    GameState& state() { return *game_state; }
    // The stats go out first because mission_won builds the tally during the emit itself, with no
    // frame in between.
    void win(const JsonValue& tally) {
        bus().mission_stats.emit(tally);
        bus().mission_won.emit();
    }
    // The mission root's answer to the last death: column_changed with 0, then the reload.
    void spend_column() {
        // The zero has to come first: it makes the old screen take the snapshot that the defeat
        // plate shows, before the run is reset and that screen is destroyed by the reload.
        bus().column_changed.emit(0);
        state().reset_run();
        tree->reload_current_scene();
        frame();
        ASSERT_NE(menu(), nullptr);
    }
    // The value shown beside a plate's line, by its label key.
    static std::string value_of(const MenuPlate& plate, const std::string& key) {
        // Gives the value of the first row whose text is the key. A missing row yields a marker
        // that names the key, so it can't be mistaken for a row that is there with an empty value.
        for (int i = 0; i < plate.row_count(); ++i)
            if (plate.row(i).text == key) return plate.row(i).value_text;
        return "<no row " + key + ">";
    }
    // Keeps the plate's order from top to bottom, so a comparison also catches a row in the wrong
    // place.
    static std::vector<std::string> row_texts(const MenuPlate& plate) {
        std::vector<std::string> out;
        for (int i = 0; i < plate.row_count(); ++i) out.push_back(plate.row(i).text);
        return out;
    }

    // Members are destroyed from the last to the first, but TearDown has already dropped the tree
    // by then, while the game state and the bus still stood.
    ui_kit_test::Kit kit;
    ScopedService<GameState> game_state;
    std::unique_ptr<engine::SceneTree> tree;
    std::vector<std::string> cleared;
};

}  // namespace

// The points are the score, 1500 for each hero left, 40 for each whole second under 120, and 250
// for each link of the best chain. The grade then depends on the points alone.
TEST(ResultsMenuRules, GradesByRankPoints) {
    struct Row {
        const char* name;
        int score, heroes;
        double seconds;
        int combo;
        int points;
        const char* grade;
    };
    // In the first row 120 - 100.4 leaves 19.6 s, which counts as 19, so the sum is 12000 + 4500 +
    // 760 + 2500 = 19760, 240 short of an S. The instant clear earns 120 x 40 = 4800 from time
    // alone.
    const Row rows[] = {
        {"a strong run just short of S", 12000, 3, 100.4, 10, 12000 + 4500 + 19 * 40 + 2500, "A"},
        {"exactly the S threshold", 20000, 0, 120.0, 0, 20000, "S"},
        {"one point short of B", 10999, 0, 120.0, 0, 10999, "C"},
        {"exactly B", 11000, 0, 125.0, 0, 11000, "B"},
        {"far past par adds nothing and takes nothing", 11000, 0, 600.0, 0, 11000, "B"},
        {"half a second under par is no whole second", 15000, 0, 119.5, 0, 15000, "A"},
        {"an instant clear", 0, 0, 0.0, 0, 4800, "C"},
    };
    // Points and grade are checked apart, so a failure tells whether the sum or the threshold
    // moved.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int points = ResultsMenu::rank_points(r.score, r.heroes, r.seconds, r.combo);
        EXPECT_EQ(points, r.points);
        EXPECT_EQ(ResultsMenu::grade_of(points), r.grade);
    }
    EXPECT_STREQ(ResultsMenu::rank_title("S"), "UI_RANK_S");
    // A grade that is not known gets the title of the lowest one.
    EXPECT_STREQ(ResultsMenu::rank_title("?"), "UI_RANK_C");
}

TEST(ResultsMenuRules, ClockTextAndHeroesLeft) {
    struct Clock {
        double seconds;
        const char* text;
    };
    // Seconds are cut off, not rounded: 125.7 is 2 minutes and 5 seconds, and 59.99 stays 0:59.
    // Minutes run on past an hour, and a time below zero shows as 0:00.
    for (const Clock& c : {Clock{125.7, "2:05"}, Clock{3600.0, "60:00"}, Clock{59.99, "0:59"}, Clock{-3.0, "0:00"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ResultsMenu::clock_text(c.seconds), c.text);
    }
    struct Heroes {
        const char* name;
        JsonValue stats;
        const char* label;
        int left;
    };
    // A numeric column in the stats is taken first. Otherwise the number between the label's space
    // and its slash counts, so "COLUMN 2/8" gives 2 when the column is the text "many". With
    // neither there are 0 heroes left.
    const Heroes rows[] = {
        {"the tally's column wins", {{"column", 3}}, "COLUMN 5/8", 3},
        {"the label's first number", JsonValue::object(), "COLUMN 5/8", 5},
        {"a label without a space", JsonValue::object(), "COLUMN", 0},
        {"no number before the slash", JsonValue::object(), "COLUMN x/8", 0},
        {"a column that is not a number", {{"column", "many"}}, "COLUMN 2/8", 2},
    };
    for (const Heroes& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ResultsMenu::heroes_left(r.stats, r.label), r.left);
    }
}

TEST(ResultsMenuRules, FallenNamesTakeFirstWordsAndFlowIntoLines) {
    engine::TranslationServer translations;
    // The installed server is a local object, so it has to be taken out again before the test
    // ends, or the global pointer would outlive it.
    engine::TranslationServer::install(&translations);
    // Keys without text show as themselves: the first word of each is the hero's name.
    EXPECT_EQ(ResultsMenu::fallen_names({"GORDAFARID THE FIRST", "BAGABIGNA", "ARDA"}),
              (Ids{"GORDAFARID", "BAGABIGNA", "ARDA"}));
    EXPECT_TRUE(ResultsMenu::fallen_names({}).empty());
    engine::TranslationServer::install(nullptr);

    using Placed = ResultsMenu::Placed;
    struct Case {
        const char* name;
        std::vector<float> widths;
        float width;
        std::vector<std::pair<int, float>> expected;  // line and x of each word
    };
    // With a gap of 9, widths 20, 30 and 10 start at 0, 20 + 9 = 29 and 29 + 30 + 9 = 68. The end
    // of the line is inclusive: 45 + 9 + 46 is exactly 100 and still fits. A word too wide for a
    // line is placed at x 0 and not split.
    const Case cases[] = {
        {"all on one line", {20, 30, 10}, 100, {{0, 0}, {0, 29}, {0, 68}}},
        {"a word that would pass the end starts the next line", {40, 40, 40}, 100, {{0, 0}, {0, 49}, {1, 0}}},
        {"exactly filling a line", {45, 46}, 100, {{0, 0}, {0, 54}}},
        {"a word wider than a line has one to itself", {150, 20, 150}, 100, {{0, 0}, {1, 0}, {2, 0}}},
        {"nothing", {}, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Placed> placed = ResultsMenu::flow(c.widths, c.width, 9.0f);
        // Stops here on a different count, since the loop indexes both lists by the same i.
        ASSERT_EQ(placed.size(), c.expected.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].line, c.expected[i].first) << i;
            EXPECT_FLOAT_EQ(placed[i].x, c.expected[i].second) << i;
        }
    }
}

// Separates what lasts for the run from what lasts for one attempt. Time, score, best chain and
// captives go on through a reload; freed civilians and fallen heroes start over.
TEST_F(ResultsMenuTest, TheRunClockSurvivesReloadsAndStopsWhilePaused) {
    open_mission();
    EXPECT_EQ(ResultsMenu::standing_hero(), "GAMEPLAY_COLUMN_GORDAFARID_NAME");
    EXPECT_FALSE(menu()->screen()->is_visible()) << "invisible until a plate is shown";
    seconds(1.0);
    bus().score_changed.emit(900);
    // The second, lower chain must not replace the first: the run keeps its maximum, 7.
    bus().combo_changed.emit(7, 3);
    bus().combo_changed.emit(2, 1);
    bus().captive_freed.emit({});
    bus().civilian_freed.emit("poet", {});
    // A promotion moves the hero in front to the fallen and puts the named one in his place. The
    // reload below forgets this one and starts again from the first hero.
    bus().promoted.emit("GAMEPLAY_COLUMN_BAGABIGNA_NAME", "pots", "x");

    tree->reload_current_scene();
    frame();
    seconds(1.0);
    // These five seconds must add nothing, so the clock reads 1 + 1 = 2 s at the end and not 7.
    tree->set_paused(true);
    seconds(5.0);
    tree->set_paused(false);
    bus().civilian_freed.emit("dancer", {});
    bus().promoted.emit("GAMEPLAY_COLUMN_WIDARNA_NAME", "swift", "x");

    // Three frames of slack, 0.05 s, cover the frames spent on opening and reloading the scene.
    EXPECT_NEAR(ResultsMenu::run_seconds, 2.0, 3 * FRAME);
    EXPECT_EQ(ResultsMenu::run_score(), 900);
    EXPECT_EQ(ResultsMenu::run_max_combo, 7);
    EXPECT_EQ(ResultsMenu::run_captives, 1);
    EXPECT_EQ(ResultsMenu::freed_kinds(), (Ids{"dancer"})) << "the poet was freed in the failed attempt";
    EXPECT_EQ(ResultsMenu::fallen(), (Ids{"GAMEPLAY_COLUMN_GORDAFARID_NAME"}))
        << "each attempt names its own fallen, from the hero in front when it began";
    EXPECT_EQ(ResultsMenu::standing_hero(), "GAMEPLAY_COLUMN_WIDARNA_NAME");

    // The reset has to empty the attempt's lists as well as the run's figures, since the fixture
    // relies on it for a clean start.
    ResultsMenu::reset_run_clock();
    EXPECT_EQ(ResultsMenu::run_seconds, 0.0);
    EXPECT_EQ(ResultsMenu::run_score(), 0);
    EXPECT_EQ(ResultsMenu::run_max_combo, 0);
    EXPECT_EQ(ResultsMenu::run_captives, 0);
    EXPECT_TRUE(ResultsMenu::freed_kinds().empty());
    EXPECT_TRUE(ResultsMenu::fallen().empty());
    EXPECT_TRUE(ResultsMenu::standing_hero().empty());
    EXPECT_TRUE(ResultsMenu::run_stats().empty());
}

TEST_F(ResultsMenuTest, AWinShowsTheTallyWithoutPausingAndSettlesOnce) {
    open_mission();
    bus().score_changed.emit(12000);
    bus().combo_changed.emit(10, 4);
    // The run clock says 100.4 s and the stats below say 125.7 s, so the plate's time shows which
    // was used: 1:40 or 2:05.
    ResultsMenu::run_seconds = 100.4;
    win({{"kills", 31},
         {"best_combo", 10},
         {"captives", 2},
         {"hollowed_freed", 1},
         {"ledgers_restored", 2},
         {"time", 125.7},
         {"deaths", 1},
         {"column", 3},
         {"score", 12000}});

    ResultsMenu* results = menu();
    // No frame has passed since the win, so the plate, the grade and the settlement all have to
    // come from the signal itself.
    ASSERT_EQ(results->shown(), ResultsMenu::Shown::TALLY);
    EXPECT_TRUE(results->is_live());
    EXPECT_FALSE(tree->is_paused()) << "the tally leaves the game running";
    EXPECT_EQ(ResultsMenu::last_grade(), "A");
    EXPECT_EQ(cleared, (Ids{"n1"})) << "settled the moment the tally shows";
    ASSERT_TRUE(ResultsMenu::held_settlement());

    const MenuPlate& plate = *results->plate();
    // Nobody was promoted in this run, so no line of names stands between the count of the fallen
    // and the rank.
    EXPECT_EQ(row_texts(plate),
              (std::vector<std::string>{"UI_ERASED", "UI_MAX_CHAIN", "UI_CAPTIVES_FREED", "UI_HOLLOWED_REDEEMED",
                                        "UI_LEDGERS_AMENDED", "UI_TIME", "UI_THE_FALLEN", "UI_RANK_A", "UI_FALL_OUT"}));
    EXPECT_EQ(value_of(plate, "UI_ERASED"), "31");
    EXPECT_EQ(value_of(plate, "UI_TIME"), "2:05") << "the tally's own time, not the run clock";
    EXPECT_EQ(value_of(plate, "UI_THE_FALLEN"), "1");
    // A null hit in the corner shows that no full-screen control lies behind the plate and takes
    // the pointer from the running game.
    EXPECT_EQ(engine::Control::control_at(tree->root(), {3.0f, 3.0f}), nullptr)
        << "the pointer passes beside the plate";
    const MenuPlate::Row& fall_out = plate.row(plate.find_row(ResultsMenu::FALL_OUT));
    // The row's centre is carried to the canvas through the box's transform, because the hit test
    // works from the root and not from the plate.
    const engine::Vector2 on_row = fall_out.box->global_transform().xform(fall_out.box->size() / 2.0f);
    EXPECT_EQ(engine::Control::control_at(tree->root(), on_row), fall_out.box);
    ASSERT_NE(results->rank_seal(), nullptr);
    EXPECT_EQ(results->rank_seal()->name(), "RankSeal");

    // While the plate is live the run clock stands and a second win is ignored.
    const double before = ResultsMenu::run_seconds;
    seconds(1.0);
    EXPECT_EQ(ResultsMenu::run_seconds, before);
    // Comparing the pointer proves that the plate was not rebuilt for the second win, and the
    // single cleared node that nothing was settled twice.
    const MenuPlate* first = results->plate();
    win({{"kills", 99}});
    frame();
    EXPECT_EQ(results->plate(), first);
    EXPECT_EQ(cleared.size(), 1u);

    // Falling out settles nothing more and starts a new run on the next screen.
    state().set_checkpoint_col(12);
    state().add_death();
    // Which scene follows depends on the campaign, so it is asked for here and then registered,
    // which gives the change of scene something to build.
    const std::string next = CampaignFlow::next_scene_after_tally();  // a reveal or the map
    engine::SceneRegistry::register_scene(next, empty_scene);
    engine::InputInjector inject(*tree);
    // "Fall out" already has the focus, so the accept key alone chooses it, and one frame covers
    // both the choice and the change of scene.
    inject.key(engine::Scancode::RETURN, true);
    frame();
    EXPECT_EQ(cleared.size(), 1u);
    EXPECT_EQ(tree->current_scene_path(), next);
    EXPECT_EQ(state().checkpoint_col(), GameState::NO_CHECKPOINT);
    EXPECT_EQ(state().deaths(), 0);
    EXPECT_EQ(ResultsMenu::run_seconds, 0.0);
    EXPECT_FALSE(ResultsMenu::held_settlement());
}

// Leaves nearly everything out of the stats, so each row has to find its value elsewhere: chain,
// captives and time from the run's figures, the fallen from the game state's deaths. Rows with no
// such source show 0.
TEST_F(ResultsMenuTest, TallyRowsFallBackToTheRunClock) {
    open_mission();
    ResultsMenu::run_seconds = 75.2;
    bus().combo_changed.emit(4, 2);
    bus().captive_freed.emit({});
    state().add_death();
    state().add_death();
    // The text "lots" checks that a value of the wrong type is treated like a missing one.
    win({{"score", 100}, {"kills", "lots"}});
    const MenuPlate& plate = *menu()->plate();
    EXPECT_EQ(value_of(plate, "UI_ERASED"), "0") << "not a number: the fallback";
    EXPECT_EQ(value_of(plate, "UI_MAX_CHAIN"), "4");
    EXPECT_EQ(value_of(plate, "UI_CAPTIVES_FREED"), "1");
    EXPECT_EQ(value_of(plate, "UI_HOLLOWED_REDEEMED"), "0");
    EXPECT_EQ(value_of(plate, "UI_LEDGERS_AMENDED"), "0");
    // 75.2 s on the run clock, cut to 75, is 1:15.
    EXPECT_EQ(value_of(plate, "UI_TIME"), "1:15");
    EXPECT_EQ(value_of(plate, "UI_THE_FALLEN"), "2");
}

TEST_F(ResultsMenuTest, WithoutAGraphTheTallyShowsNoPayoutAndFallOutTriesAgain) {
    (void)engine::Files::remove(data->path("levels/campaign.json"));
    // Called after each change to the graph file, here and further down, so that the next
    // settlement goes by the file as it now is.
    test_support::forget_campaign();
    open_mission();
    win({{"score", 5000}});
    ASSERT_TRUE(menu()->is_live());
    // With no campaign the win still shows its plate; only the settlement and what is drawn from
    // it stay away.
    EXPECT_FALSE(ResultsMenu::held_settlement());
    EXPECT_TRUE(menu()->payout_lines().empty());
    EXPECT_TRUE(menu()->toasts().empty());
    // With no payout band below, the seal's centre must still lie more than half a seal above the
    // plate's lower edge.
    EXPECT_LT(menu()->rank_seal()->position().y, menu()->plate()->plate_height() - ResultsMenu::SEAL_SIZE / 2.0f);

    put_packaged_graph(graph_of({graph_node("n1")}));
    test_support::forget_campaign();
    // The win left no settlement held, so this choice settles n1 itself, now that the graph is
    // back. In a normal run the same choice settles nothing more.
    menu()->choose(ResultsMenu::FALL_OUT);
    EXPECT_EQ(cleared, (Ids{"n1"})) << "falling out tries the settlement once more";
}

TEST_F(ResultsMenuTest, PayoutLinesAndFeatToasts) {
    // The catalogue holds only "finder". The unknown "ghost" in the last row still has to get a
    // toast, which is why that row expects two.
    data->put("data/perks.json", JsonValue{{"perks", {{{"id", "finder"}, {"name_key", "PERK_FINDER"}}}}});
    struct Row {
        const char* name;
        // The first number is the darics and the second the torn pages, and the last list holds
        // the perks won. An amount of 0 gets no line, so {0, 2} gives one line and {140, 3} two.
        CampaignFlow::Settlement held;
        std::vector<std::string> lines;  // the payout lines' texts at the end, row by row
        size_t toasts;
    };
    const Row rows[] = {
        {"pages only: one row, the pages line in row 0", {0, 2, false, {}}, {"UI_TALLY_PAGES_TORN"}, 0},
        {"darics and pages", {140, 3, true, {}}, {"+140 UI_DARIC_UNIT", "UI_TALLY_PAGES_TORN"}, 0},
        {"two perks, one the catalogue lacks", {60, 0, true, {"finder", "ghost"}}, {"+60 UI_DARIC_UNIT"}, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ResultsMenu::reset_run_clock();
        // Put in place before the mission opens, so the win finds a settlement held and makes none
        // of its own; that is why no node may be cleared.
        ResultsMenu::hold_settlement_for_tests(r.held);
        open_mission();
        win({{"score", 100}});
        ResultsMenu* results = menu();
        ASSERT_TRUE(results->is_live());
        EXPECT_TRUE(cleared.empty()) << "a held settlement is used as it is";
        MenuPlate* plate = results->plate();
        const std::vector<engine::Label*> lines = results->payout_lines();
        ASSERT_EQ(lines.size(), r.lines.size());
        for (engine::Label* line : lines) EXPECT_EQ(line->modulate().a, 0.0f) << "transparent at first";
        const std::vector<engine::Control*> toasts = results->toasts();
        ASSERT_EQ(toasts.size(), r.toasts);

        // The waits add up from the win: 1.15, 1.45, 2.15, 4.65 and 8.15 s. Changing one of them
        // moves every later check.
        seconds(1.15);
        for (engine::Control* toast : toasts) EXPECT_EQ(toast->modulate().a, 0.0f);
        seconds(0.3);  // 1.45 s: the first toast is in; the second waits until the first has gone
        if (r.toasts == 2) {
            EXPECT_GT(toasts[0]->modulate().a, 0.9f);
            EXPECT_EQ(toasts[1]->modulate().a, 0.0f);
            EXPECT_EQ(toasts[0]->position(), toasts[1]->position()) << "the toasts take turns in one place";
        }
        seconds(0.7);  // 2.15 s: every line is in, the seal has settled
        const float h = static_cast<float>(plate->plate_height());
        // Starting below zero lets the first holder sit at the very top of the plate.
        float previous_bottom = -1.0f;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]->text(), r.lines[i]);
            EXPECT_FLOAT_EQ(lines[i]->modulate().a, 1.0f);
            EXPECT_FLOAT_EQ(lines[i]->position().x, 0.0f) << "the pages line settles into its place";
            // Row by row down the band, each clear of the one before, inside the plate.
            auto* holder = dynamic_cast<engine::Control*>(lines[i]->parent());
            // The holder carries the place in the layout and the label only its slide within it,
            // so overlap is measured on the holders and the finished slide on the labels.
            ASSERT_NE(holder, nullptr);
            EXPECT_GE(holder->position().y, previous_bottom) << "line " << i << " overlaps the line above";
            previous_bottom = holder->position().y + holder->size().y;
            EXPECT_LE(previous_bottom, h);
            EXPECT_FLOAT_EQ(holder->position().x, static_cast<float>(ResultsMenu::PAYOUT_INSET));
        }
        if (!toasts.empty()) {
            EXPECT_GT(toasts[0]->modulate().a, 0.9f);
        }
        // The seal ends at its full size, turned by -4 degrees, about -0.0698 radians.
        EXPECT_FLOAT_EQ(results->rank_seal()->scale().x, 1.0f);
        EXPECT_NEAR(results->rank_seal()->rotation(), -4.0f * 3.14159265f / 180.0f, 1e-4);
        seconds(2.5);  // 4.65 s: the first toast has gone, the second came in its place
        if (r.toasts == 2) {
            EXPECT_EQ(toasts[0]->modulate().a, 0.0f);
            EXPECT_GT(toasts[1]->modulate().a, 0.9f);
        }
        // At 8.15 s the second toast's own turn is over too, and nothing may stay on the plate.
        seconds(3.5);  // each toast stays 2.6 s, then fades out
        for (engine::Control* toast : toasts) EXPECT_EQ(toast->modulate().a, 0.0f);
    }
}

// Plays the same win in a left-to-right and a right-to-left locale and expects places measured
// from the opposite edges.
TEST_F(ResultsMenuTest, InPersianTheSealAndPayoutMirrorAndDigitsArePersian) {
    struct Row {
        const char* locale;
        bool rtl;
    };
    for (const Row& r : {Row{"en", false}, Row{"fa", true}}) {
        SCOPED_TRACE(r.locale);
        ResultsMenu::reset_run_clock();
        ResultsMenu::hold_settlement_for_tests({0, 2, false, {}});
        open_mission();
        // The locale changes before the win because the plate is built at the win, from the
        // language in force at that moment.
        UiI18n::set_locale(r.locale);
        frame();
        win({{"score", 100}, {"kills", 12}});
        ResultsMenu* results = menu();
        MenuPlate* plate = results->plate();
        const float w = static_cast<float>(plate->plate_width());
        const float h = static_cast<float>(plate->plate_height());
        EXPECT_EQ(results->rank_seal()->parent(), static_cast<engine::Node*>(plate->panel()));
        // The seal stands SEAL_IN_X from the edge where a line of reading ends: the right one in
        // English, the left one in Persian.
        EXPECT_FLOAT_EQ(results->rank_seal()->position().x,
                        r.rtl ? ResultsMenu::SEAL_IN_X : w - ResultsMenu::SEAL_IN_X);
        EXPECT_GT(results->rank_seal()->position().y, h / 2.0f);
        EXPECT_LT(results->rank_seal()->position().y, h - ResultsMenu::SEAL_SIZE / 2.0f)
            << "the seal stays on the plate";
        engine::Label* pages = results->payout_lines().at(0);
        auto* holder = dynamic_cast<engine::Control*>(pages->parent());
        // Positions name the left edge, so the mirrored holder also subtracts its own width. On a
        // plate 200 wide with an inset of 10, a holder 60 wide would start at 130 and end 10 from
        // the right.
        const float start_x = r.rtl ? w - ResultsMenu::PAYOUT_INSET - holder->size().x : ResultsMenu::PAYOUT_INSET;
        // No frame has run since the win, so the label is read in its starting place, before the
        // slide.
        EXPECT_FLOAT_EQ(holder->position().x, start_x);
        // Shifted towards the end of the reading direction until it slides in.
        EXPECT_FLOAT_EQ(pages->position().x, r.rtl ? -ResultsMenu::PAGES_SHIFT : ResultsMenu::PAGES_SHIFT);
        const auto* erased = dynamic_cast<const engine::Label*>(plate->row(0).value_item);
        ASSERT_NE(erased, nullptr);
        // The escapes are the Persian digits for 1 and 2, so the number itself is translated, not
        // only the words around it.
        EXPECT_EQ(erased->text(), r.rtl ? "\u06F1\u06F2" : "12");
        // The locale is not part of the tree or the scene, so it is set back by hand.
        UiI18n::set_locale("en");
        frame();
    }
}

TEST_F(ResultsMenuTest, ASpentColumnOpensTheReloadedMissionOnTheDefeatPlate) {
    struct Row {
        const char* name;
        int checkpoint;
        const char* reform;
    };
    // The two rounds differ only in the checkpoint, and with it in the line that says where the
    // column forms again.
    for (const Row& r : {Row{"a banked station", 14, "UI_REFORM_STATION"}, Row{"no station", -1, "UI_REFORM_MUSTER"}}) {
        SCOPED_TRACE(r.name);
        ResultsMenu::reset_run_clock();
        // Clears the deaths of the round before; without it the second round would count four
        // where two are expected.
        state().start_new_run();
        open_mission();
        seconds(2.5);
        bus().score_changed.emit(4250);
        bus().combo_changed.emit(6, 2);
        state().add_death();
        state().add_death();
        state().set_checkpoint_col(r.checkpoint);
        // One hero left is no defeat: only the zero below marks one as pending.
        bus().column_changed.emit(1);
        EXPECT_FALSE(ResultsMenu::has_pending_defeat());
        bus().column_changed.emit(0);
        EXPECT_TRUE(ResultsMenu::has_pending_defeat());
        EXPECT_FALSE(menu()->is_live()) << "nothing shows before the reload";
        bus().score_changed.emit(9999);  // after the last death: not in the snapshot

        // The steps of spend_column are written out here because the checks before the reload lie
        // between them.
        state().reset_run();
        tree->reload_current_scene();
        frame();
        ResultsMenu* results = menu();
        ASSERT_EQ(results->shown(), ResultsMenu::Shown::DEFEAT);
        EXPECT_FALSE(ResultsMenu::has_pending_defeat());
        EXPECT_TRUE(tree->is_paused());
        const MenuPlate& plate = *results->plate();
        // The score is padded with zeros to six digits, and it is the one held at the last death,
        // not the later 9999.
        EXPECT_EQ(value_of(plate, "UI_SCORE"), "004250");
        EXPECT_EQ(value_of(plate, "UI_TIME"), "0:02");
        EXPECT_EQ(value_of(plate, "UI_IMMORTALS_SPENT"), "2");
        EXPECT_EQ(value_of(plate, "UI_MAX_CHAIN"), "6");
        // The reform line has no value, so the empty text proves that the row is there; a missing
        // row would give the marker instead.
        EXPECT_EQ(value_of(plate, r.reform), "");
        EXPECT_EQ(plate.row(plate.find_row(ResultsMenu::TRY_AGAIN)).text, "UI_TRY_AGAIN");
        EXPECT_EQ(plate.row(plate.find_row(ResultsMenu::QUIT)).text, "UI_QUIT_TITLE");

        // The fade runs while the game stands still; the clock does not.
        seconds(0.5);
        // Half a second is enough for the fade to finish, and it also outlasts the plate's input
        // lock, so the key below is heard.
        EXPECT_FLOAT_EQ(results->screen()->modulate().a, 1.0f);
        const double frozen = ResultsMenu::run_seconds;
        EXPECT_NEAR(frozen, 2.5, 3 * FRAME);

        // Try again (the first action): the mission plays on and the clock runs on.
        engine::InputInjector inject(*tree);
        inject.key(engine::Scancode::RETURN, true);
        frame();
        // Let go before the next round, where the same tree has to see a new press.
        inject.key(engine::Scancode::RETURN, false);
        EXPECT_FALSE(results->is_live());
        EXPECT_FALSE(tree->is_paused());
        EXPECT_FALSE(results->screen()->is_visible());
        seconds(1.0);
        // The clock goes on from where it stood, about 2.5 s, and does not start again at zero.
        EXPECT_NEAR(ResultsMenu::run_seconds, frozen + 1.0, 3 * FRAME);
        EXPECT_EQ(state().checkpoint_col(), r.checkpoint) << "the banked station stays";
    }
}

TEST_F(ResultsMenuTest, TheDefeatPlateTakesNoInputForItsFirstHalfSecond) {
    open_mission();
    spend_column();
    ResultsMenu* results = menu();
    ASSERT_EQ(results->shown(), ResultsMenu::Shown::DEFEAT);
    engine::InputInjector inject(*tree);
    // The jump mashed as the last hero fell: pressed again and again, held, never choosing.
    for (int i = 0; i < 4; ++i) {
        inject.key(engine::Scancode::SPACE, true);
        frame();
        inject.key(engine::Scancode::RETURN, true);
        frames(2);
        inject.key(engine::Scancode::SPACE, false);
        inject.key(engine::Scancode::RETURN, false);
        frames(3);
    }
    inject.key(engine::Scancode::RETURN, true);
    frames(2);
    EXPECT_TRUE(results->is_live()) << "accepted " << ResultsMenu::DEFEAT_INPUT_DELAY << " s too soon";
    EXPECT_TRUE(results->plate()->is_locked());
    // Held on past the half second, the key still chooses nothing: only a fresh press does.
    seconds(0.3);
    // 18 more frames bring the total to 44, about 0.73 s. The lock has ended, while Return has
    // been down since before that.
    EXPECT_FALSE(results->plate()->is_locked());
    EXPECT_TRUE(results->is_live());
    inject.key(engine::Scancode::RETURN, false);
    // The key needs a frame in the up state, or the next press would look like the old one still
    // held.
    frame();
    inject.key(engine::Scancode::RETURN, true);
    frame();
    inject.key(engine::Scancode::RETURN, false);
    EXPECT_FALSE(results->is_live()) << "try again, the first action";
}

TEST_F(ResultsMenuTest, QuitFromTheDefeatPlateStartsANewRunAtTheTitle) {
    // The title has to be registered, since quitting changes to it.
    engine::SceneRegistry::register_scene(TITLE, empty_scene);
    open_mission();
    bus().score_changed.emit(1234567);
    state().set_checkpoint_col(3);
    spend_column();
    ResultsMenu* results = menu();
    ASSERT_EQ(results->shown(), ResultsMenu::Shown::DEFEAT);
    EXPECT_EQ(value_of(*results->plate(), "UI_SCORE"), "1234567") << "a million or more shows in full";
    // These actions go to the plate directly and not through the keyboard, so the test need not
    // wait for the input lock. Down moves from "Try again" to "Quit".
    results->plate()->press("ui_down");
    results->plate()->press("ui_accept");
    frame();
    EXPECT_EQ(tree->current_scene_path(), TITLE);
    EXPECT_FALSE(tree->is_paused());
    // Quitting ends the run, so the banked station is forgotten, whereas trying again keeps it.
    EXPECT_EQ(state().checkpoint_col(), GameState::NO_CHECKPOINT);
    EXPECT_EQ(ResultsMenu::run_score(), 0);
    EXPECT_EQ(ResultsMenu::run_seconds, 0.0);
}

TEST_F(ResultsMenuTest, AColumnSpentWhileAPlateIsLiveIsIgnored) {
    open_mission();
    win({{"score", 100}});
    ASSERT_TRUE(menu()->is_live());
    // The mission is already won at this point; a defeat marked now would show after the next
    // reload.
    bus().column_changed.emit(0);
    EXPECT_FALSE(ResultsMenu::has_pending_defeat());
}

TEST_F(ResultsMenuTest, TryAgainThenAWinTimesBothAttemptsAndNamesTheLastOnesFallen) {
    open_mission();
    seconds(30.0);
    // This promotion belongs to the failed attempt, so neither name it involves may carry over
    // through it.
    bus().promoted.emit("GAMEPLAY_COLUMN_BAGABIGNA_NAME", "pots", "x");
    spend_column();
    // The choice is made by id on the screen itself, which closes the plate and lets the paused
    // game, and with it the clock, run again.
    menu()->choose(ResultsMenu::TRY_AGAIN);
    seconds(30.0);
    bus().promoted.emit("GAMEPLAY_COLUMN_WIDARNA_NAME", "swift", "x");
    // The stats carry no column, so the label decides. At 0 heroes it adds no points; the scene's
    // "5/8" would add 7500 and change the sum below.
    column_label()->set_text("COLUMN 0/8");
    bus().score_changed.emit(10000);
    win({{"score", 10000}});
    // 10000 + (120 - 60) whole seconds x 40 = 12400: a B only with both attempts timed.
    EXPECT_NEAR(ResultsMenu::run_seconds, 60.0, 3 * FRAME);
    EXPECT_EQ(ResultsMenu::last_grade(), "B");
    // THE FALLEN counts this attempt's deaths and names this attempt's heroes only.
    EXPECT_EQ(ResultsMenu::fallen(), (Ids{"GAMEPLAY_COLUMN_GORDAFARID_NAME"}));
    const MenuPlate& plate = *menu()->plate();
    // Rows are counted back from the last action: the rank just above it, then the names, then the
    // count of the fallen.
    const int fall_out = plate.find_row(ResultsMenu::FALL_OUT);
    EXPECT_EQ(plate.row(fall_out - 3).text, "UI_THE_FALLEN");
    EXPECT_EQ(plate.row(fall_out - 2).text, "GAMEPLAY_COLUMN_GORDAFARID_NAME");
    EXPECT_EQ(plate.row(fall_out - 1).text, "UI_RANK_B");
}

TEST_F(ResultsMenuTest, APilotRunSettlesNothingAndLeavesForTheTitle) {
    engine::SceneRegistry::register_scene(TITLE, empty_scene);
    // The debug override and the arguments are set before the mission opens, so the screen meets
    // them from its first frame.
    engine::Os::set_debug_build_override(true);
    engine::Os::set_user_args({"--autoplay"});
    ASSERT_TRUE(ResultsMenu::is_pilot_run());
    open_mission();
    // The pilot never meets the defeat plate: the reloaded mission plays on at once.
    spend_column();
    EXPECT_FALSE(menu()->is_live());
    EXPECT_FALSE(tree->is_paused());
    EXPECT_FALSE(ResultsMenu::has_pending_defeat());

    win({{"score", 30000}});
    ASSERT_TRUE(menu()->is_live());
    // A score of 30000 is well past an S, yet a pilot run clears no node and holds no payout.
    EXPECT_TRUE(cleared.empty());
    EXPECT_FALSE(ResultsMenu::held_settlement());
    EXPECT_TRUE(menu()->payout_lines().empty());
    // The plate leaves by itself, with no key pressed: still in the mission at 2.9 s and at the
    // title by 3.1 s.
    seconds(2.9);
    EXPECT_EQ(tree->current_scene_path(), MISSION);
    seconds(0.2);
    EXPECT_EQ(tree->current_scene_path(), TITLE);
    EXPECT_TRUE(cleared.empty());
}

TEST_F(ResultsMenuTest, QaResultsScreenWinsWithTheSampleTally) {
    engine::Os::set_debug_build_override(true);
    // Both arguments are given to show that the QA screen takes precedence over the autopilot.
    engine::Os::set_user_args({"--qa-screen=results", "--autoplay"});
    UiQa::reset_for_tests();
    EXPECT_FALSE(ResultsMenu::is_pilot_run()) << "with a QA screen no run is a pilot run";
    open_mission();
    // Opening the mission is enough to raise this feat's progress; the win comes only later.
    EXPECT_EQ(save().feat_progress(ResultsMenu::QA_FEAT), ResultsMenu::QA_FEAT_BUMP);
    // No win is emitted here. The screen stages one itself between 1.9 and 2.1 s after the mission
    // has opened.
    seconds(1.9);
    EXPECT_FALSE(menu()->is_live());
    seconds(0.2);
    ASSERT_EQ(menu()->shown(), ResultsMenu::Shown::TALLY);
    EXPECT_EQ(value_of(*menu()->plate(), "UI_LEDGERS_AMENDED"), "2");
    EXPECT_EQ(value_of(*menu()->plate(), "UI_CAPTIVES_FREED"), "3");
    // Unlike a pilot run, the staged win does settle its node, once.
    EXPECT_EQ(cleared.size(), 1u);
}

TEST_F(ResultsMenuTest, QaDefeatScreenShowsWhileThePauseHolds) {
    engine::Os::set_debug_build_override(true);
    engine::Os::set_user_args({"--qa-screen=defeat"});
    UiQa::reset_for_tests();
    open_mission();
    bus().score_changed.emit(77);
    tree->set_paused(true);  // the delay runs on game time, also while paused
    seconds(2.1);
    // The plate comes up in the scene already open: no column is spent and nothing is reloaded.
    ASSERT_EQ(menu()->shown(), ResultsMenu::Shown::DEFEAT);
    // The score sent before the pause reaches the plate, padded to six digits.
    EXPECT_EQ(value_of(*menu()->plate(), "UI_SCORE"), "000077");
}
