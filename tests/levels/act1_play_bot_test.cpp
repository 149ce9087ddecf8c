// The play bot through every level of the first act, with each hero that starts a run: it wins
// each, frees every captive on the way, and the column it brings home is not spent. The levels
// are the ones the manifest signs and a campaign node of act 1 enters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/levels/mission_runner.hpp"
#include "support/mission_play.hpp"

namespace {

// A file that can't be read (the read is capped at 8 MiB) or doesn't parse comes back as an empty
// object, so callers then see no levels or nodes instead of a failure.
engine::JsonValue read_json(const std::string& rel) {
    auto bytes = engine::Files::read_all(engine::Paths::join(engine::build_paths::source_dir(), rel), 8u << 20);
    if (!bytes) return engine::JsonValue::object();
    auto parsed = engine::Json::parse(*bytes);
    return parsed ? *parsed : engine::JsonValue::object();
}

struct Play {
    std::string level, hero;
};
// GoogleTest finds this by argument lookup when it prints the parameter, so a failing run shows
// its level and hero.
void PrintTo(const Play& p, std::ostream* out) { *out << p.level << " " << p.hero; }

// Keeps manifest order and gives each chosen level two plays, one per hero. A level listed in the
// manifest alone is left out, and several act 1 nodes entering the same level still add it once,
// because they only set a flag.
std::vector<Play> act1_plays() {
    const engine::JsonValue manifest = read_json("levels/manifest.json");
    const engine::JsonValue campaign = read_json("levels/campaign.json");
    std::vector<Play> out;
    for (const engine::JsonValue& entry : manifest.value("levels", engine::JsonValue::array())) {
        const std::string id = entry.value("id", "");
        bool act1 = false;
        for (const engine::JsonValue& node : campaign.value("nodes", engine::JsonValue::array()))
            act1 = act1 || (node.value("level_id", "") == id && node.value("act", 0) == 1);
        if (!act1) continue;
        for (const char* hero : {"gordafarid", "arda"}) out.push_back({id, hero});
    }
    return out;
}

class Act1PlayBot : public ::testing::TestWithParam<Play> {};

}  // namespace

TEST_P(Act1PlayBot, WinsFreeingEveryCaptive) {
    const Play& p = GetParam();
    test_support::MissionPlay play(p.level, {"--autoplay", "--qa-hero=" + p.hero});
    MissionRunner* runner = play.runner();
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(runner->is_built());
    // Counted before the first step, so the number to free comes from the level as built.
    const int captives = runner->world().count_in_rows('Q');
    bool won = false;
    int freed = 0, reloads = 0;
    engine::Node* owner = play.tree().root();
    Events::instance()->mission_won.connect(owner, [&] { won = true; });
    Events::instance()->captive_freed.connect(owner, [&](engine::Vector2) { ++freed; });
    MissionRunner* first = runner;
    // The bot gets at most 36000 steps; a run that stalls ends here and fails on the missing win.
    for (int i = 0; i < 60 * 600 && !won; ++i) {
        play.step();
        // A changed runner pointer means the mission was loaded again. The new one becomes the
        // baseline, so each reload counts once and not on every later step.
        if (play.runner() != first) ++reloads, first = play.runner();
    }
    EXPECT_TRUE(won);
    EXPECT_EQ(reloads, 0) << "the column was spent";
    EXPECT_EQ(freed, captives);
    EXPECT_LT(GameState::instance()->deaths(), GameState::COLUMN_SIZE);
}

INSTANTIATE_TEST_SUITE_P(Act1, Act1PlayBot, ::testing::ValuesIn(act1_plays()),
                         [](const ::testing::TestParamInfo<Play>& info) {
                             // Level and hero together keep the names unique, as GoogleTest
                             // requires: n02 with arda would give n02_arda.
                             return info.param.level + "_" + info.param.hero;
                         });
