/*
 * Plays the hero over the first mission's terrain by pressing named input actions and stepping a
 * scene tree by hand, with no mission runner in between. The fixture reads the level, builds its
 * terrain and registers the hero and arrow scenes; a test then places the hero, drives it for a
 * counted number of 1/60 s steps and reads the outcome from the hero, the tree's groups or
 * counters on the event bus. A test has to check `level` first and place the hero before it steps,
 * since the rest rests on both.
 */
#include <gtest/gtest.h>

#include <memory>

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
#include "src/actors/hit_protocol.hpp"
#include "src/actors/player/player.hpp"
#include "src/levels/level_builder.hpp"
#include "src/levels/level_loader.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/naphtha_pool.hpp"

namespace {

// The first mission's terrain from its level file, with the bus, the run state, the game's
// input actions and the hero made from its scene at the "P" marker.
struct Mission1Scene {
    ScopedService<Events> events;
    ScopedService<GameState> run;
    std::shared_ptr<const LevelData> level;
    std::unique_ptr<engine::SceneTree> tree;
    engine::Node2D* mission = nullptr;
    LevelSpawns spawns;
    Player* hero = nullptr;

    // A level that can't be read ends the constructor early with `tree` and `mission` still null,
    // so each test asserts `level` before it calls input(), step() or place_hero().
    Mission1Scene() {
        engine::PlatformInput::set_touchscreen_probe([] { return false; });
        level = LevelLoader::read_file(engine::Paths::join(engine::build_paths::source_dir(), "levels/mission1.json"));
        if (!level) return;
        LevelLoader::set_current(level);
        tree = std::make_unique<engine::SceneTree>();
        GameInput::register_actions(input().map());
        mission = tree->root()->make_child<engine::Node2D>("mission1");
        spawns = LevelBuilder::build(mission, level->rows, nullptr, nullptr, level->seam_col);
        Player::register_scene();
        Arrow::register_scene();
    }
    // The nodes go before the current level is cleared, so none outlives the level it was built
    // from. The touchscreen probe is process-wide and is put back to an empty one for the tests
    // that follow.
    ~Mission1Scene() {
        tree.reset();
        LevelLoader::set_current(nullptr);
        engine::PlatformInput::set_touchscreen_probe({});
    }
    engine::Input& input() { return engine::Input::of(*tree); }
    // The type is checked while the scene is still owned here, so a scene of another type is freed
    // and null comes back. After add_child the mission owns the node and `hero` merely points at
    // it.
    Player* place_hero() {
        std::unique_ptr<engine::Node> scene = engine::SceneRegistry::instantiate(Player::SCENE_PATH);
        if (!dynamic_cast<Player*>(scene.get())) return nullptr;
        hero = static_cast<Player*>(mission->add_child(std::move(scene)));
        hero->set_global_position(spawns.point("player"));
        return hero;
    }
    // One frame is physics, then process, then the end-of-frame flush. Sixty steps make a second,
    // so step(90) plays 1.5 s.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tree->physics_step(1.0 / 60.0);
            tree->process_step(1.0 / 60.0, 1.0 / 60.0);
            tree->flush_end_of_frame();
        }
    }
};

}  // namespace

