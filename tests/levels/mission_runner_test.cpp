#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/files.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/tile_layer.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/fx/fx_conductor.hpp"
#include "src/levels/feat_tracker.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/props/liberation_flag.hpp"
#include "src/levels/score_keeper.hpp"
#include "support/mission_play.hpp"

namespace {

// What the player reads for a key: the catalogues may or may not be loaded in this process.
std::string tr(const std::string& key) { return engine::TranslationServer::instance().translate(key); }

// The hero as the runner sees it: revivals are counted, the killer line is fixed.
class FakeHero : public engine::Node2D, public ColumnFront {
public:
    FakeHero() : engine::Node2D("Player") { add_to_group("player"); }
    std::string last_killer() const override { return "scribe"; }
    void revive_as_next() override { ++revivals; }
    int revivals = 0;
};

// A mission scene alone on the tests' rig, with a stand-in hero scene.
class RunnerTest : public ::testing::Test {
protected:
    MissionRunner* enter(const std::string& path) {
        game.open(path);
        return game.runner();
    }

    test_support::MissionPlay game{test_support::MissionPlay::Options().opening_later().with_args({}).with_scenes(
        test_support::MissionPlay::mission_with_stand_in_hero<FakeHero>())};
    engine::SceneTree& tree = game.tree();
    Events* events = &game.services().events();
    GameState* game_state = &game.services().game_state();
};

}  // namespace

TEST_F(RunnerTest, SceneNameIsTheLevelIdAndTheWorldIsBuilt) {
    MissionRunner* runner = enter("src/levels/mission1");
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->choose_level_id(), "mission1");
    ASSERT_TRUE(runner->is_built());
    // Parallax first, then the tile layers and the terrain, then the fissure and the walls.
    // The scene's own elements first (the effects director, the labels), then the parallax, the
    // tile layers and the terrain, the fissure.
    EXPECT_NE(dynamic_cast<FxConductor*>(runner->child(0)), nullptr);
    EXPECT_EQ(runner->child(1)->name(), "Labels");
    EXPECT_EQ(runner->child(2)->name(), "ResultsMenu");
    EXPECT_EQ(runner->child(3)->name(), "PauseMenu");
    EXPECT_EQ(runner->child(4)->name(), "LevelFailureNotice");
    EXPECT_EQ(runner->child(5)->name(), "Parallax");
    EXPECT_EQ(runner->child(6)->name(), "GoldTiles");
    EXPECT_EQ(runner->child(7)->name(), "ColdTiles");
    EXPECT_EQ(runner->child(8)->name(), "Terrain");
    EXPECT_EQ(runner->child(9)->name(), "Fissure");
    EXPECT_NE(runner->find_child("ScoreKeeper", false), nullptr);
    auto* feats = dynamic_cast<FeatTracker*>(runner->find_child("FeatTracker", false));
    ASSERT_NE(feats, nullptr);
    EXPECT_EQ(feats->stats()["secrets_total"], 2);  // mission1's two false walls
    EXPECT_EQ(LevelLoader::current(), runner->level());
    EXPECT_EQ(runner->labels().score_text(), "SCORE 000000");
    EXPECT_EQ(runner->labels().column_text(), "COLUMN 8/8");
    EXPECT_EQ(runner->labels().loadout_text(), "BOW   POTS 0   SPARA ");
}

TEST_F(RunnerTest, ABadLevelBuildsNothingAndSaysWhy) {
    engine::LogCapture log;
    MissionRunner* runner = enter("src/levels/no_such_level");
    ASSERT_NE(runner, nullptr);
    EXPECT_FALSE(runner->is_built());
    // Only the scene's own effects director, labels, results, pause menu and failure notice.
    EXPECT_EQ(runner->child_count(), 5);
    EXPECT_TRUE(log.contains("mission_runner: 'no_such_level' failed to load — see the LevelLoader error above"));
    EXPECT_TRUE(log.contains(runner->load_failure())) << "the loader's line, kept for the screen";
    tree.step(1.0 / 60.0);  // the per-frame duties run on an empty mission
}

