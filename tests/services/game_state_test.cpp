/*
 * These tests drive GameState through its front index, which picks the current member from a
 * column of eight and through that member the rig to play. Promotion moves the index forward one
 * member at a time, while a reset returns it to the hero chosen for the run. The checkpoint
 * outlives a reset but not a new run. The static lookups from hero name to index and from member
 * to translation key are checked against the same column.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/game_state.hpp"

TEST(GameState, StartsAtTheFirstMemberWithoutCheckpoint) {
    GameState state;
    EXPECT_EQ(state.hero_index(), 0);
    EXPECT_EQ(state.deaths(), 0);
    // -1 stands for no checkpoint.
    EXPECT_EQ(state.checkpoint_col(), -1);
    EXPECT_EQ(state.current_member().id, "GORDAFARID");
    EXPECT_EQ(state.current_hero(), "gordafarid");
}

TEST(GameState, FrontIndexReadsModuloEight) {
    struct Row {
        int index;
        const char* id;
        const char* rig;
    };
    // Indices outside 0 to 7 wrap both ways: 13 reads as 5, and -9 reads as 7. C++'s own -9 % 8 is
    // -1, so a bare remainder would not do for negatives.
    const Row rows[] = {
        {0, "GORDAFARID", "gordafarid"}, {3, "ARTAVARDIYA", "arda"}, {7, "MARDONIA", "arda"},
        {8, "GORDAFARID", "gordafarid"}, {13, "ARDA", "arda"},       {-1, "MARDONIA", "arda"},
        {-9, "MARDONIA", "arda"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        GameState state;
        state.set_hero_index(r.index);
        EXPECT_EQ(state.current_member().id, r.id);
        EXPECT_EQ(state.current_hero(), r.rig);
    }
}

TEST(GameState, PromotionWalksTheColumnAndWrapsAfterTheEighth) {
    GameState state;
    std::string order;
    // Nine promotions from index 0 visit 1 to 7, then 0, then 1 again; each call returns the
    // member who has just stepped up.
    for (int i = 0; i < 9; ++i) order += std::string(state.promote_next_in_column().id) + " ";
    EXPECT_EQ(order, "BAGABIGNA WIDARNA ARTAVARDIYA IRDABAMA ARDA SPITAMA MARDONIA GORDAFARID BAGABIGNA ");
    state.set_hero_index(7);
    EXPECT_EQ(state.promote_next_in_column().id, "GORDAFARID");
    EXPECT_EQ(state.hero_index(), 0);
    state.set_hero_index(-1);  // the last member, however it was reached
    EXPECT_EQ(state.promote_next_in_column().id, "GORDAFARID");
}

TEST(GameState, ResetKeepsTheCheckpointAndTheChosenHero) {
    struct Row {
        const char* name;
        const char* hero;
        int front_after_reset;
    };
    const Row rows[] = {
        {"gordafarid's run", "gordafarid", 0},
        {"arda's run retries as arda", "arda", 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameState state;
        state.start_new_run();
        // Setting the index also fixes the hero a reset goes back to; promotions move the front
        // without changing that choice.
        state.set_hero_index(GameState::column_index_for_hero(r.hero));
        state.set_checkpoint_col(40);
        for (int i = 0; i < 3; ++i) {
            state.add_death();
            state.promote_next_in_column();
        }
        state.reset_run();  // the column is spent: a new attempt
        // Three promotions took arda from 5 through 6 and 7 to 0, and the reset brings back 5. The
        // index is checked as well as the rig because several members share the rig "arda".
        EXPECT_EQ(state.hero_index(), r.front_after_reset);
        EXPECT_EQ(state.current_hero(), r.hero);
        EXPECT_EQ(state.deaths(), 0);
        EXPECT_EQ(state.checkpoint_col(), 40);

        state.start_new_run();  // back to the title: nothing of the run survives
        EXPECT_EQ(state.hero_index(), 0);
        EXPECT_EQ(state.checkpoint_col(), -1);
        // Moves the front off 0 first, so the reset has something to undo; a remembered arda would
        // bring back 5 instead of 0.
        state.promote_next_in_column();
        state.reset_run();
        EXPECT_EQ(state.hero_index(), 0);
    }
}

TEST(GameState, ColumnIndexForHeroIgnoresCase) {
    struct Row {
        const char* hero;
        int index;
    };
    // "arda" gives 5 although the member at 3 already uses that rig, so the match is on the
    // member's id. Unknown, empty and partial names fall back to 0.
    const Row rows[] = {
        {"arda", 5}, {"ARDA", 5}, {"aRdA", 5}, {"gordafarid", 0}, {"spitama", 6}, {"rostam", 0}, {"", 0}, {"ard", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hero);
        EXPECT_EQ(GameState::column_index_for_hero(r.hero), r.index);
    }
    // Each selectable hero must lead to a member who plays with that very rig.
    for (std::string_view hero : GameState::HEROES)
        EXPECT_EQ(GameState::COLUMN[GameState::column_index_for_hero(hero)].rig, hero);
}

TEST(GameState, TranslationKeysFromTheMemberId) {
    EXPECT_EQ(GameState::name_key(GameState::COLUMN[0]), "GAMEPLAY_COLUMN_GORDAFARID_NAME");
    EXPECT_EQ(GameState::name_key(GameState::COLUMN[3]), "GAMEPLAY_COLUMN_ARTAVARDIYA_NAME");
    EXPECT_EQ(GameState::passive_key(GameState::COLUMN[4]), "GAMEPLAY_COLUMN_IRDABAMA_PASSIVE");
}
