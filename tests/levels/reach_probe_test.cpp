// The reachability probe: every try starts from a fresh world, chains of moves are tried from
// every place the hero stood on, and each target gets its verdict: the moves that reached it, or
// the place stood on nearest to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "services/service_slot.hpp"
#include "src/actors/player/player.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/levels/level_data.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/reach_probe.hpp"
#include "src/levels/reach_probe_search.hpp"
#include "src/levels/reach_probe_world.hpp"
#include "support/mission_play.hpp"

namespace {

using engine::Vector2;

// A level of `rows` (the top row first) whose ground row is the first that starts with "#".
std::shared_ptr<LevelData> level_of(std::vector<std::string> rows, std::vector<MovingPlatformSpec> lifts = {},
                                    std::map<int, ColumnTrigger> triggers = {}) {
    auto level = std::make_shared<LevelData>();
    level->id = "probe_test";
    level->width = static_cast<int>(rows.front().size());
    level->height = static_cast<int>(rows.size());
    level->seam_col = level->width;
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].front() == '#' && level->ground_row == 0) level->ground_row = static_cast<int>(r);
    level->rows = std::move(rows);
    level->moving_platforms = std::move(lifts);
    level->column_triggers = std::move(triggers);
    return level;
}

// The hero's origin standing on the top of solid row `row` in column `col`.
Vector2 standing(int col, int row) {
    return {static_cast<float>(col * 16 + 8), static_cast<float>(row * 16) - RigSpec::feet("hero")};
}

struct Probed {
    std::vector<ReachProbeSearch::Verdict> verdicts;
    int tries = 0;
    bool finished = false;
};

Probed probe(const std::shared_ptr<LevelData>& level, Vector2 start, const std::string& spec) {
    ReachProbeWorld world(level, 0);
    ReachProbeSearch search(world, start, ReachProbe::targets_of(spec));
    Probed out;
    out.finished = search.advance(2000000);
    out.verdicts = search.verdicts();
    out.tries = search.tries();
    return out;
}

}  // namespace

TEST(ReachProbe, SpecGivesTheTargets) {
    struct Row {
        const char* spec;
        std::vector<float> x;
        std::vector<float> feet;  // -1: no row
        std::vector<std::string> text;
    };
    const Row rows[] = {
        {"40", {648.0f}, {-1.0f}, {"40"}},
        {"40:3", {648.0f}, {64.0f}, {"40:3"}},
        {"abc", {8.0f}, {-1.0f}, {"0"}},
        {"12x", {8.0f}, {-1.0f}, {"0"}},
        {"-2", {-24.0f}, {-1.0f}, {"-2"}},
        {"99999999999999999999", {8.0f}, {-1.0f}, {"0"}},  // too large to be a whole number here
        {"3:", {56.0f}, {-1.0f}, {"3"}},
        {"7,20:12", {120.0f, 328.0f}, {-1.0f, 208.0f}, {"7", "20:12"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.spec);
        const std::vector<ReachProbeSearch::Target> got = ReachProbe::targets_of(r.spec);
        ASSERT_EQ(got.size(), r.x.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, r.x[i]);
            EXPECT_EQ(got[i].feet.value_or(-1.0f), r.feet[i]);
            EXPECT_EQ(got[i].text, r.text[i]);
        }
    }
}

