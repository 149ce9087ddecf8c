#include <gtest/gtest.h>

#include "services/events.hpp"
#include "services/game_state.hpp"
#include "services/services.hpp"

TEST(Services, InstallsTheGlobalServicesForTheirLifetime) {
    EXPECT_EQ(Events::instance(), nullptr);
    {
        Services services;
        EXPECT_EQ(Events::instance(), &services.events());
        EXPECT_EQ(GameState::instance(), &services.game_state());
        EXPECT_TRUE(Events::instance()->has_event("mission_won"));
        EXPECT_EQ(GameState::instance()->checkpoint_col(), GameState::NO_CHECKPOINT);
    }
    EXPECT_EQ(Events::instance(), nullptr);
    EXPECT_EQ(GameState::instance(), nullptr);
}
