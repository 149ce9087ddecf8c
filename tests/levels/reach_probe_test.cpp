#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../actors/player/player_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/levels/reach_probe.hpp"

namespace {

using engine::Rect2;
using engine::Vector2;

constexpr float FLOOR_Y = 96.0f;  // the bottom of row 5
constexpr float START_X = 88.0f;  // the centre of column 5

// A floor along row 6 with the hero standing on it at column 5, and a probe for `spec`.
struct ProbeWorld : player_test::HeroFixture {
    engine::LogCapture log;
    ReachProbe* probe = nullptr;

    ProbeWorld() {
        solid({-400.0f, FLOOR_Y, 2400.0f, 16.0f});
        spawn({START_X, FLOOR_Y - 19.0f});
        settle();
    }
    ReachProbe* attach(const std::string& spec) { return probe = ReachProbe::attach(level, hero, spec); }
    // Steps until the probe has tried every pattern; false when it never finishes.
    bool run(int limit = 120000) {
        for (int i = 0; i < limit && !probe->is_finished(); ++i) step();
        return probe->is_finished();
    }
    std::string line() const {
        for (const std::string& t : log.texts())
            if (t.starts_with("[probe] ")) return t;
        return "";
    }
};

}  // namespace

TEST(ReachProbe, PatternsRunWalkThenSteerThenAirJump) {
    const std::vector<ReachProbe::Pattern> p = ReachProbe::patterns();
    ASSERT_EQ(p.size(), 294u);
    auto text = [](const ReachProbe::Pattern& q) {
        return std::to_string(q.walk) + "/" + std::to_string(q.steer) + "/" + std::to_string(q.air);
    };
    EXPECT_EQ(text(p[0]), "0/0/-1");
    EXPECT_EQ(text(p[1]), "0/0/6");
    EXPECT_EQ(text(p[7]), "0/4/-1");
    EXPECT_EQ(text(p[42]), "6/0/-1");
    EXPECT_EQ(text(p[293]), "70/26/32");
}

TEST(ReachProbe, SpecGivesTheTarget) {
    struct Row {
        const char* spec;
        float x;
        float feet;  // -1: no row
    };
    const Row rows[] = {
        {"40", 648.0f, -1.0f}, {"40:3", 648.0f, 64.0f},
        {"abc", 8.0f, -1.0f},  {"12x", 8.0f, -1.0f},
        {"-2", -24.0f, -1.0f}, {"99999999999999999999", 8.0f, -1.0f},  // too large to be a whole number here
        {"3:", 56.0f, -1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.spec);
        ReachProbe probe(nullptr, r.spec);
        EXPECT_FLOAT_EQ(probe.target_x(), r.x);
        if (r.feet < 0.0f)
            EXPECT_FALSE(probe.target_feet());
        else
            EXPECT_FLOAT_EQ(probe.target_feet().value_or(-1.0f), r.feet);
    }
}

// Every try replays from the start point; the verdict is one line, then the program quits.
TEST(ReachProbe, VerdictsOnATinyGrid) {
    struct Row {
        const char* name;
        const char* spec;
        std::vector<Rect2> solids;
        int succeeded;      // -1: some, but not all
        std::string first;  // "" for any pattern
    };
    const Row rows[] = {
        {"the start column", "5", {}, 294, "walk=0 steer=0 air=-1"},
        {"a column east on open floor", "10", {}, 294, "walk=0 steer=0 air=-1"},
        {"a column behind the start", "2", {}, 294, "walk=0 steer=0 air=-1"},
        {"the cell the hero stands on", "5:5", {}, 294, "walk=0 steer=0 air=-1"},
        {"a cell on a step", "9:4", {{144.0f, 80.0f, 32.0f, 16.0f}}, -1, ""},
        {"a ledge far above", "9:-4", {{144.0f, -64.0f, 32.0f, 16.0f}}, 0, "none"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ProbeWorld w;
        for (const Rect2& s : r.solids) w.solid(s);
        w.attach(r.spec);
        ASSERT_TRUE(w.run());
        const int got = static_cast<int>(w.probe->successes().size());
        if (r.succeeded >= 0)
            EXPECT_EQ(got, r.succeeded);
        else {
            EXPECT_GT(got, 0);
            EXPECT_LT(got, 294);
        }
        const std::string line = w.line();
        EXPECT_TRUE(line.starts_with("[probe] target=" + std::string(r.spec) +
                                     " tried=294 succeeded=" + std::to_string(got) + " best_x_col="))
            << line;
        if (!r.first.empty()) {
            EXPECT_TRUE(line.ends_with(" first=" + r.first)) << line;
        }
        EXPECT_TRUE(w.tree.is_quitting());
        EXPECT_FALSE(w.input.is_action_pressed("move_right"));
        EXPECT_FALSE(w.input.is_action_pressed("move_left"));
        EXPECT_FALSE(w.input.is_action_pressed("jump"));
    }
}

TEST(ReachProbe, BestXFollowsTheDirection) {
    {
        SCOPED_TRACE("east, beyond a wall at column 8");
        ProbeWorld w;
        w.solid({128.0f, -200.0f, 16.0f, 296.0f});
        w.attach("12");
        ASSERT_TRUE(w.run());
        EXPECT_TRUE(w.probe->successes().empty());
        EXPECT_TRUE(w.line().starts_with("[probe] target=12 tried=294 succeeded=0 best_x_col=7."));
        EXPECT_TRUE(w.line().ends_with(" first=none"));
        EXPECT_GT(w.probe->best_x(), 112.0f);
        EXPECT_LE(w.probe->best_x(), 120.5f);  // the hero's half width short of the wall
    }
    {
        SCOPED_TRACE("west");
        ProbeWorld w;
        w.attach("2");
        ASSERT_TRUE(w.run());
        EXPECT_LE(w.probe->best_x(), 40.0f);
        EXPECT_TRUE(w.line().starts_with("[probe] target=2 tried=294 succeeded=294 best_x_col=2."));
    }
    {
        SCOPED_TRACE("the start column: nobody moves");
        ProbeWorld w;
        w.attach("5");
        ASSERT_TRUE(w.run());
        EXPECT_EQ(w.line(), "[probe] target=5 tried=294 succeeded=294 best_x_col=5.50 first=walk=0 steer=0 air=-1");
    }
}

// Enemies are cleared and the hero is made unkillable while the probe runs.
TEST(ReachProbe, ClearsEnemiesAndGuardsTheHero) {
    ProbeWorld w;
    auto* enemy = w.level->make_child<engine::Node2D>("Enemy");
    enemy->add_to_group(Groups::ENEMIES);
    engine::Ref<engine::Node2D> ref(enemy);
    w.attach("40");
    w.step();
    EXPECT_FALSE(ref.is_valid());
    EXPECT_GT(w.hero->invulnerability(), 900.0f);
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
