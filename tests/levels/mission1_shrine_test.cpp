// The first mission's shrine, played through the real mission scene: a hero on the threshold as
// the Warden's fight starts is inside the fight, never lifted out by its rising west barrier.
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/levels/mission1_map.hpp"
#include "src/levels/mission_runner.hpp"
#include "support/mission_play.hpp"

TEST(Mission1Shrine, AHeroOnTheThresholdAsTheFightStartsIsInsideIt) {
    constexpr float SPAN_WEST = Mission1Map::SHRINE_COL_MIN * 16.0f;
    struct Row {
        const char* name;
        bool walks_in;  // walks east into the trigger and stops as the fight begins; else stands still
        int start_col;
    };
    const Row rows[] = {
        {"walking in and stopping as it begins", true, 337},
        {"standing on the span's first column", false, Mission1Map::SHRINE_COL_MIN},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test_support::MissionPlay play("mission1", {"--start-col=" + std::to_string(r.start_col)});
        MissionRunner* runner = play.runner();
        ASSERT_NE(runner, nullptr);
        engine::Node2D* hero = runner->hero();
        ASSERT_NE(hero, nullptr);
        play.steps(30);
        const float floor_y = hero->global_position().y;
        auto fighting = [&] { return runner->find_child_of_type<Warden>() != nullptr; };
        engine::Input& input = engine::Input::of(play.tree());
        if (r.walks_in) {
            input.action_press("move_right");
            ASSERT_TRUE(play.steps_until(240, fighting));
            input.action_release("move_right");
        } else {
            runner->enter_shrine();
            ASSERT_TRUE(play.steps_until(5, fighting));
        }
        const float stopped_x = hero->global_position().x;
        play.steps(90);
        EXPECT_GE(hero->global_position().x, SPAN_WEST) << "stood at x " << stopped_x << " as the fight began";
        EXPECT_NEAR(hero->global_position().y, floor_y, 1.0f) << "lifted off the floor";
    }
}
