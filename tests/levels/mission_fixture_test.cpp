// Small level files played through the real mission scene: the real runner, hero, enemies and
// props, each level a few screens wide and built to show one rule of the mission.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/json.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "services/events.hpp"
#include "src/actors/enemies/caster_choir.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/actors/enemies/nista_dar.hpp"
#include "src/actors/enemies/nista_dar_jamb.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/levels/ledger_stone.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/muster_event.hpp"
#include "src/levels/props/arena_gate.hpp"
#include "src/levels/props/civilian_jail.hpp"
#include "src/levels/props/falling_column.hpp"
#include "src/levels/props/liberation_flag.hpp"
#include "src/levels/score_keeper.hpp"
#include "src/weapons/loadout.hpp"
#include "support/fixture_levels.hpp"
#include "support/mission_play.hpp"

// Patches keep the file's key order, which the loader reads for "column_triggers".
using Doc = nlohmann::ordered_json;

namespace {

constexpr double STEP = 1.0 / 60.0;

// A fixture level from tests/fixtures/levels, as the per-user (downloaded) copy of its id, played
// on the tests' rig.
class FixtureLevels : public ::testing::Test {
protected:
    // Installs the fixture, after `patch` has changed its document, and enters its mission.
    MissionRunner* play(const std::string& id, const std::function<void(Doc&)>& patch = {}) {
        std::string text = test_support::fixture_level_text(id);
        if (patch) {
            Doc doc = Doc::parse(text);
            patch(doc);
            text = doc.dump();
        }
        install(id, text);
        game.open("src/levels/" + id);
        return game.runner();
    }
    void install(const std::string& id, const std::string& text) {
        std::filesystem::create_directories(game.user_dir().file("levels"));
        std::ofstream(game.user_dir().file("levels/" + id + ".json"), std::ios::binary) << text;
    }
    void run(double seconds) { game.run(seconds); }
    template <typename T>
    std::vector<T*> all(const MissionRunner* runner) const {
        std::vector<T*> out;
        for (engine::Node* n : runner->children())
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        return out;
    }

    test_support::MissionPlay game{test_support::MissionPlay::Options().opening_later().with_args({})};
    engine::SceneTree& tree = game.tree();
    Events* events = &game.services().events();
};

}  // namespace

// The enemy of an arena that falls into a pit inside it leaves the fight, so the arena clears
// and its gate sinks.
TEST_F(FixtureLevels, AnArenaClearsWhenItsEnemyFallsIntoAPit) {
    int cleared = 0;
    events->arena_cleared.connect(tree.root(), [&cleared] { ++cleared; });
    for (const char marker : {'H', 's'}) {
        SCOPED_TRACE(std::string("enemy ") + marker);
        cleared = 0;
        MissionRunner* runner = play("fx_arena_pit", [marker](Doc& doc) {
            for (auto& row : doc["rows"]) {
                std::string r = row.get<std::string>();
                for (char& c : r)
                    if (c == 'H') c = marker;
                row = r;
            }
        });
        ASSERT_NE(runner, nullptr);
        ASSERT_TRUE(runner->is_built());
        ASSERT_EQ(runner->arena_count(), 1u);
        run(0.1);                                            // sealed: the hero stands in its zone
        const auto [west, east] = runner->respawn_window();  // a death now comes back inside it
        EXPECT_FLOAT_EQ(west, 9 * 16.0f);
        EXPECT_FLOAT_EQ(east, 28 * 16.0f);
        run(2.9);
        EXPECT_EQ(cleared, 1);
        const auto gates = all<ArenaGate>(runner);
        ASSERT_EQ(gates.size(), 1u);
        EXPECT_FALSE(gates[0]->is_solid());
        tree.set_current_scene(nullptr);
        tree.step(0.0);
    }
}

