#include <gtest/gtest.h>

#include "engine/render/animated_sprite_2d.hpp"
#include "prop_fixture.hpp"
#include "src/levels/props/chapar_station.hpp"

using namespace prop_test;

namespace {

// The column is set before the station is added, and x is the middle of a 16 px tile: column 30
// gives 488, column 10 gives 168.
ChaparStation* place_station(PropScene& s, int col) {
    auto station = std::make_unique<ChaparStation>();
    station->col = col;
    return s.add(std::move(station), {16.0f * col + 8, 224});
}

}  // namespace

TEST(ChaparStation, BanksOnceAndTheLastStationBankedHoldsTheCheckpoint) {
    PropScene s;
    ChaparStation* east = place_station(s, 30);
    ChaparStation* west = place_station(s, 10);
    EXPECT_EQ(east->post()->frame(), 0);
    StandIn* hero = s.hero({488, 205});
    s.step(2);
    EXPECT_EQ(s.state->checkpoint_col(), 30);
    EXPECT_EQ(east->post()->frame(), 1);
    EXPECT_TRUE(east->is_banked());
    // Moving away and returning makes the hero enter the same station a second time.
    hero->set_position({700, 205});
    s.step(2);
    hero->set_position({488, 205});
    s.step(2);
    EXPECT_EQ(s.heard, std::vector<std::string>{"checkpoint_reached (488,224)"}) << "passing again does nothing";

    hero->set_position({168, 205});  // back west to a station not reached before
    s.step(2);
    EXPECT_EQ(s.state->checkpoint_col(), 10) << "the last banked, not the furthest";
    EXPECT_TRUE(west->is_banked());
    EXPECT_EQ(s.heard.size(), 2u);
}

TEST(ChaparStation, AfterAReloadTheBankedStationIsLitAndTheOthersBankAgain) {
    PropScene s;
    // The stored column must be in place before the stations are added, since the banked one is
    // expected to be lit before any step.
    s.state->set_checkpoint_col(30);
    ChaparStation* banked = place_station(s, 30);
    ChaparStation* other = place_station(s, 50);
    EXPECT_TRUE(banked->is_banked()) << "lit from the start";
    EXPECT_EQ(banked->post()->frame(), 1);
    EXPECT_FALSE(other->is_banked());
    s.step();
    EXPECT_TRUE(s.heard.empty()) << "no announcement for a station lit at the start";

    StandIn* ally = s.ally({808, 205});
    s.step(2);
    EXPECT_FALSE(other->is_banked()) << "only the hero banks";
    // The hero then takes the ally's exact place, so who stands there is what differs between the
    // two checks.
    ally->queue_free();
    s.hero({808, 205});
    s.step(2);
    EXPECT_TRUE(other->is_banked());
    EXPECT_EQ(s.state->checkpoint_col(), 50);
    EXPECT_EQ(s.heard, std::vector<std::string>{"checkpoint_reached (808,224)"});
}
