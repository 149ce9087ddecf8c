#include <gtest/gtest.h>

#include "engine/core/build_paths.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/platform_input.hpp"
#include "engine/io/paths.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/actors/player/player.hpp"
#include "src/levels/level_builder.hpp"
#include "src/levels/level_loader.hpp"

// The first mission's terrain from its level file, the hero made from its scene at the "P"
// marker: it runs right for two seconds with one jump on the way, and lands again.
TEST(Mission1Hero, RunsRightJumpsAndLandsOnTheLevelTerrain) {
    ScopedService<Events> events;
    ScopedService<GameState> run;
    engine::PlatformInput::set_touchscreen_probe([] { return false; });
    auto level = LevelLoader::read_file(engine::Paths::join(engine::build_paths::source_dir(), "levels/mission1.json"));
    ASSERT_TRUE(level);
    LevelLoader::set_current(level);
    {
        engine::SceneTree tree;
        engine::Input& input = engine::Input::of(tree);
        GameInput::register_actions(input.map());
        auto* mission = tree.root()->make_child<engine::Node2D>("mission1");
        const LevelSpawns spawns = LevelBuilder::build(mission, level->rows, nullptr, nullptr, level->seam_col);

        auto* terrain = dynamic_cast<engine::StaticBody2D*>(mission->find_child("Terrain", false));
        ASSERT_NE(terrain, nullptr);
        EXPECT_EQ(terrain->collision_layer(), 1u);
        EXPECT_EQ(terrain->shape_nodes().size(), LevelBuilder::scan(level->rows, level->seam_col).solids.size());

        Player::register_scene();
        std::unique_ptr<engine::Node> scene = engine::SceneRegistry::instantiate(Player::SCENE_PATH);
        ASSERT_TRUE(dynamic_cast<Player*>(scene.get()));
        Player* hero = static_cast<Player*>(mission->add_child(std::move(scene)));
        const engine::Vector2 start = spawns.point("player");
        EXPECT_EQ(start, engine::Vector2(5 * 16 + 8, 13 * 16));  // the top centre of the "P" cell
        hero->set_global_position(start);

        auto step = [&] {
            tree.physics_step(1.0 / 60.0);
            tree.process_step(1.0 / 60.0, 1.0 / 60.0);
            tree.flush_end_of_frame();
        };
        for (int i = 0; i < 30 && !hero->is_on_floor(); ++i) step();
        ASSERT_TRUE(hero->is_on_floor());
        const float ground_y = hero->global_position().y;

        input.action_press("move_right");
        int left_floor = -1, landed = -1;
        float highest = ground_y;
        for (int i = 0; i < 120; ++i) {
            if (i == 30) input.action_press("jump");
            if (i == 36) input.action_release("jump");
            step();
            highest = std::min(highest, hero->global_position().y);
            if (left_floor < 0 && !hero->is_on_floor()) left_floor = i;
            if (left_floor >= 0 && landed < 0 && hero->is_on_floor()) landed = i;
        }
        input.action_release("move_right");

        EXPECT_GT(hero->global_position().x - start.x, 200.0f);  // 2 s at 112 px/s, nothing in the way
        EXPECT_GE(left_floor, 30);
        EXPECT_GT(landed, left_floor);
        EXPECT_LT(highest, ground_y - 16.0f);
        EXPECT_TRUE(hero->is_on_floor());
        EXPECT_FLOAT_EQ(hero->global_position().y, ground_y);
        EXPECT_FALSE(hero->is_dead());
    }
    LevelLoader::set_current(nullptr);
    engine::PlatformInput::set_touchscreen_probe({});
}
