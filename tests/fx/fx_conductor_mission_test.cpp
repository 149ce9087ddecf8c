/*
 * Loads whole missions through the scene registry and checks that the effects director, a child of
 * the mission runner, works with the live level, score keeper, camera and time scale. A test
 * changes the scene, steps once with zero time so that the runner exists, then steps frames of
 * 1/60 s until the effects are in place. After that it emits on the shared event bus or drives the
 * camera juice directly. Handlers run inside the emit, so several results are read without a
 * further step. The fixture swaps process-wide paths and scene registrations and puts them back,
 * so the tests do not lean on one another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/build_paths.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/viewport.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/save_service.hpp"
#include "services/service_slot.hpp"
#include "src/actors/player/player.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/fx_conductor.hpp"
#include "src/fx/glow_light.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/mission_scene.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "support/temp_dir.hpp"

namespace {

// The mission scene as the game builds it: the director is a direct child of the root, added
// before the root builds the level.
std::unique_ptr<engine::Node> mission_with_effects(const std::string& path) { return MissionScene::make_scene(path); }

// Member order matters here. Members die in reverse, so the tree and its scene go first, while the
// event bus and game state that the nodes may still use are alive. The temporary user directory
// goes last.
class FxMission : public ::testing::Test {
protected:
    // The initialisers read the old directories before the body replaces them; reading them in the
    // body after the setters would save the test's own paths.
    FxMission() : _old_data(engine::Paths::data_dir()), _old_user(engine::Paths::user_dir()) {
        engine::Paths::set_data_dir(engine::build_paths::source_dir());
        engine::Paths::set_user_dir(_user.path());
        engine::SceneRegistry::clear();
        engine::SceneRegistry::register_prefix("src/levels/", mission_with_effects);
    }
    // The body runs before the members are destroyed, so the tree still stands at this point. The
    // registry, the paths and the loader's current level are process-wide and would otherwise
    // reach the next test.
    ~FxMission() override {
        engine::SceneRegistry::clear();
        engine::Paths::set_data_dir(_old_data);
        engine::Paths::set_user_dir(_old_user);
        LevelLoader::set_current(nullptr);
    }

    test_support::TempDir _user;
    std::string _old_data, _old_user;
    ScopedService<Events> events;
    ScopedService<GameState> game_state;
    engine::SceneTree tree;
};

}  // namespace

TEST_F(FxMission, DressesTheFirstMissionAndHearsKillsBeforeTheScoreKeeper) {
    tree.change_scene("src/levels/mission1");
    // A step of zero time is enough to bring the requested scene in and build its level, without
    // using up effect time.
    tree.step(0.0);
    auto* runner = dynamic_cast<MissionRunner*>(tree.current_scene());
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(runner->is_built());
    auto* fx = runner->find_child_of_type<FxConductor>(false);
    ASSERT_NE(fx, nullptr);
    for (int i = 0; i < 30; ++i) tree.step(1.0 / 60.0);
    ASSERT_TRUE(fx->dressing().is_dressed());
    EXPECT_EQ(fx->dressing().seam_x(), 16.0f * float(runner->level()->seam_col));
    EXPECT_NE(fx->dressing().stone_at(), engine::Vector2()) << "the goal stone was found";

    // The combo ring stands at the kill that raised the multiplier: the director already
    // holds the kill's place when the score keeper's combo_changed arrives.
    std::vector<engine::Vector2> at_combo;
    // The observer reads the director's kill place at the very moment the combo signal arrives.
    // The score keeper sends that signal from inside its own kill handler, so a director that
    // heard the kill second would still show an older place here.
    events->combo_changed.connect(runner, [&](int, int) { at_combo.push_back(fx->combat().last_kill_pos()); });
    events->enemy_killed_by.emit(100, "arrow", {321, 99});
    ASSERT_FALSE(at_combo.empty());
    EXPECT_EQ(at_combo.back(), engine::Vector2(321, 99));
}

TEST_F(FxMission, LeavingTheMissionDuringAFreezeGivesFullSpeedBack) {
    tree.change_scene("src/levels/mission1");
    tree.step(0.0);
    auto* fx = tree.current_scene()->find_child_of_type<FxConductor>(false);
    ASSERT_NE(fx, nullptr);
    fx->stage().camera_juice()->freeze(0.35);
    // One frame of about 0.017 s applies the freeze and leaves most of its 0.35 s to run, so the
    // scene is dropped while the tree is still slowed.
    tree.step(1.0 / 60.0);
    ASSERT_DOUBLE_EQ(tree.time_scale(), 0.06);
    tree.set_current_scene(nullptr);
    EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0);
}

// The player's screen-shake option in the pause menu: off, the biggest hit leaves the camera
// still; on again, the next hit shakes it.
TEST_F(FxMission, TheShakeFollowsThePlayersOption) {
    // The settings outlive a scene and a fixture, so the test resets them here and again at its
    // end.
    UiSettings::reset_for_tests();
    Player::register_scene();
    GameInput::register_actions(engine::Input::of(tree).map());
    UiSettings::set_shake_enabled(false);
    tree.change_scene("src/levels/mission1");
    tree.step(0.0);
    auto* fx = tree.current_scene()->find_child_of_type<FxConductor>(false);
    ASSERT_NE(fx, nullptr);
    for (int i = 0; i < 10; ++i) tree.step(1.0 / 60.0);
    engine::Camera2D* camera = tree.ext<engine::Viewport>().camera();
    ASSERT_NE(camera, nullptr);
    // Both passes use the same scene, so the option has to act on a director that is already
    // built.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        UiSettings::set_shake_enabled(on);
        fx->stage().camera_juice()->add_trauma(1.0f);
        float moved = 0.0f;
        for (int i = 0; i < 12; ++i) {
            tree.step(1.0 / 60.0);
            // The peak over 12 frames (0.2 s) counts, since a single frame of a shake can pass
            // close to zero. Offset and rotation are added so that either one alone would show as
            // movement.
            moved = std::max(moved, camera->offset().length() + std::abs(camera->rotation()));
        }
        if (on)
            EXPECT_GT(moved, 1.0f);
        else
            EXPECT_EQ(moved, 0.0f);
        for (int i = 0; i < 60; ++i) tree.step(1.0 / 60.0);  // the shake rests
    }
    tree.set_current_scene(nullptr);
    UiSettings::reset_for_tests();
}

// A level of 40 rows (the first mission with 23 rows of sky above it, its ground at row 37):
// the seam crackles down the level's whole height, and the win's wall of light and its sparks
// stand over the level's ground, as they stand over the first mission's.
TEST_F(FxMission, OnATallLevelTheSeamRunsItsHeightAndTheWinWaveStandsAtItsGround) {
    nlohmann::json level = nlohmann::json::parse(
        engine::Files::read_all(engine::Paths::join(engine::build_paths::source_dir(), "levels/mission1.json"), 1 << 22)
            .value());
    // The level must grow from 17 to 40 rows, so 23 blank rows go on top. Whatever is stored by
    // row has to move down with the ground: row 14 becomes row 37, and the moving platforms shift
    // by the same 23.
    const int extra = 23;
    std::vector<std::string> rows(extra, std::string(size_t(level["width"].get<int>()), ' '));
    for (const auto& row : level["rows"]) rows.push_back(row.get<std::string>());
    level["rows"] = rows;
    level["height"] = level["height"].get<int>() + extra;
    level["ground_row"] = level["ground_row"].get<int>() + extra;
    for (auto& platform : level["moving_platforms"]) platform["row"] = platform["row"].get<int>() + extra;
    level["id"] = "tall";
    ASSERT_EQ(level["height"], 40);
    const std::string dir = engine::Paths::join(_user.path(), "levels");
    ASSERT_TRUE(bool(engine::Files::make_dirs(dir)));
    ASSERT_TRUE(bool(engine::Files::write(engine::Paths::join(dir, "tall.json"), level.dump())));

    // This service is local to the test and dies before the fixture's tree. The scene is therefore
    // dropped by hand at the end, while the service and the list that the burst observer writes to
    // still exist.
    ScopedService<SaveService> save;  // the tally settles the won mission on it
    tree.change_scene("src/levels/tall");
    tree.step(0.0);
    auto* runner = dynamic_cast<MissionRunner*>(tree.current_scene());
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(runner->is_built());
    ASSERT_EQ(runner->level()->height, 40);
    auto* fx = runner->find_child_of_type<FxConductor>(false);
    ASSERT_NE(fx, nullptr);
    std::vector<FxConductor::Played> played;
    fx->set_burst_observer([&](const FxConductor::Played& p) { played.push_back(p); });
    for (int i = 0; i < 3; ++i) tree.step(1.0 / 60.0);
    ASSERT_TRUE(fx->dressing().is_dressed());

    // Tiles are 16 px, so the level is 640 px high and its ground lies at y 592.
    const float height = 40.0f * 16.0f, ground = 37.0f * 16.0f;
    engine::Node* fissure = runner->find_child("Fissure", false);
    ASSERT_NE(fissure, nullptr);
    float crackle_bottom = 0.0f;
    for (engine::Node* c : fissure->children()) {
        if (auto* poly = dynamic_cast<engine::Polygon2D*>(c)) {
            EXPECT_FALSE(poly->is_visible());
        }
        // A strip's foot is taken as 24 px below its position; the lowest foot must reach 640.
        if (auto* strip = dynamic_cast<engine::AnimatedSprite2D*>(c); strip && strip->animation() == "crackle")
            crackle_bottom = std::max(crackle_bottom, strip->position().y + 24.0f);
    }
    EXPECT_GE(crackle_bottom, height) << "the crackle reaches the level's foot";

    // Glows may already hang in the burst layer before the win. Remembering them lets the wave be
    // told apart as the one that is new, and no step runs in between that could free one.
    std::vector<GlowLight*> before;
    for (engine::Node* n : fx->stage().bursts()->children())
        if (auto* g = dynamic_cast<GlowLight*>(n)) before.push_back(g);
    played.clear();
    events->mission_won.emit();
    GlowLight* wave = nullptr;
    for (engine::Node* n : fx->stage().bursts()->children())
        if (auto* g = dynamic_cast<GlowLight*>(n); g && std::find(before.begin(), before.end(), g) == before.end())
            wave = g;
    ASSERT_NE(wave, nullptr);
    // The wave stands 88 px above the ground, at y 504, and the first spark 74 px above it, at y
    // 518. Heights fixed to the first mission's ground would miss both by 368 px.
    EXPECT_EQ(wave->position(), engine::Vector2(fx->dressing().stone_at().x, ground - 88.0f));
    for (int i = 0; i < 12; ++i) tree.step(1.0 / 60.0);
    bool spark_at_goal = false;
    for (const auto& p : played)
        if (p.preset == JuicePreset::GOLD_SPARKLE &&
            p.at == engine::Vector2(fx->dressing().stone_at().x, ground - 74.0f))
            spark_at_goal = true;
    EXPECT_TRUE(spark_at_goal) << "the first spark at the goal, over the ground";
    tree.set_current_scene(nullptr);
}