// The gate boss stands on the level's own jamb columns and ground row; where the record leaves
// keys out, what they default to stays inside the level.
TEST_F(FixtureLevels, TheGateBossIsBuiltFromTheLevelsRecordAndGround) {
    struct Case {
        const char* name;
        const char* boss;
        int west, east, span_first, span_last;
    };
    const Case cases[] = {
        {"the record",
         R"({"jamb_west_col": 20, "jamb_east_col": 40, "lintel_row": 6, "cols": [16, 44], "hp_per_jamb": 3})", 20, 40,
         16, 44},
        {"a west jamb near the east edge", R"({"jamb_west_col": 55})", 55, 59, 47, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionRunner* runner = play("fx_gate_boss", [&c](Doc& doc) { doc["boss"] = Doc::parse(c.boss); });
        ASSERT_NE(runner, nullptr);
        ASSERT_TRUE(runner->is_built());
        run(0.1);  // the hero stands in the shrine: the fight starts, the boss comes at the frame's end
        const auto bosses = all<NistaDar>(runner);
        ASSERT_EQ(bosses.size(), 1u);
        const NistaDar* boss = bosses[0];
        EXPECT_EQ(boss->ground_row, 14);
        EXPECT_EQ(boss->layout().jamb_west_col, c.west);
        EXPECT_EQ(boss->layout().jamb_east_col, c.east);
        EXPECT_EQ(boss->layout().span_first, c.span_first);
        EXPECT_EQ(boss->layout().span_last, c.span_last);
        ASSERT_NE(boss->west_jamb(), nullptr);
        EXPECT_EQ(boss->west_jamb()->global_position(), engine::Vector2(c.west * 16.0f + 16.0f, 14 * 16.0f));
        EXPECT_EQ(boss->east_jamb()->global_position(), engine::Vector2(c.east * 16.0f + 16.0f, 14 * 16.0f));
        tree.set_current_scene(nullptr);
        tree.step(0.0);
    }
}

// While the shrine's fight runs, the next hero comes in between its barriers: around the boss
// record's columns, not the shrine's.
TEST_F(FixtureLevels, RespawnsDuringTheShrineFightStayInsideTheBossSpan) {
    for (const bool gate : {true, false}) {
        SCOPED_TRACE(gate ? "gate boss" : "warden");
        MissionRunner* runner = play("fx_gate_boss", [gate](Doc& doc) {
            if (!gate) doc["boss"].erase("jamb_west_col");
        });
        ASSERT_NE(runner, nullptr);
        run(0.1);
        ASSERT_EQ(all<NistaDar>(runner).size(), gate ? 1u : 0u);
        ASSERT_EQ(all<Warden>(runner).size(), gate ? 0u : 1u);
        const auto [west, east] = runner->respawn_window();
        EXPECT_FLOAT_EQ(west, 17 * 16.0f);  // boss "cols" 16..44, shrine_col 4..56
        EXPECT_FLOAT_EQ(east, 43 * 16.0f);
        // The barriers stand one column outside the same span.
        const auto barriers = all<ArenaGate>(runner);
        ASSERT_EQ(barriers.size(), 2u);
        EXPECT_FLOAT_EQ(barriers[0]->position().x, 15 * 16.0f + 8.0f);
        EXPECT_FLOAT_EQ(barriers[1]->position().x, 45 * 16.0f + 8.0f);
        const engine::Vector2 at = runner->respawn_point(5 * 16.0f);  // fell far west of the fight
        EXPECT_GE(at.x, 16 * 16.0f);
        EXPECT_LE(at.x, 44 * 16.0f);
        tree.set_current_scene(nullptr);
        tree.step(0.0);
    }
}

// The next hero never comes in with its body inside a prop the level's rows do not show: a
// false wall on the floor where the last one fell, or the gate's deck of resting slabs over
// its doorway, whose underside is lower than a hero is tall.
TEST_F(FixtureLevels, TheNextHeroArrivesWithRoomForItsBody) {
    struct Case {
        const char* name;
        const char* level;
        std::function<void(Doc&)> edit;
        int fell_at;  // column
    };
    const Case cases[] = {
        {"a false wall", "fx_field",
         [](Doc& doc) { doc["rows"][11] = std::string(21, ' ') + "F" + std::string(38, ' '); }, 21},
        {"the gate's deck", "fx_gate_boss", [](Doc&) {}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionRunner* runner = play(c.level, c.edit);
        ASSERT_NE(runner, nullptr);
        run(0.1);
        // Where the search starts: 20 px west of where the hero fell.
        const engine::Vector2 at = runner->respawn_point(static_cast<float>(c.fell_at * 16 + 8 + 20));
        const engine::Vector2 body = RigSpec::body("hero");
        engine::ShapeQuery q;
        q.shape = engine::Shape2D::rectangle(body - engine::Vector2{2.0f, 2.0f});
        const float floor = at.y + RigSpec::spawn_lift("hero");
        q.transform = engine::Transform2D::make({at.x, floor - body.y * 0.5f}, 0.0f, {1, 1});
        q.collision_mask = CollisionLayers::TERRAIN;
        q.exclude.push_back(runner->hero()->object_id());
        EXPECT_TRUE(tree.ext<engine::PhysicsWorld>().intersect_shape(q).empty())
            << "arrives at column " << int(at.x / 16.0f) << " inside something solid";
        EXPECT_LE(std::abs(at.x - static_cast<float>(c.fell_at * 16 + 8)), 12 * 16.0f) << "and near where it fell";
        tree.set_current_scene(nullptr);
        tree.step(0.0);
    }
}

// A level without a "muster" key has no muster: nothing starts at column 0 and no barrier
// stands there. An inverted pen is put the right way round.
TEST_F(FixtureLevels, AMusterIsBuiltOnlyFromTheLevelsMusterData) {
    {
        engine::LogCapture log;
        MissionRunner* runner =
            play("fx_field", [](Doc& doc) { doc["rows"][13] = std::string("P") + std::string(59, ' '); });
        ASSERT_NE(runner, nullptr);
        ASSERT_TRUE(runner->is_built());
        EXPECT_EQ(runner->muster(), nullptr);
        EXPECT_TRUE(all<ArenaGate>(runner).empty());
        run(1.0);
        EXPECT_EQ(log.count_containing("[muster]"), 0u);
        tree.set_current_scene(nullptr);
        tree.step(0.0);
    }
    {
        engine::LogCapture log;
        MissionRunner* runner = play("fx_field", [](Doc& doc) {
            doc["muster"] = Doc::parse(R"({"col": [44, 30], "trigger": [36, 38], "center_col": 37})");
        });
        ASSERT_NE(runner, nullptr);
        EXPECT_TRUE(log.contains("LevelLoader: 'fx_field' muster 'col' (44, 30) is inverted — using (30, 44)"));
        ASSERT_NE(runner->muster(), nullptr);
        EXPECT_FLOAT_EQ(runner->muster()->pen_min_x, 30 * 16.0f);
        EXPECT_FLOAT_EQ(runner->muster()->pen_max_x, 44 * 16.0f);
        const auto barriers = all<ArenaGate>(runner);
        ASSERT_EQ(barriers.size(), 2u);
        EXPECT_FLOAT_EQ(barriers[0]->position().x, 30 * 16.0f + 8.0f);
        EXPECT_FLOAT_EQ(barriers[1]->position().x, 44 * 16.0f + 8.0f);
    }
}

// A shrine boss ("W") seals the ledger stone and only its fight, started at the shrine ("Y"),
// opens it again: without a "Y" the level could never be won, so it is refused.
TEST_F(FixtureLevels, AShrineBossWithoutAShrineIsRefused) {
    engine::LogCapture log;
    MissionRunner* runner = play("fx_boss_without_shrine");
    ASSERT_NE(runner, nullptr);
    EXPECT_FALSE(runner->is_built());
    const std::vector<std::string> lines = log.texts();
    const auto own = std::find(lines.begin(), lines.end(),
                               "LevelLoader: 'fx_boss_without_shrine' has a shrine boss 'W' but no shrine 'Y' — its "
                               "sealed ledger stone could never open, so the level cannot be won");
    ASSERT_NE(own, lines.end());
    EXPECT_NE(std::find_if(own, lines.end(),
                           [](const std::string& l) { return l.find("failed grid hardening") != std::string::npos; }),
              lines.end());
    EXPECT_TRUE(
        log.contains("mission_runner: 'fx_boss_without_shrine' failed to load — see the LevelLoader error above"));
}

// A jail whose record names the shepherd is a kennel, not a soul: freeing the one civilian
// frees every soul, and the win pays the souls' half.
TEST_F(FixtureLevels, AShepherdJailIsNoSoulSoAllSoulsCanBeReached) {
    int all_souls = 0;
    events->all_civilians_freed.connect(tree.root(), [&all_souls](int) { ++all_souls; });
    MissionRunner* runner = play("fx_field");
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(runner->is_built());
    EXPECT_EQ(runner->world().souls_total(), 1);
    const auto jails = all<CivilianJail>(runner);
    ASSERT_EQ(jails.size(), 2u);
    EXPECT_TRUE(jails[0]->is_kennel());
    EXPECT_EQ(jails[1]->kind, "dancer");
    jails[1]->take_hit_ex(1, jails[1]->global_position(), HitKind::MELEE);
    EXPECT_EQ(all_souls, 1);
    runner->world().ledger_stone()->take_hit(LedgerStone::MAX_HP);
    ASSERT_TRUE(runner->is_won());
    EXPECT_DOUBLE_EQ(runner->tally()["souls_multiplier"].get<double>(), 1.5);
}

// A craft from the file names an art file and a rescue record, so only a plain id is taken;
// anything else falls back to the jail's default kind.
TEST_F(FixtureLevels, AJailCraftMustBeAPlainId) {
    engine::LogCapture log;
    MissionRunner* runner =
        play("fx_field", [](Doc& doc) { doc["jails"] = Doc::parse(R"([{"craft": "../../x"}, {"craft": "poet:9"}])"); });
    ASSERT_NE(runner, nullptr);
    const auto jails = all<CivilianJail>(runner);
    ASSERT_EQ(jails.size(), 2u);
    EXPECT_EQ(jails[0]->kind, "dancer");
    EXPECT_EQ(jails[1]->kind, "acrobat");
    EXPECT_EQ(runner->world().souls_total(), 2);
    EXPECT_EQ(log.count_containing("has an unusable craft"), 2u);
}

// Every flag is counted once: those the win raises are counted at the win and not again when
// they rise, and a flag the win has paid for no longer pays the hero's touch.
TEST_F(FixtureLevels, TheWinCountsEachFlagOnce) {
    int raised = 0, touch_paid = 0;
    events->flag_raised.connect(tree.root(), [&raised](engine::Vector2) { ++raised; });
    events->score_awarded.connect(tree.root(), [&touch_paid](int, engine::Vector2) { ++touch_paid; });
    MissionRunner* runner = play("fx_field");
    ASSERT_NE(runner, nullptr);
    const auto flags = all<LiberationFlag>(runner);
    ASSERT_EQ(flags.size(), 3u);
    flags[0]->raise_lion();  // one before the win
    runner->world().ledger_stone()->take_hit(LedgerStone::MAX_HP);
    ASSERT_TRUE(runner->is_won());
    EXPECT_EQ(runner->tally()["flags_raised"], 3);
    EXPECT_TRUE(flags[1]->is_raised());  // the westmost the win raises rises at once
    runner->hero()->set_global_position(flags[2]->global_position() + engine::Vector2(0.0f, -20.0f));  // runs into it
    run(1.0);
    EXPECT_TRUE(flags[2]->is_raised());
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(runner->tally()["flags_raised"], 3);
    EXPECT_EQ(touch_paid, 0);
}

// "column_triggers" entries are taken in the file's order: of "9" and "09", both column 9, the
// later one in the file decides.
TEST_F(FixtureLevels, ColumnTriggersAreTakenInFileOrder) {
    engine::LogCapture log;
    MissionRunner* runner = play("fx_field");
    ASSERT_NE(runner, nullptr);
    const auto columns = all<FallingColumn>(runner);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0]->trigger_mode, FallingColumn::Trigger::SCRIPTED);
    EXPECT_EQ(columns[1]->trigger_mode, FallingColumn::Trigger::STOOD_ON);
    EXPECT_TRUE(log.contains("[column] col 9 placed — mode=SCRIPTED surface_y=208.0 ground_y=224.0"));
}

