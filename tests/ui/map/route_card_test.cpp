/*
 * Checks the route card, which tells the player what a campaign node offers before embarking. Its
 * static helpers (pips, placement, merge point, contents) are tested on plain values or on a small
 * graph, and the live card is opened on a node and then read through its labels, buttons and
 * signals. The fixture puts the graph in place before any card exists; a test that swaps the graph
 * afterwards must also forget the campaign. No translations are loaded, so expected texts are
 * often bare keys such as UI_DARIC_UNIT.
 */
#include "src/ui/map/route_card.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/panel.hpp"
#include "services/game_input.hpp"
#include "src/campaign/campaign_data.hpp"
#include "ui/lib/ui_kit_fixture.hpp"

using engine::JsonValue;
using test_support::graph_node;
using test_support::graph_of;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// Owns a scene tree with one card in it and counts the card's two signals, so that a test can tell
// a key that was merely taken from one that did something.
class RouteCardTest : public CampaignFixture {
protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        ui_kit_test::forget_kit();
        engine::TranslationServer::install(&translations);
        // The card is driven by keys, so the game's actions must be in this tree's input map
        // before any event is handled.
        GameInput::register_actions(engine::Input::of(tree).map());
        // "fork" splits into "north" and "south", which meet again at "join" two steps on
        // from "fork"; "tail" has no level.
        put_packaged_graph(graph_of({
            graph_node("fork", {"north", "south"},
                       {{"level_id", "m1"}, {"landmark", {{"en", "The old well"}}}, {"city", {{"en", "Bam"}}}}),
            graph_node("north", {"join"},
                       {{"level_id", "m2"},
                        {"reward", {{"captives", 8}, {"stones", 2}, {"daric_low", 40}, {"daric_high", 60}}},
                        {"beats", {"cover"}},
                        {"city", {{"en", "Yazd"}}},
                        {"province", {{"en", "Yazd"}}}}),
            graph_node("south", {"join"}, {{"level_id", "m3"}, {"reward", {{"captives", 9}}}}),
            graph_node("join", {"tail"}, {{"level_id", "m4"}, {"landmark", {{"en", "The gate"}}}}),
            graph_node("tail", {}, {{"beats", {"anvil"}}, {"reward", {{"captives", 1}}}}),
        }));
        // The tree owns the card; the fixture keeps a plain pointer that is valid as long as the
        // tree lives.
        card = tree.root()->add_child(std::make_unique<RouteCard>());
        card->back_pressed.connect([this] { ++backs; });
        card->embark_pressed.connect([this] { ++embarks; });
        tree.step(FRAME);
    }
    void TearDown() override {
        engine::TranslationServer::install(nullptr);
        ui_kit_test::forget_kit();
        CampaignFixture::TearDown();
    }
    engine::TranslationServer translations;
    engine::SceneTree tree;
    RouteCard* card = nullptr;
    int backs = 0, embarks = 0;
};

}  // namespace

