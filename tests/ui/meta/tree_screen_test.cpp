/*
 * Drives the upgrade tree screen over a made-up catalogue, campaign graph and purse, and checks
 * what can be bought, when, and what the detail plate says. Buying takes two presses: the first
 * arms, and a second within the time window spends the darics and stores the node in the save.
 * Tests set up the save and data, open the screen, select a slot, then compare the slot's state
 * with the texts, the Buy button and the save. The loops over rows share one save, so purchases
 * carry over, while each row opens a fresh screen wherever arming is tested.
 */
#include "src/ui/meta/tree_screen.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/input/keys.hpp"
#include "engine/text/catalogue.hpp"
#include "engine/ui/panel.hpp"
#include "src/meta/economy.hpp"
#include "ui/interlude/interlude_fixture.hpp"

using engine::JsonValue;
using engine::Scancode;
using test_support::graph_node;
using test_support::graph_of;
using State = TreeScreen::SlotState;

namespace {

// The hero follows from the first letter of the id: "G1" belongs to gordafarid, anything not
// starting with G to arda. Fields in `extra` are merged last; a node given no cost_darics is
// priced at 0 on the screen.
JsonValue upgrade(const char* id, JsonValue extra = JsonValue::object()) {
    JsonValue n = {{"id", id},
                   {"hero", id[0] == 'G' ? "gordafarid" : "arda"},
                   {"name_key", std::string("NAME_") + id},
                   {"desc_key", std::string("DESC_") + id}};
    n.update(extra);
    return n;
}

//   G1 (100 darics), G2 (50 + 2 pages), G3 (900); G5 needs G1 and G2; G6 behind the act-1 boss,
//   G7 behind an act-2 gate that no rule knows; A1 for arda.
JsonValue catalogue() {
    // Slots 4 and 8 to 10 of the first hero have no node here on purpose: the tests also look at
    // slots the catalogue does not know.
    return {{"nodes",
             JsonValue::array({
                 upgrade("G1", {{"cost_darics", 100}}),
                 upgrade("G2", {{"cost_darics", 50}, {"cost_pages", 2}}),
                 upgrade("G3", {{"cost_darics", 900}}),
                 upgrade("G5", {{"prereq", {"G1", "G2"}}, {"cost_darics", 10}}),
                 upgrade("G6", {{"tier_gate", "act1_boss"}}),
                 upgrade("G7", {{"tier_gate", "act2_boss"}}),
                 upgrade("A1", {{"cost_darics", 10}}),
             })}};
}

class TreeScreenTest : public InterludeFixture {
protected:
    void SetUp() override {
        InterludeFixture::SetUp();
        data->put("data/upgrades.json", catalogue());
        // This boss is what G6's act-1 gate depends on. It is not cleared here, so the gate is
        // closed unless a test clears it.
        put_packaged_graph(graph_of({graph_node("boss1", {}, {{"type", "boss"}, {"act", 1}})}));
        stand_in(TreeScreen::MUSTER_SCENE);
        // The purse covers G1 and G2 together (100 + 50 darics, 2 pages) but not G3 at 900, which
        // gives the tests both affordable and unaffordable slots.
        save().earn_darics(200);
        save().earn_pages(2);
    }

public:
    // Has to be public: the row lambdas below reach the fixture through a TreeScreenTest&, and C++
    // does not let a derived test class use protected members through a reference to its base.
    TreeScreen* screen_() const { return screen<TreeScreen>(); }
    TreeScreen* open_tree() {
        open(TreeScreen::SCENE);
        return screen_();
    }
    void seconds(double s) {
        // Rounds to the nearest frame at 60 frames a second, so a product that lands just under a
        // whole number does not lose a frame.
        for (int f = 0; f < static_cast<int>(s * 60.0 + 0.5); ++f) frame();
    }
};

}  // namespace

