/*
 * Tests the screen where the player picks a hero and embarks on a campaign node. A test prepares
 * the save, the GameState and the campaign graph, opens the screen with open_muster, then acts by
 * clicks and keys and reads the result from the screen, the save and the scene path. The chosen
 * hero lives in three places that have to agree: the screen's index (0 or 1), the saved id, and
 * the place in the column (0 or 5) held by GameState. The node passes through
 * InterludeContext::embark_node_id, which has to be set before the screen opens and outlives it.
 */
#include "src/ui/interlude/muster.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/build_paths.hpp"
#include "engine/input/keys.hpp"
#include "engine/ui/panel.hpp"
#include "src/campaign/campaign_flow.hpp"
#include "src/campaign/interlude_context.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/lib/interlude_ink.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/results/results_menu.hpp"
#include "ui/interlude/interlude_fixture.hpp"

using engine::JsonValue;
using engine::Scancode;
using test_support::graph_node;
using test_support::graph_of;

namespace {

constexpr const char* MAP = "src/ui/map/campaign_map";
constexpr const char* MISSION = "src/levels/muster_lvl";

//   susa (level "muster_lvl", two beats) -> camp (no level)
JsonValue muster_graph() {
    // "camp" has no level_id, and that alone is what makes it a node one cannot embark on. The
    // figures under "reward" come back word for word in the expected orders text, so a change here
    // has to be made there too.
    return graph_of({
        graph_node("susa", {"camp"},
                   {{"level_id", "muster_lvl"},
                    {"city", {{"en", "Susa"}}},
                    {"province", {{"en", "Elam"}}},
                    {"beats", {"ambush", "rescue"}},
                    {"reward", {{"captives", 3}, {"stones", 1}, {"daric_low", 40}, {"daric_high", 90}}}}),
        graph_node("camp", {}, {{"city", {{"en", "Camp"}}}}),
    });
}

class MusterScreenTest : public InterludeFixture {
protected:
    void SetUp() override {
        InterludeFixture::SetUp();
        put_packaged_graph(muster_graph());
        stand_in(MAP);
        stand_in(MISSION);
        for (const Muster::Nav& nav : Muster::NAV_KEYS) stand_in(std::string(nav.scene));
    }

public:
    // These are public because the rows' lambdas call them through a MusterScreenTest&. A test
    // body is a member of a derived class, and C++ does not let it reach protected members through
    // a reference to the base.
    Muster* muster() const { return screen<Muster>(); }
    void open_muster(const std::string& node = "susa") {
        // The node is handed over before the scene is built. Passing "" tests the case where no
        // node is handed over and the screen has to find one itself.
        InterludeContext::embark_node_id = node;
        open(Muster::SCENE);
        ASSERT_NE(muster(), nullptr);
    }
};

}  // namespace