TEST(RouteCardPips, CountsFreedAndTheSinglePipForm) {
    struct Row {
        const char* name;
        int count, freed;
        std::vector<bool> pips;
    };
    // Up to eight captives get a pip each, while nine collapse into a single pip that is filled
    // once anyone is freed. The freed count is capped at the number of captives, so 5 of 2 gives
    // two filled pips, not five.
    const Row rows[] = {
        {"eight with three freed", 8, 3, {true, true, true, false, false, false, false, false}},
        {"nine: one closed pip", 9, 0, {false}},
        {"nine with one freed: one freed pip", 9, 1, {true}},
        {"none: the caption alone", 0, 0, {}},
        {"more freed than captives: all freed", 2, 5, {true, true}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(RouteCard::pips(r.count, r.freed), r.pips);
    }
}

TEST(RouteCardPlacement, TheCardCoversTheHalfAwayFromTheNode) {
    EXPECT_EQ(RouteCard::plate_left(480.0f, 241.0f), 6.0f);             // right half: at the left edge
    // Exactly 240 of 480 counts as the left half, so the card goes right, to x = 248; from 241 on
    // it goes left.
    EXPECT_EQ(RouteCard::plate_left(480.0f, 240.0f), 480.0f - 232.0f);  // the middle: at the right edge
    EXPECT_EQ(RouteCard::plate_left(480.0f, 10.0f), 480.0f - 232.0f);
    EXPECT_EQ(RouteCard::plate_top(270.0f, 150.0f), 34.0f);
    // The usual top is 34, but 180 - 150 - 6 leaves only 24, and the smaller value wins.
    EXPECT_EQ(RouteCard::plate_top(180.0f, 150.0f), 24.0f);  // its bottom stays 6 px above the screen's
}

TEST_F(RouteCardTest, TheRouteRejoinsBeforeTheLandmark) {
    EXPECT_EQ(RouteCard::merge_point("fork"), "join");  // two steps ahead
    // A leg of the fork counts as well: north's sibling south also leads to join.
    EXPECT_EQ(RouteCard::merge_point("north"), "join");
    EXPECT_EQ(RouteCard::merge_point("join"), "");
    const RouteCard::Contents fork = RouteCard::contents_of("fork");
    // The fork has a landmark of its own, "The old well", but the rejoining notice takes
    // precedence. Without a translation the text is the key itself, which has no placeholder to
    // fill.
    EXPECT_EQ(fork.consequence_text, "UI_ROUTE_REJOINS");  // its one %s filled from the catalogue's text
    EXPECT_TRUE(fork.consequence_key.empty());
    EXPECT_EQ(RouteCard::contents_of("join").consequence_text, "The gate");
}

TEST_F(RouteCardTest, ARoadThatOnlyRunsIntoAForkAheadRejoinsNothing) {
    // The campaign's first node leads to a fork whose legs meet again: its own road splits
    // nowhere and meets no other, so its card shows its landmark.
    put_packaged_graph(graph_of({
        graph_node("start", {"fork"}, {{"level_id", "m0"}, {"landmark", {{"en", "The first well"}}}}),
        graph_node("fork", {"north", "south"}, {{"level_id", "m1"}}),
        graph_node("north", {"join"}, {{"level_id", "m2"}}),
        graph_node("south", {"join"}, {{"level_id", "m3"}}),
        graph_node("join", {}, {{"level_id", "m4"}}),
    }));
    // The fixture already installed another graph, so the campaign is forgotten to have this one
    // read.
    test_support::forget_campaign();
    // All roads from here do pass through join, but start neither splits nor has a sibling, so a
    // search that merely looked ahead for a meeting point would be wrong.
    EXPECT_EQ(RouteCard::merge_point("start"), "");
    EXPECT_EQ(RouteCard::contents_of("start").consequence_text, "The first well");
    EXPECT_EQ(RouteCard::merge_point("fork"), "join");
    EXPECT_EQ(RouteCard::merge_point("south"), "join");
}

TEST_F(RouteCardTest, RewardFiguresOfAnyKindReadAsBoundedWholeNumbers) {
    struct Row {
        const char* name;
        JsonValue value;
        int64_t low;
    };
    // Figures are limited to a thousand million either way. A real must be limited before it is
    // converted, because casting 1e300 to an integer is undefined in C++. The unsigned row would
    // turn negative if read as signed and end at the wrong limit. Text is not parsed, so "40"
    // gives 0.
    const Row rows[] = {
        {"a huge real", 1e300, 1'000'000'000},
        {"a huge negative real", -1e300, -1'000'000'000},
        {"an unsigned beyond every signed number", JsonValue(uint64_t(18'000'000'000'000'000'000ull)), 1'000'000'000},
        {"a plain real", 12.7, 12},
        {"text", "40", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        put_packaged_graph(
            graph_of({graph_node("only", {}, {{"level_id", "m1"}, {"reward", {{"daric_low", r.value}}}})}));
        test_support::forget_campaign();
        EXPECT_EQ(RouteCard::contents_of("only").daric_low, r.low);
    }
}

TEST_F(RouteCardTest, ContentsComeFromTheGraphAndTheSave) {
    SaveService::NodeClear clear;
    clear.rank = "A";
    // The third rescue names no known kind of captive and still counts, so freed is 3.
    clear.rescues = {"north:dancer:0", "north:musician:1", "north:x:2"};
    save().record_node_clear("north", clear);
    const RouteCard::Contents north = RouteCard::contents_of("north");
    EXPECT_EQ(north.city, "Yazd");
    EXPECT_EQ(north.province, "");  // the same as the city: hidden
    EXPECT_EQ(north.beats, (std::vector<std::string>{"cover"}));
    EXPECT_EQ(north.captives, 8);
    EXPECT_EQ(north.stones, 2);
    EXPECT_EQ(north.daric_low, 40);
    EXPECT_EQ(north.daric_high, 60);
    EXPECT_EQ(north.freed, 3);
    EXPECT_TRUE(north.has_level);
    card->open("north", 100.0f);
    EXPECT_EQ(card->header_label()->text(), "Yazd");
    EXPECT_FALSE(card->province_label()->is_visible());
    EXPECT_EQ(card->daric_label()->text(), "~40-60 UI_DARIC_UNIT");
    // The node at x = 100 is in the left half of the 480 px screen, so the card stands at the
    // right.
    EXPECT_EQ(card->plate()->position().x, 480.0f - 232.0f);
}

TEST_F(RouteCardTest, ANodeWithoutALevelOffersOnlyBack) {
    card->open("tail", 300.0f);
    EXPECT_TRUE(card->is_open());
    EXPECT_FALSE(card->embark_enabled());
    // Back is selected on opening, so an immediate accept cannot land on the disabled button.
    EXPECT_EQ(card->selected(), RouteCard::BACK);
    EXPECT_EQ(card->consequence_label()->key(), "UI_ROUTE_COMING_SOON");
    EXPECT_EQ(card->contents().beats, (std::vector<std::string>{"anvil"}));
    EXPECT_EQ(card->contents().captives, 1);
    EXPECT_FLOAT_EQ(card->embark_label()->modulate().a, 0.4f);
    EXPECT_EQ(card->plate()->position().x, 6.0f);

    engine::InputEventKey right(engine::Scancode::RIGHT, engine::Keycode::RIGHT, true);
    EXPECT_TRUE(card->handle_input(right));
    // The selection may move onto the disabled Embark; it is the accept that has no effect.
    EXPECT_EQ(card->selected(), RouteCard::EMBARK);
    engine::InputEventKey accept(engine::Scancode::RETURN, engine::Keycode::RETURN, true);
    // The key is still reported as handled, so it does not pass on to whatever lies behind the
    // open card.
    EXPECT_TRUE(card->handle_input(accept));
    EXPECT_EQ(embarks, 0);  // a disabled Embark does nothing
    engine::InputEventKey cancel(engine::Scancode::ESCAPE, engine::Keycode::ESCAPE, true);
    EXPECT_TRUE(card->handle_input(cancel));
    // Cancel signals back even though Embark is the selected button.
    EXPECT_EQ(backs, 1);
    engine::InputEventKey other(engine::Scancode::A, engine::Keycode::A, true);
    // A key the card has no use for is refused, leaving it for others to handle.
    EXPECT_FALSE(card->handle_input(other));
    card->close();
    EXPECT_FALSE(card->handle_input(cancel));  // hidden: takes nothing
}

TEST_F(RouteCardTest, ANodeOutsideTheGraphShowsItsIdAndNoEmbark) {
    // This id is not in the fixture's graph, so there is no city to show and no level to start.
    card->open("n05");
    EXPECT_EQ(card->header_label()->text(), "n05");
    EXPECT_FALSE(card->embark_enabled());
}

TEST_F(RouteCardTest, PersianMirrorsTheRowsAndPutsEmbarkLeft) {
    UiI18n::set_locale("fa");
    card->open("north", 100.0f);
    EXPECT_LT(card->embark_button()->position().x, card->back_button()->position().x);
    // The header text ends at the inner end edge.
    const engine::Label* header = card->header_label();
    // Right-aligned text is checked by its far edge: position plus width has to reach the card's
    // width less its padding.
    EXPECT_FLOAT_EQ(header->position().x + header->size().x, float(RouteCard::WIDTH - RouteCard::PAD));
    // Opening again after the switch lays the same card out afresh, which shows that mirroring is
    // undone; it also leaves the global locale in English for later tests.
    UiI18n::set_locale("en");
    card->open("north", 100.0f);
    EXPECT_LT(card->back_button()->position().x, card->embark_button()->position().x);
    EXPECT_FLOAT_EQ(card->back_button()->position().x, float(RouteCard::PAD));
}
