/*
 * Opens the freed-civilians screen over a made-up roster and checks what it shows, how the
 * selection moves and what it stores in the save. A test first puts rescues and locale in place,
 * then calls open_roster, which writes the roster file and opens the scene; the screen is then
 * driven by taps and clicks and read through its accessors. MetaFreedData holds the roster in
 * static state, so the fixture resets it before and after each test.
 */
#include "src/ui/meta/freed_screen.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/input/keys.hpp"
#include "engine/text/catalogue.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/meta/meta_freed_data.hpp"
#include "ui/interlude/interlude_fixture.hpp"

using engine::JsonValue;
using engine::Scancode;

namespace {

// n rows "n01:<craft>:<i>", crafts dancer and musician by turns; milestones at 2 and 10.
JsonValue roster(int n) {
    JsonValue rows = JsonValue::array();
    for (int i = 0; i < n; ++i) {
        const std::string craft = i % 2 ? "musician" : "dancer";
        rows.push_back({{"id", "n01:" + craft + ":" + std::to_string(i)},
                        {"craft", craft},
                        {"mission", "n01"},
                        {"name_key", "NAME_" + std::to_string(i)},
                        {"bio_key", "BIO_" + std::to_string(i)}});
    }
    // Only dancer has a label key, so a musician's craft reads as an empty string; the first test
    // relies on it.
    return {{"civilians", rows},
            {"craft_label_keys", {{"dancer", "CRAFT_DANCER"}}},
            {"milestones",
             {{{"id", "two"}, {"count", 2}, {"darics", 20}}, {{"id", "ten"}, {"count", 10}, {"darics", 100}}}}};
}

class FreedScreenTest : public InterludeFixture {
protected:
    void SetUp() override {
        InterludeFixture::SetUp();
        // Drops a roster read by an earlier test; otherwise this test could be served that one
        // instead of its own file.
        MetaFreedData::reset_for_tests();
        stand_in(FreedScreen::MUSTER_SCENE);
        engine::Catalogue english;
        english.set_locale("en");
        // The two milestone lines get real formats so that their arguments can be read; keys left
        // out, such as CRAFT_DANCER, come back as the key itself.
        english.add("UI_FREED_MILESTONE_DONE", "%s: %s paid");
        english.add("UI_FREED_MILESTONE_PENDING", "%s: %s darics");
        translations.add_catalogue(std::move(english));
    }
    void TearDown() override {
        // One test switches to Persian, and the locale is static, so it is put back for the tests
        // that follow.
        UiI18n::set_locale("en");
        MetaFreedData::reset_for_tests();
        InterludeFixture::TearDown();
    }

public:
    FreedScreen* open_roster(int rows = 20) {
        data->put("data/freed.json", roster(rows));
        open(FreedScreen::SCENE);
        return screen<FreedScreen>();
    }
    // Has to build the same string as roster does for row i, since rescues are matched to
    // civilians by id: id(3) is n01:musician:3.
    static std::string id(int i) {
        return "n01:" + std::string(i % 2 ? "musician" : "dancer") + ":" + std::to_string(i);
    }
};

}  // namespace

TEST_F(FreedScreenTest, AFreedCivilianShownForTheFirstTimeIsMarkedViewedOnce) {
    save().register_rescue(id(0), "n01");
    // Cleared so that whatever marks holds further down came from opening the screen, not from
    // registering the rescue.
    marks.clear();
    FreedScreen* roster_screen = open_roster();
    ASSERT_NE(roster_screen, nullptr);
    EXPECT_EQ(roster_screen->selected(), 0);
    EXPECT_EQ(roster_screen->name_text(), "NAME_0 \u2014 CRAFT_DANCER");
    EXPECT_EQ(roster_screen->story_key(), "BIO_0");
    EXPECT_TRUE(save().is_viewed(id(0))) << "the first civilian is shown as the screen opens";
    EXPECT_FALSE(marks.empty());

    // Opening again, and showing a civilian not yet freed, stores nothing.
    tree.set_current_scene(nullptr);
    // The save already has civilian 0 as viewed, so this second opening has nothing new to record.
    marks.clear();
    roster_screen = open_roster();
    roster_screen->select(1);
    EXPECT_EQ(roster_screen->name_text(), "? \u2014 ")
        << "a craft without a label leaves the part after the dash empty";
    EXPECT_EQ(roster_screen->story_key(), "UI_FREED_UNKNOWN");
    EXPECT_FALSE(save().is_viewed(id(1)));
    EXPECT_TRUE(marks.empty());
}

TEST_F(FreedScreenTest, FreedCivilianInColourOthersAsSilhouettes) {
    save().register_rescue(id(2), "n01");
    FreedScreen* roster_screen = open_roster(4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const engine::Color tint = roster_screen->cell_portrait(i)->modulate();
        EXPECT_EQ(tint, i == 2 ? (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}) : FreedScreen::SILHOUETTE_TINT);
    }
}