TEST_F(RunnerTest, HeroStandsOnTheCheckpointColumnWithItsCamera) {
    game_state->set_checkpoint_col(90);  // a pit: east first, but 91 is pit too, so 89 wins
    MissionRunner* runner = enter("src/levels/mission1");
    ASSERT_NE(runner->hero(), nullptr);
    const float lift = RigSpec::spawn_lift("hero");
    EXPECT_EQ(runner->hero_spawn(), (engine::Vector2{89 * 16 + 8, 14 * 16 - lift}));
    auto* cam = dynamic_cast<engine::Camera2D*>(runner->hero()->find_child("Camera", false));
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->limit(engine::Side::LEFT), 0);
    EXPECT_EQ(cam->limit(engine::Side::TOP), -50);
    EXPECT_EQ(cam->limit(engine::Side::RIGHT), 390 * 16);
    EXPECT_EQ(cam->limit(engine::Side::BOTTOM), 17 * 16);
    EXPECT_TRUE(cam->is_position_smoothing_enabled());

    game_state->set_checkpoint_col(-1);
    tree.reload_current_scene();
    tree.step(0.0);
    auto* fresh = dynamic_cast<MissionRunner*>(tree.current_scene());
    EXPECT_EQ(fresh->hero_spawn(), (engine::Vector2{5 * 16 + 8, 13 * 16}));  // the "P" marker
}

TEST_F(RunnerTest, FloorProbeClimbsStacksAndFindsPlatforms) {
    MissionRunner* runner = enter("src/levels/mission1");
    EXPECT_FLOAT_EQ(runner->world().floor_top(5), 14 * 16);    // plain ground
    EXPECT_FLOAT_EQ(runner->world().floor_top(72), 11 * 16);   // the ruin's step stack
    EXPECT_FLOAT_EQ(runner->world().floor_top(113), 12 * 16);  // a cistern platform over the pit
    EXPECT_LT(runner->world().floor_top(112), 0.0f);           // open pit
    EXPECT_LT(runner->world().floor_top(-1), 0.0f);
    EXPECT_LT(runner->world().floor_top(390), 0.0f);
}

TEST_F(RunnerTest, AmbienceFollowsTheSeamAndTimeScaleResetsOnLeaving) {
    std::vector<std::string> heard;
    events->ambient_state.connect([&](const std::string& s) { heard.push_back(s); });
    MissionRunner* runner = enter("src/levels/mission1");
    runner->hero()->set_position({213 * 16 - 1, 100});
    tree.step(1.0 / 60.0);
    runner->hero()->set_position({213 * 16, 100});
    tree.step(1.0 / 60.0);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"gold_wind", "cold_ash"}));

    tree.set_time_scale(0.2);
    tree.change_scene("src/levels/mission1");
    tree.step(0.0);
    EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0);
}

TEST(MissionWorld, FlatteningTheMusterCourt) {
    std::vector<std::string> rows = {"m=w ", "m ~#", "  # "};
    MissionWorld::flatten_columns(rows, 1, 0, 2);
    EXPECT_EQ(rows, (std::vector<std::string>{"www ", "####", "### "}));
}

TEST_F(RunnerTest, LoadoutAndScoreLabels) {
    MissionRunner* runner = enter("src/levels/mission1");
    events->weapon_changed.emit("naphtha", 12);
    events->shield_changed.emit(3);
    events->grenades_changed.emit(2);
    EXPECT_EQ(runner->labels().loadout_text(), tr("GAMEPLAY_WEAPON_NAPHTHA") + " 12   POTS 2   SPARA |||");
    events->weapon_changed.emit("bow", -1);
    EXPECT_EQ(runner->labels().loadout_text(),
              tr("GAMEPLAY_WEAPON_BOW") + "   POTS 2   SPARA |||");  // the endless bow shows no count
    runner->score_keeper()->award(1234567);
    EXPECT_EQ(runner->labels().score_text(), "SCORE 1234567");
    // The scene's labels hold what the runner wrote.
    auto* label = dynamic_cast<engine::Label*>(runner->find_child("ScoreLabel", true));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "SCORE 1234567");
    EXPECT_EQ(dynamic_cast<engine::Label*>(runner->find_child("ColumnLabel", true))->text(), "COLUMN 8/8");
}