// The hero runs right for two seconds with one jump on the way, and lands again.
TEST(Mission1Hero, RunsRightJumpsAndLandsOnTheLevelTerrain) {
    Mission1Scene m;
    ASSERT_TRUE(m.level);
    {
        engine::Input& input = m.input();
        engine::Node2D* mission = m.mission;
        const LevelSpawns& spawns = m.spawns;
        const auto& level = m.level;
        auto* terrain = dynamic_cast<engine::StaticBody2D*>(mission->find_child("Terrain", false));
        ASSERT_NE(terrain, nullptr);
        EXPECT_EQ(terrain->collision_layer(), 1u);
        EXPECT_EQ(terrain->shape_nodes().size(), LevelBuilder::scan(level->rows, level->seam_col).solids.size());

        Player* hero = m.place_hero();
        ASSERT_TRUE(hero);
        const engine::Vector2 start = spawns.point("player");
        EXPECT_EQ(start, engine::Vector2(5 * 16 + 8, 13 * 16));  // the top centre of the "P" cell
        auto step = [&] { m.step(); };
        // The hero gets at most half a second to settle; its resting height is then the reference
        // for the jump and the landing.
        for (int i = 0; i < 30 && !hero->is_on_floor(); ++i) step();
        ASSERT_TRUE(hero->is_on_floor());
        const float ground_y = hero->global_position().y;

        input.action_press("move_right");
        int left_floor = -1, landed = -1;
        float highest = ground_y;
        for (int i = 0; i < 120; ++i) {
            // The key is down for steps 30 to 35, a tenth of a second. The floor may not be left
            // before step 30, so a gap or bump on the way would fail the test.
            if (i == 30) input.action_press("jump");
            if (i == 36) input.action_release("jump");
            step();
            // y grows downwards, so the highest point is the smallest y.
            highest = std::min(highest, hero->global_position().y);
            if (left_floor < 0 && !hero->is_on_floor()) left_floor = i;
            if (left_floor >= 0 && landed < 0 && hero->is_on_floor()) landed = i;
        }
        input.action_release("move_right");

        // Full speed for the whole two seconds would give 224 px, which leaves 24 px for getting
        // up to speed.
        EXPECT_GT(hero->global_position().x - start.x, 200.0f);  // 2 s at 112 px/s, nothing in the way
        EXPECT_GE(left_floor, 30);
        EXPECT_GT(landed, left_floor);
        EXPECT_LT(highest, ground_y - 16.0f);
        EXPECT_TRUE(hero->is_on_floor());
        EXPECT_FLOAT_EQ(hero->global_position().y, ground_y);
        EXPECT_FALSE(hero->is_dead());
    }
}

// The bow fires by itself, the melee key swings, and a tapped pot bursts on the ground and
// leaves burning pools.
TEST(Mission1Hero, ShootsByItselfStrikesOnItsKeyAndThrowsAPotThatBurns) {
    Mission1Scene m;
    ASSERT_TRUE(m.level);
    ASSERT_TRUE(m.place_hero());
    int swings = 0, pots = 0, bursts = 0, pools = 0;
    m.events->melee_swung.connect(nullptr, [&](engine::Vector2, int) { ++swings; });
    m.events->pot_thrown.connect(nullptr, [&](engine::Vector2) { ++pots; });
    m.events->explosion_spawned.connect(nullptr, [&](engine::Vector2, float) { ++bursts; });
    m.events->naphtha_ignited.connect(nullptr, [&](engine::Vector2) { ++pools; });
    m.step(30);
    EXPECT_GE(m.tree->group_size(Groups::PLAYER_PROJECTILES), 2u) << "arrows in flight, no input given";
    m.input().action_press("melee");
    m.step();
    m.input().action_release("melee");
    EXPECT_EQ(swings, 1);
    m.input().action_press("grenade");
    m.step();
    m.input().action_release("grenade");
    // A second and a half covers the flight, the burst and the ignition, and is short enough that
    // the three pools still burn when the group is counted.
    m.step(90);
    EXPECT_EQ(pots, 1);
    EXPECT_EQ(bursts, 1);
    EXPECT_EQ(pools, 3);
    EXPECT_EQ(m.tree->group_size(Groups::NAPHTHA_POOLS), 3u);
    EXPECT_FALSE(m.hero->is_dead());
    // The registry is static and outlives the tree, so the tree is freed here, before the
    // fixture's end, to see the pools take themselves out.
    m.tree.reset();
    EXPECT_TRUE(NaphthaPool::registry().empty()) << "the pools leave the registry with the mission";
}

// Under the ruin's first platform (columns 84 to 87, its underside 48 px above the ground) the
// hero runs straight on: nothing before it leaves it caught between a step and that underside.
TEST(Mission1Hero, RunsOnUnderTheRuinsPlatform) {
    Mission1Scene m;
    ASSERT_TRUE(m.level);
    Player* hero = m.place_hero();
    ASSERT_TRUE(hero);
    // The start is x 1304, three columns west of the platform. A second at 112 px/s ends near
    // 1416, only 8 px past the 1408 asked for below, so even a short snag shows.
    hero->set_global_position({81 * 16.0f + 8.0f, 13 * 16.0f});
    hero->set_invulnerability(999.0f);
    m.step(30);
    ASSERT_TRUE(hero->is_on_floor());
    m.input().action_press("move_right");
    m.step(60);
    m.input().action_release("move_right");
    EXPECT_GT(hero->global_position().x, 88 * 16.0f);
    EXPECT_FALSE(hero->is_dead());
}