TEST_F(FreedScreenTest, MovesAreHeldToTheFirstAndLastCivilian) {
    struct Row {
        const char* name;
        int from;
        Scancode key;
        int to;
    };
    // Rows are eight wide, so down adds 8 and up takes 8, and the result is clamped to 0..19: 17 +
    // 8 = 25 becomes 19, 3 - 8 = -5 becomes 0, and 2 + 8 = 10 passes unchanged.
    const Row rows[] = {
        {"down from 17 of 20 is held at 19", 17, Scancode::DOWN, 19},
        {"up from 3 is held at 0", 3, Scancode::UP, 0},
        {"right on the last stays", 19, Scancode::RIGHT, 19},
        {"left on the first stays", 0, Scancode::LEFT, 0},
        {"down a row", 2, Scancode::DOWN, 10},
        {"right to the next", 4, Scancode::RIGHT, 5},
    };
    FreedScreen* roster_screen = open_roster(20);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        roster_screen->select(r.from);
        tap(r.key);
        EXPECT_EQ(roster_screen->selected(), r.to);
    }
    tap(Scancode::RETURN);
    EXPECT_EQ(scene_path(), FreedScreen::SCENE) << "accept does nothing";
    tap(Scancode::ESCAPE);
    EXPECT_EQ(scene_path(), FreedScreen::MUSTER_SCENE);
}

TEST_F(FreedScreenTest, PersianMirrorsTheGridAndTheMoves) {
    // Set before opening, so that the grid is laid out mirrored from the start.
    UiI18n::set_locale("fa");
    FreedScreen* roster_screen = open_roster(20);
    // Civilian 0 in the top-right cell, 7 in the top-left.
    EXPECT_GT(roster_screen->cell(0)->position().x, roster_screen->cell(7)->position().x);
    EXPECT_EQ(roster_screen->cell(0)->position().y, roster_screen->cell(7)->position().y);
    // In the mirrored row, index 4 has 5 on its left and 3 on its right, so the right key lowers
    // the index.
    roster_screen->select(4);
    tap(Scancode::RIGHT);
    EXPECT_EQ(roster_screen->selected(), 3) << "right on screen is the previous civilian";
    EXPECT_EQ(roster_screen->frame()->position(), roster_screen->cell(3)->position());
    EXPECT_EQ(roster_screen->name_text(), "\u061F \u2014 ") << "the Persian question mark";
    EXPECT_GT(roster_screen->back_button()->position().x, 240.0f) << "Back at the bottom right";
}

TEST_F(FreedScreenTest, TheCountAndTheMilestonesFollowTheSave) {
    save().register_rescue(id(0), "n01");
    save().register_rescue("n09:poet:0", "n09");  // freed, but not on the roster
    save().mark_milestone_paid("two");
    FreedScreen* roster_screen = open_roster(5);
    // The first number counts the save's rescues, including the poet missing from the roster; the
    // second is the roster's length.
    EXPECT_EQ(roster_screen->count_text(), "2 / 5");
    EXPECT_EQ(roster_screen->milestone_text(), "2: 20 paid  \u00B7  10: 100 darics");
}

TEST_F(FreedScreenTest, PressesOnACellAndOnBack) {
    FreedScreen* roster_screen = open_roster(12);
    click(roster_screen->cell(9));
    EXPECT_EQ(roster_screen->selected(), 9);
    EXPECT_EQ(roster_screen->frame()->position(), roster_screen->cell(9)->position());
    click(roster_screen->back_button());
    EXPECT_EQ(scene_path(), FreedScreen::MUSTER_SCENE);
}

TEST_F(FreedScreenTest, WithoutARosterOnlyBackWorks) {
    struct Row {
        const char* name;
        std::string text;  // "" for no file
        const char* line;
    };
    const Row rows[] = {
        {"no file", "", "MetaFreedData: no roster at "},
        {"not an object", "[1, 2]", "MetaFreedData: malformed freed.json"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The loop reopens the screen without a new SetUp, so the previous row's failed load has
        // to be forgotten here for the loader to run and log again.
        MetaFreedData::reset_for_tests();
        if (!r.text.empty()) data->put("data/freed.json", r.text);
        // Registered again on the second pass, yet the count below stays at 1 / 0: a repeated id
        // is counted once.
        save().register_rescue("n01:dancer:0", "n01");
        engine::LogCapture log;
        open(FreedScreen::SCENE);
        FreedScreen* roster_screen = screen<FreedScreen>();
        ASSERT_NE(roster_screen, nullptr);
        EXPECT_EQ(log.count_containing(r.line), 1u);
        EXPECT_TRUE(roster_screen->civilians().empty());
        EXPECT_EQ(roster_screen->count_text(), "1 / 0");
        EXPECT_EQ(roster_screen->milestone_text(), "");
        EXPECT_EQ(roster_screen->name_text(), "");
        // With no civilians the selection has to stay at 0 rather than fall to -1, the last index
        // of an empty list.
        tap(Scancode::DOWN);
        EXPECT_EQ(roster_screen->selected(), 0);
        tap(Scancode::ESCAPE);
        EXPECT_EQ(scene_path(), FreedScreen::MUSTER_SCENE);
        tree.set_current_scene(nullptr);
    }
}