TEST_F(RunnerTest, EightDeathsSpendTheColumnAndReloadKeepingTheCheckpoint) {
    std::vector<int> columns;
    events->column_changed.connect([&](int c) { columns.push_back(c); });
    game_state->set_checkpoint_col(30);
    game_state->set_hero_index(5);
    MissionRunner* runner = enter("src/levels/mission1");
    auto* hero = dynamic_cast<FakeHero*>(runner->hero());
    ASSERT_NE(hero, nullptr);
    engine::Ref<engine::Node> first(runner);
    for (int i = 0; i < 7; ++i) {
        events->player_died.emit();
        // Past the 0.35 s respawn delay on game time, which the death's slow beat stretches.
        for (int s = 0; s < 4; ++s) tree.step(0.25);
    }
    EXPECT_EQ(hero->revivals, 7);
    EXPECT_EQ(runner->labels().banner_text(),
              engine::fill_template(tr("GAMEPLAY_BANNER_ERASED_BY"), {tr("GAMEPLAY_KILLER_SCRIBE")}));
    tree.set_paused(true);  // the reload waits on game time, paused or not
    events->player_died.emit();
    EXPECT_EQ(runner->labels().banner_text(), tr("GAMEPLAY_BANNER_COLUMN_SPENT"));
    tree.step(1.0);
    EXPECT_TRUE(first.is_valid());
    for (int s = 0; s < 12 && first.is_valid(); ++s) tree.step(0.25);
    EXPECT_FALSE(first.is_valid());  // reloaded
    EXPECT_EQ(columns, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(game_state->checkpoint_col(), 30);
    EXPECT_EQ(game_state->deaths(), 0);
    EXPECT_EQ(game_state->hero_index(), 5);  // a retry keeps the hero the run began with
    auto* fresh = dynamic_cast<MissionRunner*>(tree.current_scene());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->labels().column_text(), "COLUMN 8/8");
}

TEST_F(RunnerTest, CaptivesAndHollowedGrowTheColumnUpToEight) {
    MissionRunner* runner = enter("src/levels/mission1");
    events->captive_freed.emit({});
    EXPECT_EQ(runner->labels().banner_text(), tr("GAMEPLAY_BANNER_RANK_FULL"));
    EXPECT_EQ(runner->captives(), 1);  // freed, though the rank had no room
    EXPECT_EQ(runner->members_left(), 8);
    events->hollowed_joined.emit({});
    EXPECT_EQ(runner->hollowed_freed(), 1);  // counted even with a full column
    EXPECT_EQ(runner->members_left(), 8);
    events->player_died.emit();
    events->captive_freed.emit({});
    EXPECT_EQ(runner->members_left(), 8);
    EXPECT_EQ(runner->captives(), 2);
    EXPECT_EQ(runner->labels().column_text(), "COLUMN 8/8");
}

TEST_F(RunnerTest, RespawnLandsNearTheFallOnSolidGround) {
    MissionRunner* runner = enter("src/levels/mission1");
    const float lift = RigSpec::spawn_lift("hero");
    // Fallen at column 50 (a mud island of the ford): 20 px back is column 49, a floor, but too
    // narrow to arrive on; the next hero stands on the nearest level ground within nine columns.
    const engine::Vector2 ford = runner->respawn_point(50 * 16 + 8);
    const int ford_col = static_cast<int>(ford.x) / 16;
    EXPECT_LE(std::abs(ford_col - 49), MissionRunner::RESPAWN_SEARCH_DISTANCE);
    EXPECT_TRUE(runner->is_safe_arrival(ford_col)) << "column " << ford_col;
    EXPECT_EQ(ford.y, runner->world().floor_top(ford_col) - lift);
    // Never west of the start.
    EXPECT_EQ(runner->respawn_point(0).x, runner->hero_spawn().x);
    // Into the cistern pit: columns 112 to 126 have only three short platforms.
    engine::Vector2 p = runner->respawn_point(120 * 16);
    EXPECT_GE(runner->world().floor_top(static_cast<int>(p.x) / 16), 0.0f);
}

TEST_F(RunnerTest, TheCastStandsWhereTheMarkersAre) {
    engine::LogCapture log;
    MissionRunner* runner = enter("src/levels/mission1");
    EXPECT_EQ(runner->world().souls_total(), 6);
    EXPECT_EQ(runner->arena_count(), 1u);
    EXPECT_TRUE(runner->has_shrine());
    EXPECT_EQ(log.count_containing("mismatch"), 0u);
    ASSERT_NE(runner->world().ledger_stone(), nullptr);
    EXPECT_TRUE(runner->world().ledger_stone()->is_sealed());  // mission1 has a shrine boss
    // The liberation flags come last, so they draw over the props.
    EXPECT_NE(dynamic_cast<LiberationFlag*>(runner->child(-1)), nullptr);
}