TEST_F(MusterScreenTest, OpensOnTheSavedHeroAndSavesTheChoiceOnce) {
    struct Row {
        const char* name;
        std::string saved;
        int hero_index;  // of GameState before opening
        int chosen;
        int front;  // hero_index after opening
        const char* hero_key;
    };
    // The saved id wins over hero_index when it is known. Otherwise hero_index is clamped to the
    // two heroes: 5 becomes 1, which is Arda, and the column place is then set to hers, 5. With
    // the unknown "rostam" and index 0 the result is hero 0 at place 0.
    const Row rows[] = {
        {"arda saved", "arda", 0, 1, 5, "UI_HERO_ARDA"},
        {"gordafarid saved", "gordafarid", 5, 0, 0, "UI_HERO_GORDAFARID"},
        {"a fresh save falls back to the front member, clamped", "", 5, 1, 5, "UI_HERO_ARDA"},
        {"an unknown hero falls back to the front member", "rostam", 0, 0, 0, "UI_HERO_GORDAFARID"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        save().set_hero_selected(r.saved);
        game_state->set_hero_index(r.hero_index);
        // Cleared after the setup has written to the save, so that the count below covers the
        // opening alone. Exactly one HERO mark is expected, also where the saved hero was already
        // the right one.
        marks.clear();
        open_muster();
        EXPECT_EQ(muster()->chosen_hero(), r.chosen);
        EXPECT_EQ(game_state->hero_index(), r.front);
        EXPECT_EQ(muster()->hero_name_key(), r.hero_key);
        EXPECT_EQ(save().hero_selected(), GameState::HEROES[static_cast<size_t>(r.chosen)]);
        EXPECT_EQ(std::count(marks.begin(), marks.end(), SaveService::HERO), 1);
        tree.set_current_scene(nullptr);
    }
}

TEST_F(MusterScreenTest, ArdaLeadsTheColumnStripAndEmbarksAtHerPlace) {
    save().set_hero_selected("arda");
    game_state->set_hero_index(5);
    // A death left from an earlier run; the embark below has to bring the count back to 0.
    game_state->add_death();
    open_muster();
    // The strip runs in the order of succession from Arda on, wrapping: none of it is fallen.
    for (int i = 0; i < GameState::COLUMN_SIZE; ++i)
        EXPECT_EQ(muster()->strip_member(i), GameState::COLUMN[static_cast<size_t>((5 + i) % 8)].id) << i;
    muster()->choose_hero(0);
    EXPECT_EQ(muster()->strip_member(0), "GORDAFARID") << "the strip follows the choice";
    muster()->choose_hero(1);
    EXPECT_TRUE(muster()->can_embark());
    EXPECT_EQ(muster()->focused_bottom(), Muster::Bottom::EMBARK);
    // Accept alone is enough, since on a node with a level the focus already rests on Embark.
    tap(Scancode::RETURN);
    EXPECT_EQ(scene_path(), MISSION);
    EXPECT_EQ(game_state->hero_index(), 5);
    EXPECT_EQ(game_state->deaths(), 0);
    EXPECT_EQ(game_state->checkpoint_col(), GameState::NO_CHECKPOINT);
}

TEST_F(MusterScreenTest, EmbarkStartsANewRunWithTheChosenHero) {
    struct Row {
        const char* name;
        std::function<void(MusterScreenTest&)> embark;
        int front;
    };
    const Row rows[] = {
        {"gordafarid by the Embark button", [](MusterScreenTest& t) { t.click(t.muster()->embark_button()); }, 0},
        {"arda chosen by keys, then accept on Embark",
         [](MusterScreenTest& t) {
             t.tap(Scancode::DOWN);   // to the hero cards
             t.tap(Scancode::RIGHT);  // arda
             t.tap(Scancode::UP);     // back to Back and Embark
             t.tap(Scancode::SPACE);
         },
         5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The first row leaves its own state behind, so hero, checkpoint and run time are set
        // again here. The checkpoint and the 75 seconds stand for an old run, and both have to be
        // gone after embarking.
        save().set_hero_selected("gordafarid");
        game_state->set_checkpoint_col(12);
        ResultsMenu::run_seconds = 75.0;
        open_muster();
        r.embark(*this);
        EXPECT_EQ(scene_path(), MISSION);
        EXPECT_EQ(game_state->hero_index(), r.front);
        EXPECT_EQ(game_state->checkpoint_col(), GameState::NO_CHECKPOINT);
        EXPECT_EQ(ResultsMenu::run_seconds, 0.0);
        tree.set_current_scene(nullptr);
    }
}

TEST_F(MusterScreenTest, ANodeWithoutALevelCannotEmbark) {
    open_muster("camp");
    EXPECT_FALSE(muster()->can_embark());
    EXPECT_EQ(muster()->focused_bottom(), Muster::Bottom::BACK);
    // The first argument follows the focus and the second stays false for a node without a level:
    // (false, false) here, (true, false) once Embark has the focus below.
    EXPECT_EQ(muster()->embark_button()->style(), InterludeInk::button_primary(false, false));
    EXPECT_EQ(muster()->back_button()->style(), InterludeInk::button(true));
    // Neither a click nor accept may leave the screen. The button can still take the focus, so
    // both ways in have to be tried.
    click(muster()->embark_button());
    EXPECT_EQ(scene_path(), Muster::SCENE);
    tap(Scancode::RIGHT);  // focus Embark
    EXPECT_EQ(muster()->focused_bottom(), Muster::Bottom::EMBARK);
    tap(Scancode::RETURN);
    EXPECT_EQ(scene_path(), Muster::SCENE);
    EXPECT_EQ(muster()->embark_button()->style(), InterludeInk::button_primary(true, false));
}

TEST_F(MusterScreenTest, NavigationButtonsOpenTheMetaScreens) {
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        // The click leaves the screen, so it is opened again for the next button.
        open_muster();
        click(muster()->nav_button(n));
        EXPECT_EQ(scene_path(), Muster::NAV_KEYS[static_cast<size_t>(n)].scene);
    }
    // By keys: up from Back and Embark reaches the buttons; right three times reaches the robes.
    open_muster();
    tap(Scancode::UP);
    EXPECT_EQ(muster()->focus_row(), Muster::Row::NAV);
    for (int i = 0; i < 3; ++i) tap(Scancode::RIGHT);
    EXPECT_EQ(muster()->nav_button(3)->style(), InterludeInk::button(true));
    tap(Scancode::RETURN);
    EXPECT_EQ(scene_path(), Muster::NAV_KEYS[3].scene);
}

TEST_F(MusterScreenTest, FocusWrapsOverTheButtonsAndTheRows) {
    open_muster();
    tap(Scancode::UP);
    // Four steps right over four buttons come back to the first, and one step left from there
    // wraps to the last.
    for (int i = 0; i < 4; ++i) tap(Scancode::RIGHT);
    EXPECT_EQ(muster()->focused_nav(), 0);
    tap(Scancode::LEFT);
    EXPECT_EQ(muster()->focused_nav(), 3);
    tap(Scancode::UP);  // from the buttons up to the hero cards
    EXPECT_EQ(muster()->focus_row(), Muster::Row::HEROES);
    tap(Scancode::DOWN);
    EXPECT_EQ(muster()->focus_row(), Muster::Row::NAV);
    // Left and right on the cards choose, wrapping, and save at once.
    tap(Scancode::UP);
    tap(Scancode::LEFT);
    EXPECT_EQ(muster()->chosen_hero(), 1);
    EXPECT_EQ(save().hero_selected(), "arda");
    tap(Scancode::LEFT);
    EXPECT_EQ(muster()->chosen_hero(), 0);
    EXPECT_EQ(game_state->hero_index(), 0);
}

TEST_F(MusterScreenTest, BackLeadsToTheMap) {
    struct Row {
        const char* name;
        std::function<void(MusterScreenTest&)> leave;
    };
    const Row rows[] = {
        {"the Back button", [](MusterScreenTest& t) { t.click(t.muster()->back_button()); }},
        {"cancel", [](MusterScreenTest& t) { t.tap(Scancode::ESCAPE); }},
        {"accept on Back",
         [](MusterScreenTest& t) {
             // The focus starts on Embark, so one step left is needed before accept means Back.
             t.tap(Scancode::LEFT);
             t.tap(Scancode::RETURN);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open_muster();
        r.leave(*this);
        EXPECT_EQ(scene_path(), MAP);
    }
}

TEST_F(MusterScreenTest, PickingACardChoosesThatHero) {
    open_muster();
    // A click on a card does two things at once, moving the focus to the hero row and choosing,
    // but it does not embark.
    click(muster()->hero_card(1));
    EXPECT_EQ(muster()->focus_row(), Muster::Row::HEROES);
    EXPECT_EQ(muster()->chosen_hero(), 1);
    EXPECT_EQ(muster()->hero_name_key(), "UI_HERO_ARDA");
    EXPECT_EQ(scene_path(), Muster::SCENE);
}

TEST_F(MusterScreenTest, HeroCardsStandAtTheirOwnSizeAndTheirFramesDoNotOverlap) {
    open_muster();
    const engine::Vector2i own = UiIcons::card_size();
    // The picture is wider than its drawn frame by a margin on both sides. The step between cards
    // is compared with the frame's width, so the margins may overlap while the frames may not.
    const float frame_w = static_cast<float>(own.x - 2 * UiIcons::CARD_MARGIN_X);
    const engine::Control* first = muster()->hero_card(0);
    const engine::Control* second = muster()->hero_card(1);
    for (const engine::Control* card : {first, second}) {
        const auto* picture = dynamic_cast<const engine::TextureRect*>(card);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->texture(), nullptr);
        EXPECT_EQ(card->size(), (engine::Vector2{static_cast<float>(own.x), static_cast<float>(own.y)}))
            << "never squashed";
        EXPECT_EQ(picture->texture()->size(), card->size());
        EXPECT_GE(card->position().x, 0.0f);
        EXPECT_LE(card->position().x + card->size().x, Muster::HERO_W) << "inside the hero section";
    }
    EXPECT_EQ(second->position().x - first->position().x, Muster::CARD_STEP);
    EXPECT_GE(Muster::CARD_STEP, frame_w) << "the drawn frames stand apart";
}

TEST_F(MusterScreenTest, ShowsThePurseTheWornPerksAndTheOrders) {
    // The perk data and the save are filled before opening. Two slots with one perk worn give one
    // name and one empty slot on the line.
    data->put("data/perks.json", JsonValue{{"perks", {{{"id", "hawk"}, {"name_key", "PERK_HAWK"}}}}});
    save().unlock_perk("hawk");
    save().set_perk_slots(2);
    save().set_equipped_perks({"hawk"});
    open_muster();
    EXPECT_EQ(muster()->perk_line(), "PERK_HAWK \u00B7 UI_PERK_SLOT_EMPTY");
    EXPECT_EQ(muster()->purse_text(), "0 UI_DARIC_UNIT  |  0 UI_PAGES_UNIT");
    // The lines are the province (not the city), the beats joined by " / " with their ids
    // upper-cased into keys, the captives, the stones and the daric range.
    EXPECT_EQ(muster()->orders_text(),
              "Elam\nUI_ROUTE_BEAT_AMBUSH / UI_ROUTE_BEAT_RESCUE\nUI_ROUTE_CAPTIVES 3\nUI_ROUTE_STONES 1\n~40-90 "
              "UI_DARIC_UNIT");
}

TEST_F(MusterScreenTest, AFreeSlotOnThePerkLineSaysItIsAPerkSlot) {
    // In the game's own words: a newcomer reading the line under the column learns what is empty.
    struct Row {
        const char* locale;
        const char* perk;  // the word for a perk, as the perk screen's title has it
    };
    const Row rows[] = {{"en", "PERK"}, {"fa", "\u0628\u0631\u062A\u0631\u06CC"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.locale);
        // The real catalogue is loaded here because the fixture's server shows bare keys, and a
        // key would say nothing about the words a player reads.
        ASSERT_TRUE(translations.add_catalogue_file(std::string(engine::build_paths::source_dir()) +
                                                    "/assets/i18n/ui." + r.locale + ".translation"));
        UiI18n::set_locale(r.locale);
        open_muster();
        EXPECT_NE(muster()->perk_line().find(r.perk), std::string::npos) << muster()->perk_line();
        tree.set_current_scene(nullptr);
    }
    UiI18n::set_locale("en");
}

TEST_F(MusterScreenTest, RewardFiguresOfADownloadedGraphReadAsWholeNumbers) {
    // Figures may be of any JSON type or size: 2.9 is cut to 2, text counts as 0, and 1e300 and
    // 2^64 - 1, both too large for a signed 64-bit integer, also become 0. The two leading line
    // breaks are the empty province and beats.
    put_downloaded_graph(graph_of({graph_node(
        "far", {},
        {{"reward",
          {{"captives", 2.9}, {"stones", "many"}, {"daric_low", 1e300}, {"daric_high", 18446744073709551615ULL}}}})}));
    // The graph is cached, so it has to be forgotten before orders_for can be sure to read the one
    // just written.
    CampaignData::invalidate_cache();
    EXPECT_EQ(Muster::orders_for("far"), "\n\nUI_ROUTE_CAPTIVES 2\nUI_ROUTE_STONES 0\n~0-0 UI_DARIC_UNIT");
}

TEST_F(MusterScreenTest, SettlesTheNodeWhenNoneIsHandedOver) {
    struct Row {
        const char* name;
        std::string current;
        bool graph;
        std::string shown;
    };
    const Row rows[] = {
        {"the save's current node", "camp", true, "camp"},
        {"else the graph's first node", "", true, "susa"},
        {"else none at all", "", false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        save().set_current_node(r.current);
        // Both sources have to fail for there to be no graph: the downloaded text is broken JSON
        // and the packaged file is an empty object. They stay that way, so this row has to come
        // last.
        if (!r.graph) put_downloaded_text("{");
        if (!r.graph) data->put("levels/campaign.json", JsonValue::object());
        CampaignData::invalidate_cache();
        open_muster("");
        EXPECT_EQ(muster()->node_id(), r.shown);
        // The node the screen settled on is written back to the hand-over record, where later
        // screens find it.
        EXPECT_EQ(InterludeContext::embark_node_id, r.shown);
        if (!r.graph) {
            EXPECT_FALSE(muster()->can_embark());
            EXPECT_EQ(muster()->orders_text(), "\n\nUI_ROUTE_CAPTIVES 0\nUI_ROUTE_STONES 0\n~0-0 UI_DARIC_UNIT");
            // Even with no node at all, the screen has to open, show zeros and let the player back
            // out to the map.
            tap(Scancode::ESCAPE);
            EXPECT_EQ(scene_path(), MAP);
        }
        tree.set_current_scene(nullptr);
    }
}

TEST_F(MusterScreenTest, ReturningFromAMetaScreenShowsTheSameNode) {
    open_muster("camp");
    click(muster()->nav_button(0));
    ASSERT_NE(scene_path(), Muster::SCENE);
    // The save now names another node, which proves that the handed-over one wins. The screen is
    // reopened with open(), because open_muster would overwrite the hand-over.
    save().set_current_node("susa");
    open(Muster::SCENE);
    EXPECT_EQ(muster()->node_id(), "camp");
}