namespace {

// The tester's switches (the rig's game is a debug build), for one scope.
using DebugSwitches = engine::ScopedUserArgs;

}  // namespace

// What each debug hook sets up on the first mission.
TEST_F(FixtureLevels, DebugHooksSetUpWhatTheySay) {
    auto enter_mission1 = [this] {
        tree.change_scene("src/levels/mission1");
        tree.step(0.0);
        return dynamic_cast<MissionRunner*>(tree.current_scene());
    };
    auto leave = [this] {
        tree.set_current_scene(nullptr);
        tree.step(0.0);
    };
    for (const auto& [arg, col] : {std::pair{"--start-col=60", 60}, std::pair{"--start-col=-5", 0},
                                   std::pair{"--start-col=90", 89}}) {  // 90 and 91 are a pit: 89 west of it
        SCOPED_TRACE(arg);
        DebugSwitches on({arg});
        MissionRunner* runner = enter_mission1();
        ASSERT_NE(runner->hero(), nullptr);
        EXPECT_FLOAT_EQ(runner->hero()->global_position().x, col * 16.0f + 8.0f);
        leave();
    }
    {
        SCOPED_TRACE("--qa-warden");
        DebugSwitches on({"--qa-warden"});
        engine::LogCapture log;
        MissionRunner* runner = enter_mission1();
        EXPECT_FLOAT_EQ(runner->hero()->global_position().x, 342 * 16.0f + 8.0f);  // shrine 340..372
        tree.step(STEP);  // the fight is armed for the end of the first frame
        EXPECT_EQ(all<Warden>(runner).size(), 1u);
        EXPECT_EQ(all<ArenaGate>(runner).size(), 1u + 2u + 2u);  // the arena's, the muster's, the shrine's two
        EXPECT_EQ(runner->labels().banner_text(), MissionLabels::translate_key("GAMEPLAY_BOSS_MISSION1_NAME"));
        leave();
    }
    {
        SCOPED_TRACE("--qa-muster");
        DebugSwitches on({"--qa-muster"});
        MissionRunner* runner = enter_mission1();
        EXPECT_FLOAT_EQ(runner->hero()->global_position().x, 196 * 16.0f + 8.0f);  // trigger 200..209
        auto pots = [runner] {
            const std::string& text = runner->labels().loadout_text();
            return std::atoi(text.c_str() + text.find("POTS ") + 5);
        };
        const int pots_before = pots();
        tree.step(STEP);  // the kit comes at the end of the first frame
        EXPECT_EQ(pots(), pots_before + Loadout::POTS_PER_PICKUP);
        EXPECT_NE(runner->labels().loadout_text().find("SPARA |||"), std::string::npos)
            << runner->labels().loadout_text();
        EXPECT_EQ(runner->labels().loadout_text().rfind(Loadout::display_name("rain"), 0), 0u)
            << runner->labels().loadout_text();
        leave();
    }
    {
        SCOPED_TRACE("--qa-choir");
        DebugSwitches on({"--qa-choir"});
        engine::LogCapture log;
        MissionRunner* runner = enter_mission1();
        auto* choir = dynamic_cast<CasterChoir*>(runner->find_child("CasterChoir", false));
        ASSERT_NE(choir, nullptr);
        EXPECT_EQ(choir->size(), 2);  // the casters; scribes keep out of it
        EXPECT_EQ(runner->find_child("Choir_84_97", false), nullptr) << "its casters are taken already";
        EXPECT_EQ(log.count_containing("[choir] 2 caster(s) bound into one Choir at cols "), 1u);
        leave();
    }
    {
        SCOPED_TRACE("--qa-clearance");
        DebugSwitches on({"--qa-clearance"});
        engine::LogCapture log;
        enter_mission1();
        EXPECT_TRUE(log.contains("[clearance] level 17 rows (272px): camera bottom 272, edge walls 400px tall"));
        EXPECT_TRUE(log.contains(
            "[clearance] 0 walkable surface(s) too low for the current rig size, 0 against the map's top edge"));
        EXPECT_TRUE(log.contains(
            "[clearance] 0 way(s) between columns too low for the current rig size and out of a jump's reach"));
        EXPECT_EQ(log.count_containing("DATA MISMATCH"), 0u);
        leave();
    }
}

