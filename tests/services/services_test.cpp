#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/services.hpp"

TEST(Services, InstallsTheGlobalServicesForTheirLifetime) {
    EXPECT_EQ(Events::instance(), nullptr);
    {
        Services services(nullptr);
        EXPECT_EQ(Events::instance(), &services.events());
        EXPECT_EQ(GameState::instance(), &services.game_state());
        EXPECT_TRUE(Events::instance()->has_event("mission_won"));
        EXPECT_EQ(GameState::instance()->checkpoint_col(), GameState::NO_CHECKPOINT);
    }
    EXPECT_EQ(Events::instance(), nullptr);
    EXPECT_EQ(GameState::instance(), nullptr);
}

TEST(Services, RegistersTheGameActionsOnTheTreesInputMap) {
    engine::SceneTree tree;
    Services services(&tree);
    ASSERT_NE(services.game_input(), nullptr);
    EXPECT_EQ(GameInput::instance(), services.game_input());
    EXPECT_TRUE(engine::Input::of(tree).map().has_action("grenade"));
}