// Chains of moves: each level needs one the first move alone cannot make.
TEST(ReachProbe, ChainsOfMovesReachWhatOneMoveCannot) {
    struct Row {
        const char* name;
        std::shared_ptr<LevelData> level;
        Vector2 start;
        const char* spec;
        bool reached;
        const char* move;  // a move the chain must hold
    };
    // Three ledges, each three rows over the last: a jump, an air jump and a step over each time.
    auto ledges = level_of({
        "                              ",
        "                          L   ",
        "                        ======",
        "                              ",
        "                              ",
        "                  ====        ",
        "                              ",
        "                              ",
        "            ====              ",
        "                              ",
        "                              ",
        "##############################",
    });
    // A cliff of seven rows whose only way up is a lift resting at its foot.
    auto lift = level_of(
        {
            "                              ",
            "                              ",
            "                     #########",
            "                     #########",
            "                     #########",
            "                     #########",
            "                     #########",
            "                     #########",
            "                     #########",
            "##############################",
        },
        {{18, 8, 3, {0.0f, -112.0f}, 40.0f, 0.0f}});
    // A pit two rows deep.
    auto pit = level_of({
        "                              ",
        "                              ",
        "                              ",
        "                              ",
        "#############    #############",
        "#############    #############",
        "##############################",
    });
    // A well too deep to climb out of.
    auto well = level_of({
        "                              ",
        "                              ",
        "                              ",
        "#############   ##############",
        "#############   ##############",
        "#############   ##############",
        "#############   ##############",
        "#############   ##############",
        "##############################",
    });
    const Row rows[] = {
        {"a column east on open floor", ledges, standing(3, 11), "10", true, "walk east"},
        {"a column behind the start", ledges, standing(8, 11), "2", true, "walk west"},
        {"the cell it stands in", ledges, standing(5, 11), "5:10", true, "start"},
        {"three ledges up", ledges, standing(3, 11), "26:1", true, "air jump"},
        {"across a lift", lift, standing(3, 9), "26:1", true, "ride lift 0"},
        {"into a pit", pit, standing(3, 4), "15:5", true, "walk east"},
        {"out of a pit", pit, standing(15, 6), "25:3", true, "jump east"},
        {"out of a well too deep", well, standing(14, 8), "25:2", false, ""},
        {"a ledge far above", ledges, standing(3, 11), "5:-6", false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Probed got = probe(r.level, r.start, r.spec);
        EXPECT_TRUE(got.finished);
        for (const ReachProbeSearch::Verdict& v : got.verdicts) {
            EXPECT_EQ(v.reached, r.reached) << v.chain;
            if (r.reached) {
                EXPECT_NE(v.chain.find(r.move), std::string::npos) << v.chain;
            }
        }
    }
}

// An unreached target names the place stood on nearest to it.
TEST(ReachProbe, AnUnreachedTargetNamesWhereTheHeroStoodNearest) {
    auto level = level_of({
        "                    ",
        "                    ",
        "              ######",
        "              #     ",
        "              #     ",
        "              #     ",
        "              #     ",
        "####################",
    });
    // Behind a wall six rows high: the hero gets to its foot and no farther.
    const Probed got = probe(level, standing(3, 7), "17:6");
    ASSERT_EQ(got.verdicts.size(), 1u);
    EXPECT_FALSE(got.verdicts[0].reached);
    EXPECT_EQ(got.verdicts[0].nearest, (engine::Vector2i{13, 6}));
    EXPECT_NEAR(got.verdicts[0].distance, 64.0f, 8.0f);
}

// Each try starts from a fresh world: a false wall the hero's bow broke in one try stands again in
// the next, so the ledge reached only from its top is found.
TEST(ReachProbe, EveryTryStartsFromAFreshWorld) {
    auto level = level_of({
        "                              ",
        "                              ",
        "                  ============",
        "                              ",
        "                              ",
        "              F               ",
        "                              ",
        "                              ",
        "##############################",
    });
    const Probed got = probe(level, standing(3, 8), "25:1");
    ASSERT_EQ(got.verdicts.size(), 1u);
    EXPECT_TRUE(got.verdicts[0].reached);
}

TEST(ReachProbe, RequestedOnlyInADebugBuild) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool debug;
        std::string value;
    };
    const Row rows[] = {
        {"column", {"--qa-probe=40"}, true, "40"},
        {"column and row", {"--autoplay", "--qa-probe=40:3"}, true, "40:3"},
        {"the first one wins", {"--qa-probe=7", "--qa-probe=8"}, true, "7"},
        {"release build", {"--qa-probe=40"}, false, ""},
        {"no switch", {"--qa-warden"}, true, ""},
    };
    const std::vector<std::string> saved = engine::Os::user_args();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::DebugBuildScope build(r.debug);
        engine::Os::set_user_args(r.args);
        EXPECT_EQ(ReachProbe::requested(), r.value);
    }
    engine::Os::set_user_args(saved);
}

// In a mission the probe holds the mission still and searches from where the hero was put. On
// mission1's threshold the shrine's fight would start at the first step east and raise its
// barriers; no try of the probe starts behind them, and nothing of its tries reaches the run.
TEST(ReachProbe, InAMissionItHoldsTheMissionStillAndGivesEachTargetItsLine) {
    test_support::MissionPlay play("mission1", {"--start-col=339", "--qa-probe=345:13,360:-9"});
    MissionRunner* runner = play.runner();
    ASSERT_NE(runner, nullptr);
    auto* probe = dynamic_cast<ReachProbe*>(runner->find_child("ReachProbe", false));
    ASSERT_NE(probe, nullptr);
    engine::LogCapture log;
    play.step();
    const Vector2 hero_at = runner->hero()->global_position();
    ASSERT_TRUE(play.steps_until(2000, [&] { return probe->is_finished(); }));
    EXPECT_TRUE(play.tree().is_quitting());
    EXPECT_TRUE(play.tree().is_paused());
    EXPECT_EQ(runner->hero()->global_position(), hero_at);
    EXPECT_EQ(GameState::instance()->deaths(), 0);
    const std::vector<std::string> lines = log.texts();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("[probe] target=345:13 reached: start > ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("[probe] target=360:-9 not reached: it stood nearest at ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("[probe] 1 of 2 target(s) reached in ")) << lines[2];
}