// The clearance audit finds a way the hero can take neither under nor over: a one-cell step
// beside a platform whose underside is 32 px above the step's top. A row higher it passes.
TEST_F(FixtureLevels, TheClearanceAuditFindsAStepPinchedUnderAPlatform) {
    struct Case {
        const char* name;
        int platform_row;
        size_t pinched;
    };
    for (const Case c :
         {Case{"the underside 32 px above, its top 48 px up", 10, 1u}, Case{"the underside 48 px above", 9, 0u}}) {
        SCOPED_TRACE(c.name);
        DebugSwitches on({"--qa-clearance"});
        engine::LogCapture log;
        play("fx_field", [&c](Doc& doc) {
            std::string step = doc["rows"][13].get<std::string>(),
                        platform = doc["rows"][c.platform_row].get<std::string>();
            step[30] = 'm';
            platform.replace(31, 4, "====");
            doc["rows"][13] = step;
            doc["rows"][c.platform_row] = platform;
        });
        const std::string line = engine::strfmt(
            "[clearance] %zu way(s) between columns too low for the current rig size and out of a jump's reach",
            c.pinched);
        EXPECT_TRUE(log.contains(line));
        EXPECT_EQ(
            log.contains("[clearance] col 30 row 13 — the way east into col 31 is 32px high, short by 8, and its top "
                         "is out of a jump's reach"),
            c.pinched == 1u);
        tree.set_current_scene(nullptr);
        tree.step(0.0);
    }
}
