// The column's succession in the real mission: the next hero arrives on safe ground, clear of
// the pit its forerunner fell into and of the swarm that struck it down, and untouchable for
// its first moments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "src/actors/player/player.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/mission_world.hpp"
#include "support/fixture_levels.hpp"
#include "support/mission_play.hpp"

namespace {

constexpr float TILE = 16.0f;

Player* hero_of(test_support::MissionPlay& play) { return dynamic_cast<Player*>(play.runner()->hero()); }

// Steps until the column has brought in its next hero; false when it never came.
bool next_hero_arrives(test_support::MissionPlay& play, int members_before) {
    MissionRunner* runner = play.runner();
    return play.steps_until(240, [&] {
        Player* hero = hero_of(play);
        return hero && !hero->is_dead() && runner->members_left() == members_before - 1;
    });
}

// The pit fixture played without the bot: a pit at columns 20 to 22, open to the bottom, and
// three acolytes at columns 44 to 48.
class Succession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(runner, nullptr);
        play.steps(5);
        hero = hero_of(play);
        ASSERT_NE(hero, nullptr);
    }

    test_support::MissionPlay play{
        "fx_pit_lip", {}, {{"levels/fx_pit_lip.json", test_support::fixture_level_text("fx_pit_lip")}}};
    MissionRunner* runner = play.runner();
    Player* hero = nullptr;
};

// A hero fallen into the pit from its west lip: the next one stands on level ground two columns
// either way, not on the lip.
TEST_F(Succession, APromotionAtAPitsLipArrivesOnLevelGroundClearOfIt) {
    const int before = runner->members_left();
    // It stands on the lip and steps over into the pit.
    hero->set_global_position({19 * TILE + 8.0f, runner->world().floor_top(19) - 1.0f});
    play.steps(5);
    hero->set_global_position({21 * TILE + 8.0f, 15 * TILE});
    ASSERT_TRUE(next_hero_arrives(play, before)) << "the next hero never came";
    const float x = hero->global_position().x;
    const int column = static_cast<int>(std::floor(x / TILE));
    const float top = runner->world().floor_top(column);
    ASSERT_GE(top, 0.0f) << "no floor under the next hero";
    for (int k = -MissionRunner::ARRIVAL_GROUND_COLS; k <= MissionRunner::ARRIVAL_GROUND_COLS; ++k)
        EXPECT_EQ(runner->world().floor_top(column + k), top) << "column " << column << ": the pit lies beside it";
    EXPECT_GT(hero->invulnerability(), 1.5f) << "no arrival invulnerability";
    // Left alone it keeps its feet.
    play.steps(120);
    EXPECT_EQ(runner->members_left(), before - 1);
}

// Struck down in the middle of three enemies, the next hero arrives out of their reach.
TEST_F(Succession, APromotionInASwarmArrivesOutOfItsReach) {
    ASSERT_GE(play.tree().nodes_in_group("enemies").size(), 3u) << "the fixture's swarm is missing";
    const int before = runner->members_left();
    // It stands among them and falls.
    hero->set_global_position({46 * TILE + 8.0f, runner->world().floor_top(46) - 1.0f});
    play.step();
    hero->die(std::nullopt, Shieldable::NO, "daftar");
    ASSERT_TRUE(next_hero_arrives(play, before)) << "the next hero never came";
    // The swarm as it stands now: asked of the tree again, so that none freed meanwhile is touched.
    for (engine::Node* n : play.tree().nodes_in_group("enemies"))
        if (auto* e = dynamic_cast<engine::Node2D*>(n)) {
            EXPECT_GE(e->global_position().distance_to(hero->global_position()),
                      MissionRunner::ARRIVAL_CLEARANCE - 8.0f)
                << "the next hero arrived inside the swarm";
        }
    EXPECT_GT(hero->invulnerability(), 1.5f) << "no arrival invulnerability";
}

}  // namespace