TEST_F(TreeScreenTest, TheSecondPressWithinTheWindowBuys) {
    struct Row {
        const char* name;
        int slot;
        double wait;
        bool bought;
    };
    // The two waits enclose the confirm window, which must end somewhere between 2.4 and 2.6 s.
    // The rows use different slots because the first one's node is owned afterwards.
    const Row rows[] = {{"2.4 s later buys", 1, 2.4, true}, {"2.6 s later only arms again", 2, 2.6, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TreeScreen* tree_screen = open_tree();
        ASSERT_NE(tree_screen, nullptr);
        tree_screen->select(r.slot);
        const std::string node = tree_screen->node_in(r.slot);
        // Read anew for each row, since the first row's purchase has already lowered it from 200
        // to 100, still enough for G2 at 50.
        const int64_t purse = save().daric_balance();
        bought.clear();
        ASSERT_EQ(tree_screen->slot_state(r.slot), State::AFFORDABLE);
        tap(Scancode::RETURN);
        EXPECT_TRUE(tree_screen->is_armed());
        EXPECT_EQ(tree_screen->buy_key(), "UI_CONFIRM_BUY");
        EXPECT_EQ(save().daric_balance(), purse);
        // Two frames are taken off the wait to allow for those spent around the taps. With a FRAME
        // of 1/60 s, 2.4 s comes to 142 frames and 2.6 s to 154.
        seconds(r.wait - 2.0 * FRAME);
        tap(Scancode::RETURN);
        EXPECT_EQ(save().has_tree_node("gordafarid", node), r.bought);
        EXPECT_EQ(save().daric_balance(), r.bought ? purse - Economy::price_of(node).darics : purse);
        // A late press counts as a new first press, so the screen is armed again instead of
        // falling back to idle.
        EXPECT_EQ(tree_screen->is_armed(), !r.bought);
        EXPECT_EQ(bought.size(), r.bought ? 1u : 0u);
        if (r.bought) {
            EXPECT_EQ(tree_screen->slot_state(r.slot), State::OWNED);
            EXPECT_EQ(tree_screen->state_text(), "UI_OWNED");
            EXPECT_EQ(tree_screen->cost_text(), "");
            EXPECT_FALSE(tree_screen->buy_shown());
        }
        tree.set_current_scene(nullptr);
    }
}

TEST_F(TreeScreenTest, SelectingOrSwitchingHeroBetweenThePressesCancels) {
    struct Row {
        const char* name;
        std::function<void(TreeScreenTest&)> between;
    };
    // Each row ends on slot 1 of the first hero, where it began, so a disarmed screen can't be put
    // down to a different selection. With two heroes, Up and Down both lead to the other one.
    const Row rows[] = {
        {"another slot and back",
         [](TreeScreenTest& t) {
             t.tap(Scancode::RIGHT);
             t.tap(Scancode::LEFT);
         }},
        {"a press on the same slot", [](TreeScreenTest& t) { t.click(t.screen_()->slot_zone(1)); }},
        {"the other hero and back",
         [](TreeScreenTest& t) {
             t.tap(Scancode::UP);
             t.tap(Scancode::DOWN);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TreeScreen* tree_screen = open_tree();
        click(tree_screen->buy_button());
        ASSERT_TRUE(tree_screen->is_armed());
        r.between(*this);
        EXPECT_FALSE(tree_screen->is_armed());
        EXPECT_EQ(tree_screen->selected(), 1);
        // The next press must arm again without buying; if the cancel had merely hidden the
        // prompt, this press would complete the purchase.
        click(tree_screen->buy_button());
        EXPECT_TRUE(tree_screen->is_armed());
        EXPECT_FALSE(save().has_tree_node("gordafarid", "G1"));
        tree.set_current_scene(nullptr);
    }
}

TEST_F(TreeScreenTest, KeysWrapOverTheSlotsAndSwitchTheHero) {
    TreeScreen* tree_screen = open_tree();
    tap(Scancode::LEFT);
    EXPECT_EQ(tree_screen->selected(), 10);
    // G10 is not in the catalogue, so the id must come from the hero and the slot number, not from
    // a catalogue entry.
    EXPECT_EQ(tree_screen->node_in(10), "G10");
    tap(Scancode::RIGHT);
    EXPECT_EQ(tree_screen->selected(), 1);
    // Moves off slot 1 first, so that the check after the switch shows the selection going back to
    // 1 for the new hero.
    tap(Scancode::RIGHT);
    tap(Scancode::DOWN);
    EXPECT_EQ(tree_screen->shown_hero(), "arda");
    EXPECT_EQ(tree_screen->selected(), 1);
    EXPECT_EQ(tree_screen->name_key(), "NAME_A1");
    tap(Scancode::UP);
    EXPECT_EQ(tree_screen->shown_hero(), "gordafarid");
    click(tree_screen->tab(1));
    EXPECT_EQ(tree_screen->shown_hero(), "arda");
    tap(Scancode::ESCAPE);
    EXPECT_EQ(scene_path(), TreeScreen::MUSTER_SCENE);
}

TEST_F(TreeScreenTest, OpensOnTheFrontMembersHero) {
    // Set before opening, because the screen picks its hero then; with the index left alone, the
    // other tests open on gordafarid.
    game_state->set_hero_index(5);
    EXPECT_EQ(open_tree()->shown_hero(), "arda");
}

TEST_F(TreeScreenTest, MissingPrerequisitesAreNamedInOrder) {
    TreeScreen* tree_screen = open_tree();
    tree_screen->select(5);
    EXPECT_EQ(tree_screen->slot_state(5), State::LOCKED_PREREQ);
    EXPECT_EQ(tree_screen->state_text(), "UI_TREE_LOCKED_PREREQ");  // the key shows as itself here
    engine::Catalogue english;
    english.set_locale("en");
    english.add("UI_TREE_LOCKED_PREREQ", "Needs %s");
    translations.add_catalogue(std::move(english));
    // select() is called again after each change to the texts or the save, so the detail is worked
    // out anew before it is read.
    tree_screen->select(5);
    EXPECT_EQ(tree_screen->state_text(), "Needs NAME_G1, NAME_G2");
    EXPECT_FALSE(tree_screen->buy_shown());
    EXPECT_EQ(tree_screen->cost_text(), "10 UI_DARIC_UNIT");
    save().unlock_tree_node("gordafarid", "G1");
    tree_screen->select(5);
    EXPECT_EQ(tree_screen->state_text(), "Needs NAME_G2");
    save().unlock_tree_node("gordafarid", "G2");
    tree_screen->select(5);
    // With both prerequisites owned, the price of 10 darics is all that remains, and the purse
    // covers it.
    EXPECT_EQ(tree_screen->slot_state(5), State::AFFORDABLE);
}

TEST_F(TreeScreenTest, SlotStatesAndTheirDetail) {
    struct Row {
        const char* name;
        int slot;
        State state;
        const char* state_text;
        const char* cost;
        bool buy;
    };
    // OPEN and AFFORDABLE both show Buy, while the locked states hide it. Slot 8 shows that a
    // price within the purse is not enough for AFFORDABLE: its price reads 0, but without a
    // catalogue node it stays OPEN.
    const Row rows[] = {
        {"pages in the price", 2, State::AFFORDABLE, "", "50 UI_DARIC_UNIT + 2 UI_PAGES_UNIT", true},
        {"beyond the purse", 3, State::OPEN, "", "900 UI_DARIC_UNIT", true},
        {"closed act-1 gate", 6, State::LOCKED_TIER, "UI_TREE_LOCKED_TIER_ACT1", "0 UI_DARIC_UNIT", false},
        {"a gate no rule knows", 7, State::LOCKED_TIER, "UI_TREE_LOCKED_TIER_ACT3", "0 UI_DARIC_UNIT", false},
        {"not in the catalogue", 8, State::OPEN, "", "0 UI_DARIC_UNIT", true},
    };
    TreeScreen* tree_screen = open_tree();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        tree_screen->select(r.slot);
        EXPECT_EQ(tree_screen->slot_state(r.slot), r.state);
        EXPECT_EQ(tree_screen->state_text(), r.state_text);
        EXPECT_EQ(tree_screen->cost_text(), r.cost);
        EXPECT_EQ(tree_screen->buy_shown(), r.buy);
    }
    // An open node's dim Buy neither arms nor buys.
    tree_screen->select(3);
    EXPECT_FLOAT_EQ(tree_screen->buy_button()->modulate().a, TreeScreen::DIM);
    // Clicked twice because a single press would not buy even on an affordable slot; the untouched
    // balance then proves that the first click did not arm.
    click(tree_screen->buy_button());
    click(tree_screen->buy_button());
    EXPECT_FALSE(tree_screen->is_armed());
    EXPECT_EQ(save().daric_balance(), 200);
}

TEST_F(TreeScreenTest, ASlotShownLockedCannotBeBoughtAndTheGateIsThePackagedGraphs) {
    // The screen and the purchase read one gate: the packaged graph's bosses. A downloaded
    // graph, whatever its bosses, moves neither.
    struct Row {
        const char* name;
        bool packaged_boss_cleared;
        bool downloaded_boss_cleared;
        State shown;
        bool bought;
    };
    const Row rows[] = {
        {"only the downloaded graph's boss cleared: locked, and two presses buy nothing", false, true,
         State::LOCKED_TIER, false},
        {"the packaged boss cleared: open, and bought", true, false, State::AFFORDABLE, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both graphs have an act-1 boss, told apart by id, and exactly one is cleared in each
        // row. The slot's state therefore reveals which graph the gate was read from.
        save().set_node_state("boss1", r.packaged_boss_cleared ? "cleared" : "locked");
        save().set_node_state("other_boss", r.downloaded_boss_cleared ? "cleared" : "locked");
        put_downloaded_graph(graph_of({graph_node("other_boss", {}, {{"type", "boss"}, {"act", 1}})}));
        // Campaign data is cached, so the cache is dropped after the graph is swapped and before
        // the screen opens.
        CampaignData::invalidate_cache();
        TreeScreen* tree_screen = open_tree();
        tree_screen->select(6);
        EXPECT_EQ(tree_screen->slot_state(6), r.shown);
        // `bought` also stands for the button here: a locked slot hides Buy, and the open one in
        // the second row is affordable at a price of 0.
        EXPECT_EQ(tree_screen->buy_shown(), r.bought);
        // The first Return arms and the second buys. On the locked slot both must come to nothing.
        tap(Scancode::RETURN);
        tap(Scancode::RETURN);
        EXPECT_EQ(save().has_tree_node("gordafarid", "G6"), r.bought);
        tree.set_current_scene(nullptr);
    }
}
