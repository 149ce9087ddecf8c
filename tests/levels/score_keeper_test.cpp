#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "services/events.hpp"
#include "services/service_slot.hpp"
#include "src/levels/score_keeper.hpp"

namespace {

struct Heard {
    std::vector<int> scores;
    std::vector<std::pair<int, int>> combos;
    std::vector<std::pair<std::string, int>> bonuses;
};

class ScoreKeeperTest : public ::testing::Test {
protected:
    ScoreKeeperTest() {
        keeper = tree.root()->make_child<ScoreKeeper>();
        events->score_changed.connect([this](int t) { heard.scores.push_back(t); });
        events->combo_changed.connect([this](int c, int m) { heard.combos.push_back({c, m}); });
        events->style_bonus.connect([this](const std::string& k, int p, engine::Vector2) {
            heard.bonuses.push_back({k, p});
        });
    }
    void kill(int points, const char* kind = "arrow") { events->enemy_killed_by.emit(points, kind, {10, 20}); }

    ScopedService<Events> events;
    engine::SceneTree tree;
    ScoreKeeper* keeper = nullptr;
    Heard heard;
};

}  // namespace

TEST_F(ScoreKeeperTest, ChainPaysRisingMultiplierCappedAtFour) {
    for (int i = 0; i < 6; ++i) kill(100);
    EXPECT_EQ(heard.scores, (std::vector<int>{100, 300, 600, 1000, 1400, 1800}));
    EXPECT_EQ(heard.combos.back(), (std::pair<int, int>{6, 4}));  // the count goes on past the cap
}

TEST_F(ScoreKeeperTest, WindowClosesOnceOnGameTime) {
    kill(100);
    tree.set_time_scale(0.5);
    tree.step(2.0);  // 1.0 s of game time: still open
    kill(100);
    EXPECT_EQ(keeper->multiplier(), 2);
    tree.set_time_scale(1.0);
    tree.set_paused(true);
    tree.step(3.0);  // paused: the window waits
    EXPECT_EQ(keeper->combo(), 2);
    tree.set_paused(false);
    tree.step(2.5);
    tree.step(1.0);
    int closes = 0;
    for (auto c : heard.combos) closes += c == std::pair<int, int>{0, 1};
    EXPECT_EQ(closes, 1);
    size_t scores_before = heard.scores.size();
    kill(100);  // a fresh chain
    EXPECT_EQ(heard.combos.back(), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(heard.scores.size(), scores_before + 1);
}

TEST_F(ScoreKeeperTest, StyleBonusesMeleeAndAirborne) {
    kill(100);
    kill(100);
    kill(100, "melee");  // third of a chain: 300 and a sagaris bonus of 150
    EXPECT_EQ(heard.bonuses, (std::vector<std::pair<std::string, int>>{{"sagaris", 150}}));
    EXPECT_EQ(keeper->total(), 100 + 200 + 300 + 150);
    kill(0, "melee");  // nothing to pay, nothing announced
    EXPECT_EQ(heard.bonuses.size(), 1u);

    // A hero off the floor: an airborne kill of 150 as the second of a chain pays 300 + 105.
    auto* hero = tree.root()->make_child<engine::CharacterBody2D>();
    hero->add_to_group("player");
    tree.step(3.0);
    heard.bonuses.clear();
    kill(10);
    kill(150, "melee");
    // The opening kill of 10 in the air already pays its own small airborne bonus.
    EXPECT_EQ(heard.bonuses,
              (std::vector<std::pair<std::string, int>>{{"airborne", 3}, {"sagaris", 150}, {"airborne", 105}}));
}

TEST_F(ScoreKeeperTest, AwardIsFlat) {
    kill(100);
    kill(100);
    keeper->award(500);
    EXPECT_EQ(keeper->total(), 800);
    EXPECT_EQ(heard.scores.back(), 800);
    EXPECT_EQ(keeper->multiplier(), 2);
}