TEST_F(RunnerTest, TheWinPaysItsAwardsAndSendsTheTallyFirst) {
    std::vector<std::string> order;
    engine::JsonValue sent;
    events->mission_stats.connect([&](const engine::JsonValue& t) {
        order.push_back("stats");
        sent = t;
    });
    events->mission_won.connect([&] { order.push_back("won"); });
    int swept = 0;
    events->all_civilians_freed.connect([&](int n) { swept = n; });
    MissionRunner* runner = enter("src/levels/mission1");
    for (int i = 0; i < 6; ++i) events->civilian_freed.emit("dancer", {});
    EXPECT_EQ(swept, 6);
    const int before = runner->score_keeper()->total();
    EXPECT_EQ(before, 6 * 750);
    runner->world().ledger_stone()->broken.emit();
    EXPECT_EQ(order, (std::vector<std::string>{"stats", "won"}));
    const int flags_award = 10 * 400;
    const int reached = before + 5000 + flags_award;
    EXPECT_EQ(runner->score_keeper()->total(), reached + reached / 2);
    EXPECT_DOUBLE_EQ(sent["souls_multiplier"].get<double>(), 1.5);
    EXPECT_EQ(sent["score"].get<int>(), reached + reached / 2);
    EXPECT_EQ(sent["flags_raised"].get<int>(), 10);
    EXPECT_EQ(sent["souls_freed"].get<int>(), 6);
    EXPECT_EQ(sent.size(), 16u + 11u);  // the runner's fields and the feat tracker's
    EXPECT_TRUE(sent.contains("muster_ran"));
    EXPECT_EQ(runner->labels().banner_text(), tr("GAMEPLAY_BANNER_LEDGER_BROKEN"));
    tree.step(5.0);
    EXPECT_TRUE(runner->labels().is_banner_visible());  // held for good after the win
}

TEST_F(RunnerTest, ABeatStoneTurnsItsSpanGoldAndRaisesItsFlags) {
    MissionRunner* runner = enter("src/levels/mission1");
    auto* gold = dynamic_cast<engine::TileLayer*>(runner->find_child("GoldTiles", false));
    auto* cold = dynamic_cast<engine::TileLayer*>(runner->find_child("ColdTiles", false));
    ASSERT_TRUE(cold->has_cell({220, 14}));
    int raised = 0;
    events->flag_raised.connect([&](engine::Vector2) { ++raised; });
    events->beat_restored.emit(214, 252, {});
    EXPECT_FALSE(cold->has_cell({220, 14}));
    EXPECT_TRUE(gold->has_cell({220, 14}));
    EXPECT_TRUE(cold->has_cell({260, 14}));                  // outside the span
    EXPECT_EQ(runner->score_keeper()->total(), 1500 + 400);  // the court holds one flag (218); 254 is past it
    EXPECT_EQ(runner->labels().banner_text(), tr("GAMEPLAY_BANNER_LEDGER_AMENDED"));
}

TEST_F(RunnerTest, DebugHooksActOnlyInADebugBuild) {
    struct Row {
        const char* name;
        bool debug;
        const char* hero;
        int front;
    };
    const Row rows[] = {
        {"arda picks the first arda of the column", true, "--qa-hero=arda", 1},
        {"gordafarid picks member 0", true, "--qa-hero=gordafarid", 0},
        {"an unknown rig changes nothing", true, "--qa-hero=nobody", 3},
        {"a release build ignores it", false, "--qa-hero=arda", 3},
    };
    const auto old_args = engine::Os::user_args();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::DebugBuildScope build(r.debug);
        engine::Os::set_user_args({r.hero, "--qa-clearance"});
        game_state->set_hero_index(3);
        engine::LogCapture log;
        enter("src/levels/mission1");
        EXPECT_EQ(game_state->hero_index(), r.front);
        EXPECT_EQ(log.count_containing("[clearance] standing rig needs 40px; auditing 390 columns"), r.debug ? 1u : 0u);
    }
    engine::Os::set_user_args(old_args);
}
